// The mail window's top toolbar: its items and their states, removing an item from its menu, the
// chooser's order stored only when it differs from the default, and the order read back.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/mail_form_fixture.h"

#include "app/widgets/menu_builders.h"
#include "app/widgets/toolbar_layout.h"
#include "modules/mail/mail_module_hooks.h"
#include "ui/common/toolbar_customizer_logic.h"

#include <QMenu>
#include <QToolBar>

namespace {

// New message's tag, -6200, is not part of this text although shownTags() reports it first. The
// entry 2 has no counterpart among the shown tags.
const QString MailToolbarDefault =
    QStringLiteral("-6036,-6019,-6020,-6054,2,-6067,-4700,-6165,-6142,-1924,-6069");

// Keeps the module hooks, which are shared state reached by reference, from carrying one test's
// changes into the next: a hook set here may capture that test's local variables.
class MailToolbarTest : public mailviewtest::MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        m_hooks = MailModuleHooks();
    }
    void TearDown() override
    {
        MailModuleHooks() = m_hooks;
        MailFormTest::TearDown();
    }
    QAction *toolbarItem(const char *Name) const
    {
        // The lookup goes by object name and also finds hidden items, so a removed item can still
        // be asked whether it is visible. It gives null when no child has the name.
        return form->TopTB->findChild<QAction *>(QLatin1String(Name));
    }
    // The tags of the shown items, New message first.
    QList<int> shownTags() const
    {
        QList<int> tags;
        // The walk follows the toolbar's own order, so comparing the result checks the sequence as
        // well as which items are shown.
        for (QAction *item : form->TopTB->actions())
            if (!item->isSeparator() && item->isVisible() && MenuItemTag(item) != 0)
                tags << int(MenuItemTag(item));
        return tags;
    }

private:
    TMailModuleHooks m_hooks;
};

} // namespace

TEST_F(MailToolbarTest, NewMessageFirstThenTheDefaultOrderEachItemNamedForScreenReaders)
{
    open();
    EXPECT_EQ(shownTags(),
              (QList<int>{-6200, -6036, -6019, -6020, -6054, -6067, -4700, -6165, -6142, -1924, -6069}));
    EXPECT_EQ(ToolbarLayoutText(form->TopTB), MailToolbarDefault);
    for (QAction *item : form->TopTB->actions()) {
        // Gaps are blank space, not items.
        if (item->isSeparator() || !item->isVisible() || MenuItemTag(item) == 0)
            continue;
        QWidget *button = form->TopTB->widgetForAction(item);
        // Stops the test here because the next line dereferences the button.
        ASSERT_NE(button, nullptr) << item->objectName().toStdString();
        EXPECT_FALSE(button->accessibleName().isEmpty()) << item->objectName().toStdString();
        EXPECT_FALSE(item->text().isEmpty()) << item->objectName().toStdString();
    }
    // Fails only when both names are empty; a name on either the panel or the toolbar is enough.
    EXPECT_FALSE(form->TopPan->accessibleName().isEmpty() && form->TopTB->accessibleName().isEmpty());
    qrvltest::saveScreenshot(form->TopPan, QStringLiteral("mail_toolbar"));
}

TEST_F(MailToolbarTest, ItemsAreEnabledOnlyWhileTheirCommandExists)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    // Reply depends on a focused message, so one is focused before the states are checked.
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(form->MessageModel->messages().front(), 0));
    ASSERT_NE(form->FocusedMessage(), nullptr);
    int followUps = 0, composed = 0;
    // The window brings its follow-up command itself: taken away, its item goes dark too.
    const struct
    {
        const char *Item;
        // Take removes the command and Give installs one that counts its runs. NewTBI has an empty
        // Take because its hook is expected to be unset at this point, which the first check on
        // the item confirms.
        std::function<void()> Take, Give;
        int *Runs;
    } cases[] = {
        {"FollowUpTBI", [&] { form->ListCommands.FollowUp = nullptr; },
         [&] { form->ListCommands.FollowUp = [&] { ++followUps; }; }, &followUps},
        {"NewTBI", [] {}, [&] { MailModuleHooks().NewMessage = [&](qint32) { ++composed; }; }, &composed},
    };
    for (const auto &c : cases) {
        QAction *item = toolbarItem(c.Item);
        ASSERT_NE(item, nullptr) << c.Item;
        c.Take();
        // The states are recomputed by an explicit call after each change of a command, before the
        // item is checked.
        form->UpdateToolbarStates();
        EXPECT_FALSE(item->isEnabled()) << c.Item;
        c.Give();
        form->UpdateToolbarStates();
        EXPECT_TRUE(item->isEnabled()) << c.Item;
        item->trigger();
        EXPECT_EQ(*c.Runs, 1) << c.Item;
    }
    // Without the main window's online question or the server-folder window their commands stay
    // disabled: shown, never enabled.
    for (const char *name : {"SendReceiveTBI", "IMAPFoldersTBI"}) {
        QAction *item = toolbarItem(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->isVisible()) << name;
        EXPECT_FALSE(item->isEnabled()) << name;
    }
    // The window brings its reply itself; without a focused message there is nothing to reply to.
    EXPECT_TRUE(toolbarItem("ReplyTBI")->isEnabled());
    // Qt keeps the current index apart from the selection, so both are cleared.
    form->MessagesVT->setCurrentIndex(QModelIndex());
    form->MessagesVT->clearSelection();
    form->UpdateToolbarStates();
    EXPECT_FALSE(toolbarItem("ReplyTBI")->isEnabled());
}

TEST_F(MailToolbarTest, TheRightClickMenuRemovesOnlyMovableItems)
{
    open();
    // Wide enough that no button goes into the overflow menu.
    form->resize(1800, 640);
    // The new layout arrives through the event loop. Button positions serve as click points below,
    // so they are read only once the button is shown.
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return form->TopTB->widgetForAction(toolbarItem("FilterTBI"))->isVisible(); }));
    const struct
    {
        const char *Item;
        bool Removable;
    } cases[] = {{"NewTBI", false}, {"ReplyTBI", true}, {"FilterTBI", true}};
    for (const auto &c : cases) {
        QWidget *button = form->TopTB->widgetForAction(toolbarItem(c.Item));
        ASSERT_NE(button, nullptr) << c.Item;
        // A button's geometry is relative to the toolbar, so its center is a point in toolbar
        // coordinates. The item under that point decides whether action 0, the remove entry, is
        // visible.
        QMenu *menu = form->CustToolbarPMPopup(button->geometry().center());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->actions().at(0)->isVisible(), c.Removable) << c.Item;
        EXPECT_TRUE(menu->actions().at(1)->isVisible());
    }
    // The menu is opened again over this item, since the loop last opened it over FilterTBI and
    // the remove entry acts on the item it was opened for.
    form->CustToolbarPMPopup(form->TopTB->widgetForAction(toolbarItem("ForwardTBI"))->geometry().center())
        ->actions()
        .at(0)
        ->trigger();
    EXPECT_FALSE(toolbarItem("ForwardTBI")->isVisible());
    // The default order without -6020; the 2 and the other entries keep their places.
    EXPECT_EQ(Settings::Mail.MainToolbarOrder,
              QStringLiteral("-6036,-6019,-6054,2,-6067,-4700,-6165,-6142,-1924,-6069"));

    // A new window reads the order back.
    form.reset();
    // The old form is destroyed first, so the order can only come from the settings.
    open();
    EXPECT_FALSE(toolbarItem("ForwardTBI")->isVisible());
    EXPECT_TRUE(toolbarItem("ReplyTBI")->isVisible());
}

TEST_F(MailToolbarTest, TheChooserStoresAnOrderOnlyWhenItDiffersFromTheDefault)
{
    open();
    // The cases run in sequence and build on each other: the cancelled one expects the -6067
    // stored by the case before it. Choosing the default after a custom order clears the stored
    // text, while the default with -1795 added differs and is stored whole.
    const struct
    {
        const char *Chosen;
        bool Ok;
        bool HideText;
        const char *Stored;
    } cases[] = {
        {"-6019,-6036,-6020", true, true, "-6019,-6036,-6020"},
        {"-6036,-6019,-6020,-6054,2,-6067,-4700,-6165,-6142,-1924,-6069", true, false, ""},
        {"-6067", true, false, "-6067"},
        // Cancel leaves the order as it was.
        {"-6020", false, true, "-6067"},
        {"-6036,-6019,-6020,-6054,2,-6067,-4700,-6165,-6142,-1924,-6069,-1795", true, false,
         "-6036,-6019,-6020,-6054,2,-6067,-4700,-6165,-6142,-1924,-6069,-1795"},
    };
    for (const auto &c : cases) {
        QString offered;
        // Answers for the chooser. It is set anew on each pass because it captures that pass's
        // case and its local variable. The chosen order goes back through the toolbar itself, the
        // text option through hideText, and false means cancelled.
        form->AskToolbarLayout = [&](QToolBar *toolbar, const QString &defaultLayout, bool &hideText) {
            offered = defaultLayout;
            if (!c.Ok)
                return false;
            ApplyToolbarLayout(toolbar, QString::fromLatin1(c.Chosen), false);
            hideText = c.HideText;
            return true;
        };
        // Read before the click, so that the cancelled case can be compared with the value it must
        // leave alone.
        const bool hideBefore = Settings::Mail.MainToolbarHideText;
        form->CustToolbarMIClick();
        // The default is offered even while a custom order is stored.
        EXPECT_EQ(offered, MailToolbarDefault);
        EXPECT_EQ(Settings::Mail.MainToolbarOrder, QString::fromLatin1(c.Stored)) << c.Chosen;
        EXPECT_EQ(Settings::Mail.MainToolbarHideText, c.Ok ? c.HideText : hideBefore) << c.Chosen;
    }
    // Looks at the toolbar as the last case left it, with -1795 added to the default.
    EXPECT_TRUE(toolbarItem("CategoriesTBI")->isVisible());
}
