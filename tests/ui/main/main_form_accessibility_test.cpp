// The main window as a screen reader meets it on the accessibility bus: every control named, the
// status bar's pictures and the navigation panel's buttons there to find and press, in the order
// they stand, commands without their window shown disabled, and menus whose underlined letters
// each lead to one item.

#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/accessibility.h"
#include "tests/common/accessible_tree.h"
#include "tests/common/wait_until.h"
#include "ui/main/db_man_dialog.h"
#include "ui/main/navigation_panel.h"
#include "ui/main/status_bar_hooks.h"
#include "ui/main/status_bar_logic.h"
#include "ui/main/status_panels.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

using qrvltest::waitUntil;

namespace {

// Ids for LangText. Expected names are looked up through it rather than spelled out in the tests.
constexpr int txtReminders = 19454;
constexpr int txtOnlineState = 19459;
constexpr int txtNotAvailable = 19491;

// Shows the real window with a database open before each test, because the helpers below look for
// shown elements only. A failed ASSERT in SetUp keeps the test body from running, so tests may
// count on an exposed window.
class MainFormAccessibleTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // ModuleOrder is global and one test overwrites it. The copy is taken after the base
        // SetUp, so TearDown puts back the value that set-up left.
        m_order = ModuleOrder;
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(form->DBOpen(file));
    }
    void TearDown() override
    {
        // Some tests leave a popup open, such as the status bar's or the cloud button's menu. It
        // is closed before the base TearDown runs.
        for (QMenu *menu : form->findChildren<QMenu *>())
            menu->hide();
        ModuleOrder = m_order;
        // Tests store lambdas here that capture their locals by reference. Those locals are gone
        // once the test body returns, so the hooks are emptied before anything can call them
        // again.
        StatusBarHooks() = {};
        MainFormTest::TearDown();
    }

    QAccessibleInterface *root() const { return QAccessible::queryAccessibleInterface(form.get()); }
    TNavigationPanel *nav() const { return form->NavigationPanel(); }
    // The first shown element below the window with this role and name.
    QAccessibleInterface *find(QAccessible::Role role, const QString &name) const
    {
        QAccessibleInterface *found = nullptr;
        // The callback cannot stop the walk, which goes on after a hit. Testing `found` first
        // keeps the earliest match. With no match the result is null, so callers assert it before
        // use.
        qrvltest::walkAccessible(root(), [&](QAccessibleInterface *iface) {
            if (!found && iface->role() == role && iface->text(QAccessible::Name) == name)
                found = iface;
        });
        return found;
    }
    // Goes through the action interface, as assistive software does, not through a mouse event. A
    // failed ASSERT leaves only this helper; the calling test carries on.
    static void press(QAccessibleInterface *iface)
    {
        ASSERT_TRUE(qrvltest::hasPressAction(iface)) << qrvltest::describeAccessible(iface).toStdString();
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // The buttons of the navigation panel a user can reach, in the order the bus lists them.
    std::vector<QAccessibleInterface *> navButtons() const
    {
        std::vector<QAccessibleInterface *> buttons;
        qrvltest::walkAccessible(QAccessible::queryAccessibleInterface(nav()->LeftPan),
                                 [&](QAccessibleInterface *iface) {
                                     if (iface->role() == QAccessible::Button)
                                         buttons.push_back(iface);
                                 });
        return buttons;
    }

    TModuleInts m_order{};
};

} // namespace

TEST_F(MainFormAccessibleTest, EveryControlAUserReachesIsNamedInEachStateOfTheNavigationPanel)
{
    // Wide enough for all buttons, then so low that some move to the overflow button, then floating
    // open (the resize button shows the pin).
    for (int height : {700, 330}) {
        form->resize(1000, height);
        // A resize of a shown window may take effect later, so the test waits for the height
        // before it lays out the panel. Otherwise the names could be collected for the previous
        // height.
        ASSERT_TRUE(waitUntil([&] { return form->height() == height; }));
        nav()->LayoutNavPanel(true);
        const QStringList unnamed = qrvltest::unnamedControls(root());
        EXPECT_TRUE(unnamed.isEmpty()) << height << "\n" << unnamed.join(u'\n').toStdString();
    }
    // The loop ends at height 330, so the overflow button has to be showing here. Were it hidden,
    // the low pass would have checked the same buttons as the high one.
    ASSERT_TRUE(nav()->NavMoreBtn->isVisible());
    EXPECT_NE(find(QAccessible::Button, LangText(1437)), nullptr) << "the overflow button";
    nav()->NavPanResizeBtnClick(TNavSender::Control);
    ASSERT_TRUE(nav()->floatingOpen());
    const QStringList unnamed = qrvltest::unnamedControls(root());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
    EXPECT_NE(find(QAccessible::Button, LangText(3261)), nullptr) << "the pin of the floating panel";
}

TEST_F(MainFormAccessibleTest, TheNavigationPanelsButtonsComeInTheOrderTheyStand)
{
    // Each of the eight modules stands here once, in neither rising nor falling order, so a panel
    // that ignored ModuleOrder would give a different list.
    ModuleOrder = {4, 3, 7, 2, 1, 0, 6, 5};
    // Module 2 is fourth in the order above, so its removal must close a gap in the middle. The
    // modules expected are 4, 3, 7, 1, 0, 6, 5, followed by the three fixed buttons.
    ModuleEnabled[2] = false;
    nav()->LayoutNavPanel(true);
    const std::vector<QAccessibleInterface *> buttons = navButtons();
    QStringList names;
    for (QAccessibleInterface *button : buttons)
        names << button->text(QAccessible::Name);
    QStringList expected;
    for (int module : ModuleOrder)
        if (module != 2)
            expected << LangText(Nav::ModuleCaptionText[module]);
    expected << LangText(3260) << QStringLiteral("QRVL Cloud") << LangText(1400);
    EXPECT_EQ(names.join(u','), expected.join(u','));
    // Compares each button with the one before it. The strict test also rules out two buttons on
    // the same level, which the list of names alone would not show.
    for (size_t i = 1; i < buttons.size(); ++i)
        EXPECT_GT(buttons[i]->rect().top(), buttons[i - 1]->rect().top()) << names[int(i)].toStdString();
}

TEST_F(MainFormAccessibleTest, AModuleButtonPressedOnTheBusSwitchesAndTheMailButtonTellsTheUnreadCount)
{
    QAccessibleInterface *calendar = find(QAccessible::Button, LangText(121));
    ASSERT_NE(calendar, nullptr);
    press(calendar);
    // Waited for, so the switch may also be completed by the event loop after the press has
    // returned.
    EXPECT_TRUE(waitUntil([&] { return form->ViewMode() == 1; }));

    QAccessibleInterface *mail = find(QAccessible::Button, LangText(127));
    ASSERT_NE(mail, nullptr);
    // The interface is fetched once and read again after each change: the name must stay the same
    // while the description follows the count. Zero is still told, as "0 unread", and not left
    // empty.
    nav()->setMailUnreadCount(12);
    EXPECT_EQ(mail->text(QAccessible::Name), LangText(127));
    EXPECT_EQ(mail->text(QAccessible::Description).toStdString(), "12 unread");
    nav()->setMailUnreadCount(0);
    EXPECT_EQ(mail->text(QAccessible::Description).toStdString(), "0 unread");
}

TEST_F(MainFormAccessibleTest, TheStatusBarsBellAndGlobeArePressedOnTheBusAsByAClick)
{
    int opened = 0;
    StatusBarHooks().PopUpReminders = [&] { ++opened; };
    // The hook has to be set before this call, since laying out the bar is what decides whether
    // the bell can be used.
    form->StatusBar1Resize();
    QAccessibleInterface *bell = find(QAccessible::Button, LangText(txtReminders));
    QAccessibleInterface *globe = find(QAccessible::Button, LangText(txtOnlineState));
    ASSERT_NE(bell, nullptr);
    ASSERT_NE(globe, nullptr);
    EXPECT_EQ(bell->text(QAccessible::Value), form->StatusPanels()->panel(spReminders).Caption);
    EXPECT_EQ(bell->text(QAccessible::Description), LangText(528));
    EXPECT_FALSE(bell->state().disabled);
    press(bell);
    EXPECT_EQ(opened, 1);

    // The presses below toggle, so the starting state matters: online shows part 0 of the text and
    // offline part 1. The second press also leaves the window online again.
    ASSERT_FALSE(form->Offline());
    EXPECT_EQ(globe->text(QAccessible::Description), LangTextPart(8575, 0));
    press(globe);
    EXPECT_TRUE(form->Offline());
    EXPECT_EQ(globe->text(QAccessible::Description), LangTextPart(8575, 1));
    press(globe);
    EXPECT_FALSE(form->Offline());

    // The bar's context menu opens from the bus too.
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(form->StatusPanels());
    // Asserted first, so that a bar without this action fails here at once and not by running out
    // the wait below.
    ASSERT_TRUE(bar->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    bar->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(waitUntil([&] { return form->StatusMenu()->isVisible(); }));
}

TEST_F(MainFormAccessibleTest, WithoutItsWindowTheBellIsGreyedSaysSoAndAPressDoesNothing)
{
    StatusBarHooks().PopUpReminders = nullptr;
    form->StatusBar1Resize();
    // A reference, read again after the second layout near the end of the test. The layout must
    // therefore update this panel in place for the new hint to show through it.
    const TStatusPanels::TPanel &panel = form->StatusPanels()->panel(spReminders);
    EXPECT_FALSE(panel.Available);
    EXPECT_TRUE(panel.disabled());
    EXPECT_EQ(panel.Hint, LangText(txtNotAvailable));
    QAccessibleInterface *bell = find(QAccessible::Button, LangText(txtReminders));
    ASSERT_NE(bell, nullptr);
    EXPECT_TRUE(bell->state().disabled);

    QSignalSpy clicks(form->StatusPanels(), &TStatusPanels::panelClicked);
    // `press` also asserts that the bell still offers its press action while disabled. The action
    // is really carried out, and the panel itself has to ignore it. The mouse click after it tries
    // the other way in, and the spy counts both.
    press(bell);
    QTest::mouseClick(form->StatusPanels(), Qt::LeftButton, {},
                      form->StatusPanels()->panelRect(spReminders).center());
    EXPECT_EQ(clicks.count(), 0);

    // A window that comes later is found the next time the bar is laid out.
    int opened = 0;
    StatusBarHooks().PopUpReminders = [&] { ++opened; };
    // Same `bell` interface as before: its disabled state must follow the new layout without being
    // looked up again.
    form->StatusBar1Resize();
    EXPECT_FALSE(bell->state().disabled);
    EXPECT_EQ(panel.Hint, LangText(528));
    press(bell);
    EXPECT_EQ(opened, 1);
}

TEST_F(MainFormAccessibleTest, WithoutTheOptionsDialogTheGearIsDisabledAndSaysSo)
{
    MainKeyHooks().OpenOptionsDialog = nullptr;
    nav()->LayoutNavPanel(true);
    EXPECT_FALSE(nav()->OptionsBtn->isEnabled());
    EXPECT_EQ(nav()->OptionsBtn->toolTip(), LangText(txtNotAvailable));
    QAccessibleInterface *gear = find(QAccessible::Button, LangText(1400));
    ASSERT_NE(gear, nullptr);
    EXPECT_TRUE(gear->state().disabled);
    EXPECT_EQ(gear->text(QAccessible::Description), LangText(txtNotAvailable));
    // Emitting the signal runs the slots that prepare the menu without opening a popup. The tests
    // below use it wherever only the items' state matters.
    emit nav()->NavPanelPM->aboutToShow();
    EXPECT_FALSE(nav()->NavPanOptMI->isEnabled());

    QStringList pages;
    MainKeyHooks().OpenOptionsDialog = [&](QWidget *, const QString &page, bool &) {
        pages << page;
        return false;
    };
    // No layout is asked for this time. The menu's preparation alone has to enable both its own
    // item and the gear, and to clear the gear's tooltip.
    emit nav()->NavPanelPM->aboutToShow();
    EXPECT_TRUE(nav()->NavPanOptMI->isEnabled());
    EXPECT_TRUE(nav()->OptionsBtn->isEnabled());
    EXPECT_TRUE(nav()->OptionsBtn->toolTip().isEmpty());
    press(gear);
    EXPECT_TRUE(waitUntil([&] { return pages.size() == 1; }));
}

TEST_F(MainFormAccessibleTest, TheCloudButtonsMenuShowsOnTheBus)
{
    QAccessibleInterface *cloud = find(QAccessible::Button, QStringLiteral("QRVL Cloud"));
    ASSERT_NE(cloud, nullptr);
    press(cloud);
    auto *menu = form->findChild<QMenu *>(QStringLiteral("CloudPM"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    // A popup is a window of its own, so it is looked for among the application's children and not
    // below the main window. It is matched by its QObject, whatever its name.
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    bool listed = false;
    for (int i = 0; i < application->childCount(); ++i)
        listed = listed || application->child(i)->object() == menu;
    EXPECT_TRUE(listed);
    const QStringList unnamed = qrvltest::unnamedControls(QAccessible::queryAccessibleInterface(menu));
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
}

// Every menu of the window, the menu bar and the menus filled as they open included: no two shown
// items share an underlined letter, or Alt and the letter would only reach the first.
TEST_F(MainFormAccessibleTest, NoTwoItemsOfAMenuShareAnUnderlinedLetter)
{
    // The menu bar is no QMenu and would be missed by the search below. As QWidgets both kinds
    // give their items through actions().
    QList<QWidget *> menus{form->menuBar()};
    for (QMenu *menu : form->findChildren<QMenu *>()) {
        // Fills the menus that get their items on opening. The list of menus is taken before the
        // loop starts, so one created by these slots is not visited.
        emit menu->aboutToShow();
        menus << menu;
    }
    // Guards against passing for want of menus to look at.
    ASSERT_GT(menus.size(), 10);
    QStringList clashes;
    for (QWidget *menu : menus) {
        QMap<QChar, QString> taken;
        for (QAction *item : menu->actions()) {
            if (!item->isVisible() || item->isSeparator())
                continue;
            const QString text = item->text();
            const QString plain = AccessibleCaption(text);
            // The letter after a single "&".
            const qsizetype at =
                QString(text).replace(QLatin1String("&&"), QLatin1String("__")).indexOf(u'&');
            // "&&" became "__", which has the same length, so the position also holds in the
            // original text. In "Save && &Close" it is 8, and text[9] gives "c". Items without a
            // mark, or with one at the very end, have no letter to check.
            if (at < 0 || at + 1 >= text.size())
                continue;
            const QChar letter = text[at + 1].toLower();
            // The first item keeps the letter, so a third one with the same letter is reported
            // against the first as well.
            if (taken.contains(letter))
                clashes
                    << QStringLiteral("%1: \"%2\" and \"%3\"").arg(menu->objectName(), taken[letter], plain);
            else
                taken[letter] = plain;
        }
    }
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(u'\n').toStdString();
}

TEST_F(MainFormAccessibleTest, TheDatabaseManagersFieldsAreNamedByTheirLabels)
{
    // Lives on the stack although it has a parent. It is destroyed when the test body ends, ahead
    // of the window, and leaves the parent's children by itself.
    TDBManDialog dialog(form->Database(), form.get());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.ClearCB->addItem(QStringLiteral("Google"));
    const QStringList misnamed = qrvltest::misnamedFields({{dialog.FilePathEd, dialog.Label1},
                                                           {dialog.DBVersionsEd, dialog.Label4},
                                                           {dialog.ClearCB, dialog.Label3}});
    EXPECT_TRUE(misnamed.isEmpty()) << misnamed.join(u'\n').toStdString();
    // The walk over the whole dialog waits until Measuring() is over, so it does not see the
    // controls in that passing state.
    ASSERT_TRUE(waitUntil([&] { return !dialog.Measuring(); }));
    const QStringList unnamed = qrvltest::unnamedControls(QAccessible::queryAccessibleInterface(&dialog));
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(u'\n').toStdString();
}
