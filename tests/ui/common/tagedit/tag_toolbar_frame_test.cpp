// The formatting toolbar over real tag-text editors: which editor it follows, what its buttons do
// to the text, and how it moves buttons into its overflow submenu and back.

#include "ui/common/tagedit/tag_toolbar_frame.h"

#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_edit_services.h"

#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/window_look.h"

#include "tests/common/screenshot.h"
#include "tests/ui/common/tagedit/qstring_print.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with the toolbar above two editors and a line edit that is no editor.
class TagToolBarFrameTest : public ::testing::Test
{
protected:
    // The services are global, so they are reset before any widget is made. Nothing is shown yet:
    // a test can still delete editors, add items or load text before it calls showHost.
    void SetUp() override
    {
        TagEditServices() = {};
        EditorFrameServices() = {};
        host = std::make_unique<QWidget>();
        host->resize(520, 300);
        auto *layout = new QVBoxLayout(host.get());
        bar = new TTagToolBarFrame(host.get());
        layout->addWidget(bar);
        // The order of creation matters: this is the first editor in child order, the one the bar
        // falls back to when no editor has the focus.
        first = new TTagEditFrame(host.get());
        first->setObjectName(QStringLiteral("first"));
        first->MultiLine = true;
        second = new TTagEditFrame(host.get());
        second->setObjectName(QStringLiteral("second"));
        second->MultiLine = true;
        other = new QLineEdit(host.get());
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(other);
        first->LoadTagText(QStringLiteral("first text"));
        second->LoadTagText(QStringLiteral("second text"));
    }
    void TearDown() override
    {
        // The window takes the bar and the editors with it, before the services they may use are
        // reset.
        host.reset();
        TagEditServices() = {};
        EditorFrameServices() = {};
    }
    // Focus needs an active window, so both are waited for. A failed ASSERT leaves this helper but
    // not the test that called it.
    void showHost()
    {
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        QApplication::setActiveWindow(host.get());
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->isActiveWindow(); }));
    }
    // Waits until the widget really has the focus, since the bar's choice of editor follows from
    // it.
    void focus(QWidget *Target)
    {
        Target->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Target->hasFocus(); }))
            << Target->objectName().toStdString();
    }
    // The items on the bar and in the submenu, in order, by name; the submenu's after a "|".
    QStringList layoutNames() const
    {
        QStringList names;
        // The overflow item is left out, as it is the bar's own and would spoil comparisons of the
        // order. With two items on the bar and one in the submenu the result reads "BoldBtn
        // ItalicBtn | OwnItem".
        for (QAction *item : bar->TBXToolbar1->actions())
            if (!item->isSeparator() && item != bar->LastMoreSMI)
                names << item->objectName();
        names << QStringLiteral("|");
        // Separators are skipped on the bar but kept here as "-", so a caller that compares the
        // order has to remove them.
        for (QAction *item : bar->LastMoreMenu->actions())
            names << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        return names;
    }
    // The window at a width, once the bar has been laid out for it.
    void resizeTo(int Width)
    {
        host->resize(Width, host->height());
        // The bar is narrower than the window by the layout's margin on both sides: with a margin
        // of 9, a window of 700 gives a bar of 682.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->width() == Width - 2 * hostMargin(); })) << Width;
        // The bar lays its buttons out on its next layout request.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // The left margin stands for both sides in resizeTo.
    int hostMargin() const { return host->layout()->contentsMargins().left(); }
    // Qt's own overflow arrow of a toolbar: it must never show beside ours.
    bool qtExtensionShown() const
    {
        // Qt gives its extension button this object name; it has no public accessor.
        for (QToolButton *button : bar->TBXToolbar1->findChildren<QToolButton *>())
            if (button->objectName() == QLatin1String("qt_toolbar_ext_button") && button->isVisible())
                return true;
        return false;
    }

    std::unique_ptr<QWidget> host;
    TTagToolBarFrame *bar = nullptr;
    TTagEditFrame *first = nullptr;
    TTagEditFrame *second = nullptr;
    QLineEdit *other = nullptr;
};

// The ten items that need a writable editor. The tags and assignee buttons are left out because
// they follow rules of their own.
QList<QAction *> tagBarFormattingItems(const TTagToolBarFrame &Bar)
{
    return {Bar.BoldBtn,          Bar.ItalicBtn,  Bar.UnderlineBtn, Bar.StrikeBtn,    Bar.FontColorBtn,
            Bar.FontBackColorBtn, Bar.BulletsBtn, Bar.NumberingBtn, Bar.HyperlinkBtn, Bar.InsDateTimeBtn};
}

TEST_F(TagToolBarFrameTest, WithoutAnEditorEveryItemButTheTagsButtonIsDisabled)
{
    // Deleting a child also takes it out of its parent and the layout, so host will not delete it
    // again. The pointers must not be used after this.
    delete first;
    delete second;
    bar->SelectTagsBtn->setVisible(true);
    // An empty handler is enough to make the assignee button show, so that the check below is
    // about its being disabled and not hidden.
    bar->SetAssigneeHandler([] {});
    showHost();
    focus(other);
    EXPECT_EQ(bar->BoundEditor(), nullptr);
    for (QAction *item : tagBarFormattingItems(*bar))
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_FALSE(bar->AssigneeBtn->isEnabled());
    // Choosing tags does not work on an editor, so this button stays enabled without one.
    EXPECT_TRUE(bar->SelectTagsBtn->isEnabled());
}

TEST_F(TagToolBarFrameTest, UnbindingDisablesWhatAnEditorEnabled)
{
    showHost();
    focus(first);
    ASSERT_EQ(bar->BoundEditor(), first);
    // Checked first, or the disabled state below could be one the items had from the start.
    for (QAction *item : tagBarFormattingItems(*bar))
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    // Unbinds directly while the focus stays in the editor, so the change comes from BindEditor
    // and not from a focus move.
    bar->BindEditor(nullptr);
    for (QAction *item : tagBarFormattingItems(*bar))
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
}

// The step before the last binds second, so when the line edit takes the focus the result first
// must come from the fallback and not from the previous binding.
TEST_F(TagToolBarFrameTest, FollowsTheFocusedEditorElseTheFirst)
{
    showHost();
    const struct
    {
        QWidget *Focus;
        TTagEditFrame *Bound;
    } steps[] = {
        {second->RichViewEdit, second},
        {first->RichViewEdit, first},
        {second->RichViewEdit, second},
        {other, first}, // neither has the focus: the first in child order
    };
    for (const auto &s : steps) {
        focus(s.Focus);
        EXPECT_EQ(bar->BoundEditor(), s.Bound) << s.Focus->objectName().toStdString();
    }
}

TEST(TagToolBarFrameForms, AnEmbeddedFormFollowsOnlyItsOwnEditors)
{
    // A module window inside the main window: the editor beside it is another form's.
    QWidget window;
    window.resize(500, 300);
    auto *layout = new QVBoxLayout(&window);
    auto *outside = new TTagEditFrame(&window);
    outside->setObjectName(QStringLiteral("outside"));
    // The bar and its own editor are children of this form, which bounds the bar's search for
    // editors. The outside editor belongs to the window around it and comes earlier in child
    // order.
    auto *form = new TLanguageForm(&window);
    auto *inner = new QVBoxLayout(form);
    auto *bar = new TTagToolBarFrame(form);
    auto *own = new TTagEditFrame(form);
    own->setObjectName(QStringLiteral("own"));
    inner->addWidget(bar);
    inner->addWidget(own);
    layout->addWidget(outside);
    layout->addWidget(form);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    // The focus goes outside, in, and outside again: the bar must stay on its own editor before
    // that one ever had the focus and after it has lost it.
    for (TTagEditFrame *focused : {outside, own, outside}) {
        focused->RichViewEdit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return focused->RichViewEdit->hasFocus(); }));
        EXPECT_EQ(bar->BoundEditor(), own) << focused->objectName().toStdString();
    }
}

TEST_F(TagToolBarFrameTest, HidingTheFrameUnbindsAndShowingBindsAgain)
{
    showHost();
    focus(second->RichViewEdit);
    ASSERT_EQ(bar->BoundEditor(), second);
    bar->hide();
    // No wait is needed: both hiding and showing change the binding at once.
    EXPECT_EQ(bar->BoundEditor(), nullptr);
    bar->show();
    // The second editor still has the focus, so the bar returns to it and not to the first in
    // child order.
    EXPECT_EQ(bar->BoundEditor(), second);
}

TEST_F(TagToolBarFrameTest, ButtonsFormatTheBoundEditorsSelection)
{
    const struct
    {
        // A pointer to a member names the button without needing the bar, and bar->* applies it in
        // the loop.
        QAction *TTagToolBarFrame::*Button;
        const char *Saved;
    } cases[] = {
        {&TTagToolBarFrame::BoldBtn, "<b>second text</b>"},
        {&TTagToolBarFrame::ItalicBtn, "<i>second text</i>"},
        {&TTagToolBarFrame::UnderlineBtn, "<u>second text</u>"},
        {&TTagToolBarFrame::StrikeBtn, "<s>second text</s>"},
        {&TTagToolBarFrame::BulletsBtn, "<ul><li>second text</li></ul>"},
        {&TTagToolBarFrame::NumberingBtn, "<ol><li>second text</li></ol>"},
    };
    showHost();
    for (const auto &c : cases) {
        // Both texts are loaded afresh, or formats would pile up from case to case: the italic
        // case would also save the bold tags.
        first->LoadTagText(QStringLiteral("first text"));
        second->LoadTagText(QStringLiteral("second text"));
        focus(second->RichViewEdit);
        second->RichViewEdit->selectAll();
        QAction *button = bar->*c.Button;
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        // Clicked as a user would: the editor keeps the focus.
        QTest::mouseClick(bar->TBXToolbar1->widgetForAction(button), Qt::LeftButton);
        EXPECT_EQ(second->SaveTagText(), QLatin1String(c.Saved)) << button->objectName().toStdString();
        // The other editor must stay untouched, which shows that the command went to the bound
        // one.
        EXPECT_EQ(first->SaveTagText(), QStringLiteral("first text")) << button->objectName().toStdString();
        EXPECT_EQ(bar->BoundEditor(), second);
    }
}

// The text reads "bold plain": position 2 is inside the bold word and position 8 inside the plain
// one. The button must follow a caret move alone, with no change to the text.
TEST_F(TagToolBarFrameTest, StyleButtonsShowTheStateAtTheCaret)
{
    second->LoadTagText(QStringLiteral("<b>bold</b> plain"));
    showHost();
    focus(second->RichViewEdit);
    QTextCursor cursor = second->RichViewEdit->textCursor();
    cursor.setPosition(2);
    second->RichViewEdit->setTextCursor(cursor);
    EXPECT_TRUE(bar->BoldBtn->isChecked());
    cursor.setPosition(8);
    second->RichViewEdit->setTextCursor(cursor);
    EXPECT_FALSE(bar->BoldBtn->isChecked());
}

TEST_F(TagToolBarFrameTest, BackgroundColourMenuActsOnTheBoundEditor)
{
    showHost();
    focus(second->RichViewEdit);
    second->RichViewEdit->selectAll();
    // A known colour is set first, so that the menu's default entry has something to remove.
    second->SetBackColor(QColor(255, 255, 0));
    QTextCursor cursor = second->RichViewEdit->textCursor();
    // Setting a position also drops the selection, and the colour is then read at the caret alone.
    // The argument true asks for the background.
    cursor.setPosition(3);
    second->RichViewEdit->setTextCursor(cursor);
    ASSERT_EQ(second->CaretColor(true), QColor(255, 255, 0));
    // The menu gets its entries when it is about to show, so the signal is sent by hand instead of
    // opening the menu.
    emit bar->FontBackColorMenu->aboutToShow();
    ASSERT_FALSE(bar->FontBackColorMenu->actions().isEmpty());
    // The first entry is the default: no background.
    second->RichViewEdit->selectAll();
    bar->FontBackColorMenu->actions().first()->trigger();
    // A fresh copy is taken, since textCursor returns the cursor by value and the old copy does
    // not follow selectAll.
    cursor = second->RichViewEdit->textCursor();
    cursor.setPosition(3);
    second->RichViewEdit->setTextCursor(cursor);
    // An invalid colour means no background at all, which differs from a white one.
    EXPECT_FALSE(second->CaretColor(true).isValid());
    EXPECT_EQ(first->SaveTagText(), QStringLiteral("first text"));
}

TEST_F(TagToolBarFrameTest, AssigneeButtonShowsWithItsHandlerAndNeedsAWritableEditor)
{
    int clicks = 0;
    showHost();
    focus(first->RichViewEdit);
    // Hidden although a writable editor is bound: visibility depends on the handler and not on the
    // editor.
    EXPECT_FALSE(bar->AssigneeBtn->isVisible());
    bar->SetAssigneeHandler([&clicks] { ++clicks; });
    // Setting the handler takes effect at once, without a new binding or layout.
    EXPECT_TRUE(bar->AssigneeBtn->isVisible());
    EXPECT_TRUE(bar->AssigneeBtn->isEnabled());
    bar->AssigneeBtn->trigger();
    EXPECT_EQ(clicks, 1);
    // The first editor stays writable, so it is the change of binding that disables the button.
    second->RichViewEdit->setReadOnly(true);
    focus(second->RichViewEdit);
    EXPECT_FALSE(bar->AssigneeBtn->isEnabled());
}

TEST_F(TagToolBarFrameTest, AReadOnlyEditorDisablesItsCommands)
{
    // Locked before the bar binds it, so the items have to look at the state while binding.
    // Further down the lock comes while the editor is already bound, and the bar has to notice it
    // without any focus change.
    second->RichViewEdit->setReadOnly(true);
    showHost();
    focus(second->RichViewEdit);
    ASSERT_EQ(bar->BoundEditor(), second);
    for (QAction *item : tagBarFormattingItems(*bar))
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    // Moving to the writable editor must bring the items back, so the lock of one editor does not
    // stick to the bar.
    focus(first->RichViewEdit);
    for (QAction *item : tagBarFormattingItems(*bar))
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    // Locked while bound, as an owner's read-only switch does.
    first->RichViewEdit->setReadOnly(true);
    for (QAction *item : tagBarFormattingItems(*bar))
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    first->RichViewEdit->setReadOnly(false);
    // Unlocking is noticed in the same way as locking, again with the focus where it was.
    EXPECT_TRUE(bar->BoldBtn->isEnabled());
}

TEST_F(TagToolBarFrameTest, NarrowingMovesItemsRightFirstIntoTheSubmenuAndWideningBringsThemBack)
{
    // Owned by the window. A foreign item goes through the same overflow as the bar's own and must
    // come back with its text unchanged.
    auto *own = new QAction(QStringLiteral("Own"), host.get());
    own->setObjectName(QStringLiteral("OwnItem"));
    bar->AddItem(own);
    // The tags button and the assignee button are made to show, so that they take part in the
    // overflow too.
    bar->SelectTagsBtn->setVisible(true);
    bar->SetAssigneeHandler([] {});
    showHost();
    resizeTo(700);
    const QStringList wide = layoutNames();
    // The marker in last place means that the submenu is empty at this width. If 700 were too
    // narrow, the reference order taken from it would be wrong.
    ASSERT_EQ(wide.last(), QStringLiteral("|")) << wide.join(u' ').toStdString();
    EXPECT_FALSE(bar->LastMoreSMI->isVisible());
    QStringList order = wide;
    // Drops the "|" so that what remains is the plain order of the items.
    order.removeLast();

    int overflowedBefore = 0;
    // The widths shrink from step to step, so the number of items in the submenu may grow or stay
    // but not fall.
    for (int width : {600, 420, 330, 280}) {
        resizeTo(width);
        const QStringList names = layoutNames();
        // The marker splits the list: for "A B | C" it is at index 2, which gives "A B" on the bar
        // and "C" in the submenu.
        const int split = int(names.indexOf(QStringLiteral("|")));
        QStringList onBar = names.mid(0, split);
        QStringList inMenu = names.mid(split + 1);
        inMenu.removeAll(QStringLiteral("-"));
        // The bar keeps a leading run of the order, the submenu the rest in the same order.
        EXPECT_EQ(onBar + inMenu, order) << width;
        EXPECT_GE(inMenu.size(), overflowedBefore) << width;
        overflowedBefore = int(inMenu.size());
        // The overflow button shows exactly when the submenu holds something.
        EXPECT_EQ(bar->LastMoreSMI->isVisible(), !inMenu.isEmpty()) << width;
        EXPECT_FALSE(qtExtensionShown()) << width;
        // What stays on the bar fits inside it.
        for (QAction *item : bar->TBXToolbar1->actions()) {
            QWidget *button = bar->TBXToolbar1->widgetForAction(item);
            // An action need not have a widget on the bar, and a hidden one takes no room, so
            // neither is measured.
            if (button && button->isVisible()) {
                EXPECT_LE(button->geometry().right(), bar->TBXToolbar1->width()) << width;
            }
        }
    }
    // Guards the loop against proving nothing: at 280 at least four items must have moved.
    EXPECT_GT(overflowedBefore, 3);
    // Inside the submenu the items are captioned with their hints.
    const struct
    {
        // In the submenu the tags and assignee items carry their longer hint texts, 13229 and
        // 12317, instead of the captions 3229 and 2317 that they have on the bar. The date item
        // uses 476 here.
        QAction *Item;
        int Caption;
    } overflowed[] = {{bar->InsDateTimeBtn, 476}, {bar->SelectTagsBtn, 13229}, {bar->AssigneeBtn, 12317}};
    for (const auto &o : overflowed) {
        ASSERT_TRUE(bar->LastMoreMenu->actions().contains(o.Item)) << o.Item->objectName().toStdString();
        EXPECT_EQ(o.Item->text(), LangText(o.Caption)) << o.Item->objectName().toStdString();
    }
    EXPECT_TRUE(layoutNames()
                    .mid(int(layoutNames().indexOf(QStringLiteral("|"))) + 1)
                    .contains(QStringLiteral("OwnItem")));

    // Widening must undo everything: the order, the hidden overflow button and the captions, which
    // go back from the hint texts to the short ones.
    resizeTo(700);
    EXPECT_EQ(layoutNames(), wide);
    EXPECT_FALSE(bar->LastMoreSMI->isVisible());
    EXPECT_EQ(bar->SelectTagsBtn->text(), LangText(3229));
    EXPECT_EQ(bar->AssigneeBtn->text(), LangText(2317));
    EXPECT_EQ(own->text(), QStringLiteral("Own"));
}

TEST_F(TagToolBarFrameTest, ItemsAddedWhileNarrowOrHiddenComeAfterAllOthers)
{
    // Added before the window is shown, while the item below comes when the bar is already
    // overflowing.
    auto *early = new QAction(QStringLiteral("Early"), host.get());
    early->setObjectName(QStringLiteral("Early"));
    bar->AddItem(early);
    showHost();
    resizeTo(280);
    // Makes sure that there is an overflow, or the late item would be added to a bar with room for
    // it.
    ASSERT_TRUE(bar->LastMoreSMI->isVisible());
    auto *late = new QAction(QStringLiteral("Late"), host.get());
    late->setObjectName(QStringLiteral("Late"));
    bar->AddItem(late);
    resizeTo(700);
    const QStringList names = layoutNames();
    ASSERT_GE(names.size(), 4);
    // The last three names are the two added items in the order they were added and the marker,
    // which also shows that the submenu is empty again.
    EXPECT_EQ(names.mid(names.size() - 3),
              (QStringList{QStringLiteral("Early"), QStringLiteral("Late"), QStringLiteral("|")}))
        << names.join(u' ').toStdString();
    EXPECT_EQ(names.first(), QStringLiteral("BoldBtn"));
}

TEST_F(TagToolBarFrameTest, AnOwnersTranslationKeepsTheBarsHints)
{
    showHost();
    // Translates the whole window, as an owner of the bar does with its own controls. The hints
    // the bar has set must come through it.
    TranslateComponent(host.get());
    const struct
    {
        QAction *TTagToolBarFrame::*Item;
        int Caption;
        int Hint;
    } cases[] = {
        {&TTagToolBarFrame::BoldBtn, 450, 10450},
        {&TTagToolBarFrame::BulletsBtn, 466, 10466},
        // Texts 10470 and 10476 say other things: these keep their captions as hints.
        {&TTagToolBarFrame::HyperlinkBtn, 470, 470},
        {&TTagToolBarFrame::InsDateTimeBtn, 476, 476},
    };
    for (const auto &c : cases) {
        QAction *item = bar->*c.Item;
        EXPECT_EQ(item->text(), LangText(c.Caption)) << item->objectName().toStdString();
        EXPECT_EQ(item->toolTip(), LangText(c.Hint)) << item->objectName().toStdString();
    }
}

TEST_F(TagToolBarFrameTest, ColourButtonsKeepTheirDropDownAfterComingBack)
{
    showHost();
    // Wide, narrow, wide: the buttons leave the bar and are made again on their return. The popup
    // mode belongs to the button and not to the action, so it has to be set anew on the new one.
    resizeTo(700);
    resizeTo(280);
    resizeTo(700);
    for (QAction *item : {bar->FontColorBtn, bar->FontBackColorBtn}) {
        auto *button = qobject_cast<QToolButton *>(bar->TBXToolbar1->widgetForAction(item));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup) << item->objectName().toStdString();
    }
}

// A button the bar makes again after an overflow keeps the name a screen reader reads.
TEST_F(TagToolBarFrameTest, ButtonsComingBackKeepTheirAccessibleNames)
{
    showHost();
    resizeTo(700);
    // Given while the item is on the bar; the name must outlive the button that carries it now.
    bar->SetItemAccessibleName(bar->SelectTagsBtn, QStringLiteral("Add tags"));
    resizeTo(280);
    // Both items must really have left the bar, otherwise their old buttons would still be there
    // and the check would prove nothing.
    ASSERT_TRUE(bar->LastMoreMenu->actions().contains(bar->SelectTagsBtn));
    ASSERT_TRUE(bar->LastMoreMenu->actions().contains(bar->InsDateTimeBtn));
    resizeTo(700);
    // One name was set by hand, and the other item falls back to its text. That text is read after
    // widening, when the bar's caption is in place again.
    const struct
    {
        QAction *Item;
        QString Name;
    } cases[] = {{bar->SelectTagsBtn, QStringLiteral("Add tags")},
                 {bar->InsDateTimeBtn, bar->InsDateTimeBtn->text()}};
    for (const auto &c : cases) {
        QWidget *button = bar->TBXToolbar1->widgetForAction(c.Item);
        ASSERT_NE(button, nullptr) << c.Item->objectName().toStdString();
        EXPECT_FALSE(c.Name.isEmpty());
        EXPECT_EQ(button->accessibleName(), c.Name) << c.Item->objectName().toStdString();
    }
}

// Runs the toolbar fixture once light and once dark; the parameter true means dark.
class TagToolBarFrameScreens : public TagToolBarFrameTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The theme is global, so it is saved here and put back in TearDown. Both the setting and
        // the look are in place before the base class makes its widgets.
        m_theme = Settings::Options.Theme;
        Settings::Options.Theme = GetParam() ? 1 : 0;
        ApplyProgramLook(GetParam());
        TagToolBarFrameTest::SetUp();
    }
    void TearDown() override
    {
        // The widgets go first, so the look is not changed under them.
        TagToolBarFrameTest::TearDown();
        Settings::Options.Theme = m_theme;
        // Goes back to the light look for the tests that follow, whichever run this was.
        ApplyProgramLook(false);
    }

private:
    int m_theme = 0;
};

TEST_P(TagToolBarFrameScreens, WideAndOverflowing)
{
    const QString look = GetParam() ? QStringLiteral("dark") : QStringLiteral("light");
    bar->SelectTagsBtn->setVisible(true);
    bar->SetAssigneeHandler([] {});
    // The text reads "Bold and red text", so position 11 below puts the caret inside the red word.
    second->LoadTagText(QStringLiteral("<b>Bold</b> and <font color=\"#c00000\">red</font> text"));
    showHost();
    focus(second->RichViewEdit);
    QTextCursor cursor = second->RichViewEdit->textCursor();
    cursor.setPosition(11);
    second->RichViewEdit->setTextCursor(cursor);
    resizeTo(560);
    // The first picture needs the whole bar: with the tags and assignee buttons showing it must
    // still fit at 560, while 270 forces an overflow.
    ASSERT_FALSE(bar->LastMoreSMI->isVisible());
    const QImage wide(qrvltest::saveScreenshot(host.get(), QStringLiteral("tag_toolbar_wide_") + look));
    // Catches a look that was set but did not reach the widgets: the picture must be dark in the
    // dark run and not in the light one.
    EXPECT_EQ(qrvltest::mostlyDark(wide), GetParam());
    resizeTo(270);
    ASSERT_TRUE(bar->LastMoreSMI->isVisible());
    qrvltest::saveScreenshot(host.get(), QStringLiteral("tag_toolbar_overflowing_") + look);
    // popup returns at once, unlike exec, so the test can go on to take the picture. The menu
    // opens at the bar's lower left corner.
    bar->LastMoreMenu->popup(bar->mapToGlobal(QPoint(0, bar->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar->LastMoreMenu));
    qrvltest::saveScreenshot(bar->LastMoreMenu, QStringLiteral("tag_toolbar_overflow_menu_") + look);
    // Closed before the teardown, so no open popup is left when the window is deleted.
    bar->LastMoreMenu->close();
}

// Bool supplies false and true, which gives the light and the dark run.
INSTANTIATE_TEST_SUITE_P(Looks, TagToolBarFrameScreens, ::testing::Bool());

} // namespace
