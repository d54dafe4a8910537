/*
 * Tests the frame of the main window: opening and closing a database, switching between the eight
 * module windows, and what follows a switch in menus, toolbars, titles and the navigation panel.
 * Most tests open the fixture's database file, change the module with setViewMode or a command,
 * and then compare the visible state with Settings. A test that needs its own module window
 * registers a factory before DBOpen and gets a TCountingForm, which counts the calls the frame
 * makes and brings menus to merge. Questions to the user are answered from the queue in answers.
 */
#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/base_forms.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/window_look.h"
#include "app/utils/file_utils.h"
#include "tests/common/screenshot.h"
#include "ui/main/module_placeholder.h"
#include "ui/main/navigation_panel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QCoreApplication>
#include <QTest>
#include <QToolBar>

namespace {

// A module window that counts what the main window asks of it, with a menu bar and a toolbar of
// its own to merge.
class TCountingForm : public TSyncForm
{
public:
    // The first argument of each MenuModuleGroup below is the module, so the class fits a
    // registration under module 1. The second is the position in the main menu bar.
    explicit TCountingForm(QWidget *parent) : TSyncForm(parent)
    {
        auto *bar = new QMenuBar(this);
        // An Edit menu (position 1) whose items go to the start of the main File menu (position 0):
        // its last child is a separator.
        QMenu *top = bar->addMenu(QStringLiteral("Into file"));
        top->menuAction()->setProperty("groupIndex", MenuModuleGroup(1, 0));
        // The tests find merged items by object name, because after the merge they sit in the
        // menus of the main window.
        top->addAction(QStringLiteral("Module first"))->setObjectName("ModuleFirst");
        top->addSeparator();
        // Items appended to the end of the Go menu (position 3): its first child is a separator.
        QMenu *go = bar->addMenu(QStringLiteral("Into go"));
        go->menuAction()->setProperty("groupIndex", MenuModuleGroup(1, 3));
        go->addSeparator();
        go->addAction(QStringLiteral("Module last"))->setObjectName("ModuleLast");
        // A menu of its own at position 5.
        QMenu *own = bar->addMenu(QStringLiteral("Calendar menu"));
        own->setObjectName("OwnMI");
        own->menuAction()->setProperty("groupIndex", MenuModuleGroup(1, 5));
        own->addAction(QStringLiteral("Day"));
        auto *toolbar = new QToolBar(this);
        toolbar->setObjectName("TopTB");
        toolbar->addAction(QStringLiteral("Tool"));
    }
    void UpdateData() override
    {
        // Counted before the callback runs, so a call that comes back in from onUpdate already
        // finds this update in the number.
        ++updates;
        if (onUpdate)
            onUpdate();
    }
    void SaveData() override { ++saves; }
    int updates = 0;
    int saves = 0;
    // Runs in the middle of a module switch, which lets a test try a second switch from inside the
    // first. It may stay empty.
    std::function<void()> onUpdate;
};

// Asks the menu actions and not widgets on the screen, so the result does not depend on the window
// being shown.
QStringList visibleTopMenus(TMainForm &form)
{
    QStringList names;
    for (QAction *top : form.menuBar()->actions())
        if (top->isVisible())
            names << top->text();
    return names;
}

} // namespace

TEST_F(MainFormTest, WithoutADatabaseThePanelSaysSoAndTheWorkMenusHide)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->CenterPanel()->isVisible());
    // The cast is unchecked and relies on the centre panel being a QLabel. Giving the panel
    // another type means changing this line too.
    EXPECT_EQ(static_cast<QLabel *>(form->CenterPanel())->text(), LangText(2603));
    EXPECT_FALSE(form->ModuleArea()->isVisible());
    EXPECT_FALSE(form->TopMenu("ViewMI")->menuAction()->isVisible());
    EXPECT_FALSE(form->TopMenu("GoMI")->menuAction()->isVisible());
    EXPECT_TRUE(form->TopMenu("FileMI")->menuAction()->isVisible());
    EXPECT_EQ(form->windowTitle(), ProgramTitle);
    // Refreshes the enabled states by hand, so the checks below need not wait for the event loop.
    form->UpdateActions();
    EXPECT_FALSE(form->Action("FileClose")->isEnabled());
    EXPECT_FALSE(form->Action("FileSave")->isEnabled());
    EXPECT_TRUE(form->Action("FileOpenMI")->isEnabled());
    qrvltest::saveScreenshot(form.get(), "main_window_no_database");
}

TEST_F(MainFormTest, OpenShowsEightModuleSlotsEachWithItsWindow)
{
    form->show();
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->SlotCount(), 8);
    EXPECT_TRUE(form->ModuleArea()->isVisible());
    EXPECT_FALSE(form->CenterPanel()->isVisible());
    // The window title carries the whole path, while the application title has the bare file name.
    EXPECT_EQ(form->windowTitle(), file + " - " + ProgramTitle);
    EXPECT_EQ(form->ApplicationTitle(), "main.qrvl - " + ProgramTitle);
    for (int mode = 0; mode < ModuleCount; ++mode) {
        form->setViewMode(mode);
        ASSERT_EQ(form->ViewMode(), mode);
        EXPECT_EQ(CurrentViewMode, mode);
        // The cast gives null when the module has another kind of window, and the assertion then
        // ends the test before shown is used.
        auto *shown = dynamic_cast<TModulePlaceholderForm *>(form->ActiveForm());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->viewMode(), mode);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->findChild<QLabel *>("ModuleNameLab")->text(), LangText(ModuleCaptionText(mode)));
        // The names stand in the order of the module numbers, so mode 3 asks for GoNotes. A new
        // order of modules has to be repeated here.
        EXPECT_TRUE(form->Action(QString("Go%1").arg(QStringList{"Today", "Tasks", "ToDos", "Notes",
                                                                 "Contacts", "Mail", "Pass", "Trash"}[mode]))
                        ->isChecked());
        qrvltest::saveScreenshot(form.get(), QString("main_window_module_%1").arg(ModuleNames[mode]));
    }
    // Only the shown module's window is visible.
    int visible = 0;
    // Skips a slot that has no window. Each visible window adds 1 to the sum.
    for (int mode = 0; mode < ModuleCount; ++mode)
        visible += form->ModuleForm(mode) && form->ModuleForm(mode)->isVisible();
    EXPECT_EQ(visible, 1);
}

TEST_F(MainFormTest, TheDarkLookShowsTheSameFrame)
{
    ApplyProgramLook(true);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 3));
    EXPECT_EQ(form->ViewMode(), 3);
    qrvltest::saveScreenshot(form.get(), "main_window_dark");
    // The panel follows the applied look: its empty lower part is dark, not a light strip.
    TNavigationPanel *panel = form->NavigationPanel();
    ASSERT_NE(panel, nullptr);
    const QImage shot = panel->grab().toImage();
    // Samples halfway across and three quarters down: in a grab of 200 by 400 that is pixel 100,
    // 300. Lightness runs from 0 to 255, so a value below 100 counts as dark.
    EXPECT_LT(shot.pixelColor(shot.width() / 2, shot.height() * 3 / 4).lightness(), 100);
    // The look belongs to the program and not to this form, so it is put back for the tests that
    // follow.
    ApplyProgramLook(false);
}

TEST_F(MainFormTest, TheStoredModuleIsShownAndADisabledOneFallsBack)
{
    // With -1 the module stored in the database decides which one is shown.
    Settings::Options.StartModule = -1;
    ASSERT_TRUE(form->DBOpen(file, true, 4));
    form->DBClose();
    EXPECT_EQ(form->SlotCount(), 0);
    // The module shown when the database closed is stored with it.
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->ViewMode(), 4);
    form->DBClose();
    ModuleEnabled[4] = false;
    // Module 0 goes as well, so landing on 1 shows that the first enabled module is looked for and
    // not simply module 0.
    ModuleEnabled[0] = false;
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->ViewMode(), 1);
    form->DBClose();
    // The last close stored module 1, so a 6 after the reopen can only come from this setting.
    Settings::Options.StartModule = 6;
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->ViewMode(), 6);
}

TEST_F(MainFormTest, SwitchingToTheShownModuleDoesNothingAndASwitchDuringASwitchIsIgnored)
{
    TCountingForm *calendar = nullptr;
    // Has to be registered before DBOpen, which builds the window. The returned pointer hands the
    // window to the caller, and calendar merely watches it, so it is good only while the database
    // is open.
    RegisterModuleForm(1, [&](QWidget *parent) {
        auto f = std::make_unique<TCountingForm>(parent);
        calendar = f.get();
        return f;
    });
    ASSERT_TRUE(form->DBOpen(file, true, 1));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->updates, 1);
    form->setViewMode(1);
    // Choosing the module that is already shown neither saves nor updates it, so unsaved input is
    // not disturbed by a second click.
    EXPECT_EQ(calendar->saves, 0);
    EXPECT_EQ(calendar->updates, 1);

    form->setViewMode(2);
    // Leaving a module saves it once.
    EXPECT_EQ(calendar->saves, 1);
    // Tries to go to module 4 while the switch to 1 is still running. If this got through, the
    // form would end on 4 with the outer switch half done.
    calendar->onUpdate = [&] { form->setViewMode(4); };
    form->setViewMode(1);
    EXPECT_EQ(form->ViewMode(), 1);
    // One update from opening and one from coming back. The ignored switch adds none.
    EXPECT_EQ(calendar->updates, 2);
}

TEST_F(MainFormTest, AModuleMenuBarMergesIntoTheMainMenusAndShowsForItsModuleOnly)
{
    RegisterModuleForm(1, [](QWidget *parent) { return std::make_unique<TCountingForm>(parent); });
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    // Taken while module 0 is shown and before the first switch to module 1, so the list holds
    // none of the merged items.
    const QStringList beforeFile = [&] {
        QStringList names;
        for (QAction *a : form->TopMenu("FileMI")->actions())
            names << a->objectName();
        return names;
    }();
    form->setViewMode(1);
    // From here to the end of the test, file means this menu and hides the fixture's database
    // path.
    QMenu *file = form->TopMenu("FileMI");
    // The separator-ended submenu went to the start of File, the separator-started one to the end of Go.
    EXPECT_EQ(file->actions().first()->objectName(), "ModuleFirst");
    EXPECT_TRUE(file->actions().at(1)->isSeparator());
    // Two more than before: the module's command and its separator.
    EXPECT_EQ(file->actions().size(), beforeFile.size() + 2);
    QMenu *go = form->TopMenu("GoMI");
    EXPECT_EQ(go->actions().last()->objectName(), "ModuleLast");
    // The module's own menu sits by its position: right after Go (3); Help stays the last menu.
    const QList<QAction *> tops = form->menuBar()->actions();
    // Stays -1 when Go is not found. The two assertions after the loop end the test before a bad
    // index is used.
    int goAt = -1;
    // An action without a submenu has a null menu, hence the check before its name is read.
    for (int i = 0; i < tops.size(); ++i)
        if (tops[i]->menu() && tops[i]->menu()->objectName() == "GoMI")
            goAt = i;
    ASSERT_GE(goAt, 0);
    ASSERT_LT(goAt + 1, tops.size());
    EXPECT_EQ(tops[goAt + 1]->menu()->objectName(), "OwnMI");
    EXPECT_EQ(tops.last()->menu()->objectName(), "HelpMI");
    EXPECT_TRUE(visibleTopMenus(*form).contains("Calendar menu"));
    // Its toolbar went into the module strip and shows with it.
    QToolBar *strip = form->ModuleToolbar();
    QWidget *tools = strip->findChild<QToolBar *>("TopTB");
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->isVisible());
    qrvltest::saveScreenshot(form.get(), "main_window_merged_menus");

    form->setViewMode(2);
    EXPECT_FALSE(visibleTopMenus(*form).contains("Calendar menu"));
    // Hidden but not freed: the module window and its toolbar live on until the database closes,
    // so coming back does not build them again.
    EXPECT_FALSE(tools->isVisible());
    // Closing frees the module window and its merged menus with it.
    form->DBClose();
    EXPECT_EQ(form->TopMenu("OwnMI"), nullptr);
    EXPECT_EQ(form->Action("ModuleFirst"), nullptr);
}

// After 1 would come 2, which is off, so 3 is shown. After 7 the step passes the last module and
// starts again at 0.
TEST_F(MainFormTest, NextModuleSkipsSwitchedOffModules)
{
    ModuleEnabled[2] = false;
    ASSERT_TRUE(form->DBOpen(file, true, 1));
    form->ToNextModule();
    EXPECT_EQ(form->ViewMode(), 3);
    form->setViewMode(7);
    form->ToNextModule();
    EXPECT_EQ(form->ViewMode(), 0);
}

TEST_F(MainFormTest, ViewCommandsToggleTheirSettings)
{
    form->show();
    ASSERT_TRUE(form->DBOpen(file));
    Settings::MainForm.StatusBar = true;
    // Triggering a checkable action flips it, so it is checked first to make sure that the command
    // switches the bar off. Setting the check mark does not count as a trigger.
    form->Action("ViewStatusBar")->setChecked(true);
    form->Action("ViewStatusBar")->trigger();
    EXPECT_FALSE(Settings::MainForm.StatusBar);
    EXPECT_FALSE(form->statusBar()->isVisible());
    form->Action("ViewToolBar")->setChecked(true);
    form->Action("ViewToolBar")->trigger();
    EXPECT_FALSE(Settings::MainForm.ToolBar);
    EXPECT_FALSE(form->ModuleToolbar()->isVisible());
}

TEST_F(MainFormTest, FontSizeSettingChangesTheRowHeights)
{
    Settings::MainForm.FontSize = 8;
    form->FontSizeChanged();
    // A copy is needed because FontSizeChanged writes the shared ListRowHeight again.
    const int small = ListRowHeight;
    Settings::MainForm.FontSize = 16;
    form->FontSizeChanged();
    EXPECT_GT(ListRowHeight, small);
    // These two heights hang on the text height alone: a BaseTextHeight of 20 gives 26 here and 28
    // for the tall rows.
    EXPECT_EQ(CompactRowHeight, BaseTextHeight + 6);
    EXPECT_EQ(TallRowHeight, BaseTextHeight + 8);
}

TEST_F(MainFormTest, CloseMinimisesWithMinimiseOnCloseAndExitEnds)
{
    form->show();
    ASSERT_TRUE(form->DBOpen(file));
    Settings::Options.MinimizeOnClose = true;
    // The window refuses the close, so close returns false. It is minimised instead and keeps its
    // database open.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(form->Database().Connected());
    // MinimizeOnClose is still on at this point, so the exit command has to get past it.
    form->Action("FileExitMI")->trigger();
    EXPECT_FALSE(form->isVisible());

    // A temporary database whose question is cancelled keeps the program open.
    Settings::Options.MinimizeOnClose = false;
    form->show();
    // Answers the question on the way to a new file. The IDCANCEL further down is for the question
    // at closing, so each queue is filled right before the step that asks.
    answers = {IDYES};
    form->Action("FileNew")->trigger();
    ASSERT_TRUE(IsTemporaryFile(form->Database().DatabaseName()));
    answers = {IDCANCEL};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormTest, TheNavigationPanelSwitchesModulesAndFollowsTheShownOne)
{
    Settings::MainForm.LeftPan = true;
    form->show();
    TNavigationPanel *panel = form->NavigationPanel();
    EXPECT_FALSE(panel->isVisible()); // no database, no panel
    ASSERT_TRUE(form->DBOpen(file, true, 1));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->viewMode(), 1);
    // Sends what the panel sends when a module is picked there. The setViewMode call below tests
    // the other direction, from the form to the panel.
    emit panel->moduleChosen(4);
    EXPECT_EQ(form->ViewMode(), 4);
    form->setViewMode(6);
    EXPECT_EQ(panel->viewMode(), 6);
    qrvltest::saveScreenshot(form.get(), "main_window_navigation_panel");
    form->Action("ViewNavPanel")->setChecked(true);
    form->Action("ViewNavPanel")->trigger();
    EXPECT_FALSE(Settings::MainForm.LeftPan);
    EXPECT_FALSE(panel->isVisible());
    form->DBClose();
    // With no database there is no module to mark, which the panel reports as -1.
    EXPECT_EQ(panel->viewMode(), -1);
}

// Needs no window, so it does without the fixture. It checks that each text exists and is not
// blank, without comparing the wording, and a failure prints the number of the text.
TEST(MainFormTexts, EveryTextTheWindowShowsHasItsEnglishWording)
{
    const int texts[] = {80,    81,    82,    83,    93,    190,   191,   197,   198,   1502,  2603,
                         2610,  2634,  3323,  19400, 19401, 19402, 19403, 19404, 19405, 19406, 19407,
                         19408, 19409, 19410, 19411, 19412, 19413, 2220,  2221,  2222,  212,   6200,
                         16830, 803,   121,   122,   123,   124,   126,   127,   128};
    for (int id : texts)
        EXPECT_FALSE(LangText(id).trimmed().isEmpty()) << id;
}

TEST_F(MainFormTest, TheWindowRectangleIsKeptForTheNextStart)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->setGeometry(40, 50, 900, 600);
    // Compared with the geometry the window really took, since a window system need not grant the
    // requested rectangle to the pixel.
    EXPECT_EQ(Settings::MainForm.Window, form->geometry());
    // Copied before maximising, which changes the geometry. The setting must keep this rectangle,
    // or the next start would give a normal window as large as the screen.
    const QRect normal = form->geometry();
    form->showMaximized();
    EXPECT_EQ(Settings::MainForm.Window, normal);
    // Built while the first window still exists and never shown, so its rectangle must come from
    // Settings during construction.
    TMainForm next;
    EXPECT_EQ(next.geometry(), normal);
}

TEST_F(MainFormTest, ThePanelPinnedAndFloatingInTheFrame)
{
    Settings::MainForm.LeftPan = true;
    Settings::MainForm.PinLeftPan = true;
    Settings::MainForm.PinnedLeftPanWidth = 0;
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 5));
    TNavigationPanel *panel = form->NavigationPanel();
    EXPECT_EQ(panel->mode(), TNavPanelMode::Pinned);
    QCoreApplication::processEvents(); // the frame lays itself out again
    // The module area starts right of the pinned panel.
    EXPECT_GE(form->ModuleArea()->mapTo(form.get(), QPoint(0, 0)).x(), panel->width());
    qrvltest::saveScreenshot(form.get(), "main_window_panel_pinned");

    // One button does both steps: from pinned it collapses the panel, and from collapsed it opens
    // it floating. The clicks therefore depend on the mode left by the step before.
    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
    EXPECT_EQ(panel->mode(), TNavPanelMode::Collapsed);
    QTest::mouseClick(panel->NavPanResizeBtn, Qt::LeftButton);
    EXPECT_EQ(panel->mode(), TNavPanelMode::Floating);
    qrvltest::saveScreenshot(form.get(), "main_window_panel_floating");
    // A resize of the window closes the floating panel.
    form->resize(form->width() + 20, form->height());
    EXPECT_EQ(panel->mode(), TNavPanelMode::Collapsed);
}
