// The calendar window's view toggles and the birthdays line under the views, on a real database:
// which contacts' dates the line names and how high it stands, the contact a double click opens,
// the all-day order, auto scale, the table's quick-add row and grouping, the time-scale submenu and
// the side-bar to-do pane's lines.

#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/modules/calendar/calendar_test_dates.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "app/widgets/tree_model.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/display_items.h"
#include "items/core/item_types.h"
#include "items/modules/contacts.h"
#include "modules/calendar/core/table_sections.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/tasks_table_rows.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace calendartest {
namespace {

// 2031-05-12 is a Monday.
TDateTime optDay(int Day, int Hour = 0)
{
    return testDate(2031, 5, Day, Hour);
}

// A pane that counts its refreshes, standing in for the main window's side-bar to-do pane.
class OptionsSidePane : public TSyncForm
{
public:
    void UpdateData() override { ++Updates; }
    int Updates = 0;
};

class OptionsTest : public CalendarWindowTest
{
protected:
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        savedFormats = qrvl::GlobalFormatSettings();
        savedHidden = PrivateHiddenInModule;
        qrvl::GlobalFormatSettings().ShortDateFormat = QStringLiteral("MM/dd/yyyy");
        qrvl::GlobalFormatSettings().LongMonthNames.clear();
        for (int m = 1; m <= 12; ++m)
            qrvl::GlobalFormatSettings().LongMonthNames << QLocale(QLocale::English).monthName(m);
        PrivateHiddenInModule = {};
        Settings::Tasks.FirstDay = 0;
        SetContactDatesDirty(true);
    }
    void TearDown() override
    {
        CalendarWindowTest::TearDown();
        CalendarServices().SideBarPane = nullptr;
        qrvl::GlobalFormatSettings() = savedFormats;
        PrivateHiddenInModule = savedHidden;
        // The next test's database must not see this one's dates.
        SetContactDatesDirty(true);
    }
    // A contact with its birthday entered as the program reads it (month/day/year).
    qint64 storeBirthday(const QString &Name, const QString &Date, bool Private = false)
    {
        TContactList list(db.get(), false, false, false);
        TContact *contact = list.AddNew();
        contact->SetFieldByID(ContactField::FirstName, Name);
        contact->SetFieldByID(ContactField::Birthday, Date);
        if (Private)
            contact->SetStatus(isPrivate);
        list.Store(false);
        SetContactDatesDirty(true);
        return contact->idItem();
    }
    QStringList birthdayLines() const
    {
        QStringList lines;
        for (int i = 0; i < form->BirthdayLB->count(); ++i)
            lines << form->BirthdayLB->item(i)->text();
        return lines;
    }
    int lineHeight() const { return form->BirthdayLB->sizeHintForRow(0); }
    static QString years(int Age) { return QStringLiteral("  (%1 %2)").arg(Age).arg(LangText(224)); }

    qrvl::TFormatSettings savedFormats;
    TModuleFlags savedHidden{};
};

TEST_F(OptionsTest, BirthdaysOfTodayAndTheNextTwoDaysStandUnderThePlannerUpToThreeLinesHigh)
{
    storeBirthday(QStringLiteral("Cleo Day"), QStringLiteral("05/13/1990"));
    storeBirthday(QStringLiteral("Ann Lee"), QStringLiteral("05/12/1980"));
    storeBirthday(QStringLiteral("Eve Next"), QStringLiteral("05/12/2032"));
    storeBirthday(QStringLiteral("Dan Far"), QStringLiteral("05/14/2031"));
    storeBirthday(QStringLiteral("Bob Later"), QStringLiteral("05/15/1970"));
    open(optDay(12, 10));

    // Day order whatever the list order; next year's date and the fourth day are not named, the
    // date itself has no age yet.
    EXPECT_EQ(birthdayLines(),
              QStringList({"12 May:  Ann Lee Birthday" + years(51), "13 May:  Cleo Day Birthday" + years(41),
                           "14 May:  Dan Far Birthday"}));
    ASSERT_TRUE(form->BirthdayLB->isVisible());
    EXPECT_EQ(form->BirthdayLB->height(), lineHeight() * 3 + 4);
    EXPECT_EQ(form->BirthdayLB->verticalScrollBar()->maximum(), 0) << "three lines fit";
    EXPECT_GE(form->BirthdayLB->geometry().top(), form->PlannerPan->geometry().bottom())
        << "the line stands under the views";

    // A fourth line keeps three lines' height and scrolls.
    storeBirthday(QStringLiteral("Fay Same"), QStringLiteral("05/13/1900"));
    form->UpdateBirthdayList();
    EXPECT_EQ(birthdayLines().size(), 4);
    EXPECT_EQ(birthdayLines().value(2), "13 May:  Fay Same Birthday") << "a date without a year has no age";
    QCoreApplication::processEvents();
    EXPECT_EQ(form->BirthdayLB->height(), lineHeight() * 3 + 4);
    EXPECT_GT(form->BirthdayLB->verticalScrollBar()->maximum(), 0);

    // Moving the current date refills the line; the age counts to the current date.
    SetCalendarCurrentDate(optDay(15, 10));
    EXPECT_EQ(birthdayLines(), QStringList({"15 May:  Bob Later Birthday" + years(61)}));
    EXPECT_EQ(form->BirthdayLB->height(), lineHeight() + 4);
    SetCalendarCurrentDate(optDay(18, 10));
    EXPECT_TRUE(birthdayLines().isEmpty());
    EXPECT_FALSE(form->BirthdayLB->isVisible()) << "nothing to name: no line";
}

TEST_F(OptionsTest, PrivateContactsLeaveTheLineWhilePrivateItemsAreHidden)
{
    storeBirthday(QStringLiteral("Ann Lee"), QStringLiteral("05/12/1980"));
    storeBirthday(QStringLiteral("Pia Secret"), QStringLiteral("05/13/1985"), true);
    open(optDay(12, 10));
    EXPECT_EQ(birthdayLines().size(), 2);
    EXPECT_TRUE(birthdayLines().value(1).startsWith("13 May:  Pia Secret"));

    PrivateHiddenInModule[1] = true;
    form->UpdateBirthdayList();
    EXPECT_EQ(birthdayLines(), QStringList({"12 May:  Ann Lee Birthday" + years(51)}));
    EXPECT_EQ(form->BirthdayLB->height(), lineHeight() + 4);

    // Another module's setting does not count.
    PrivateHiddenInModule[1] = false;
    PrivateHiddenInModule[4] = true;
    form->UpdateBirthdayList();
    EXPECT_EQ(birthdayLines().size(), 2);
}

TEST_F(OptionsTest, DoubleClickOpensTheContactAndTheTableViewHidesTheLine)
{
    storeBirthday(QStringLiteral("Ann Lee"), QStringLiteral("05/12/1980"));
    const qint64 cleo = storeBirthday(QStringLiteral("Cleo Day"), QStringLiteral("05/13/1990"));
    QList<std::tuple<int, qint64, QString>> selected;
    MainWindowServices().SelectRecord = [&](int Mode, qint64 ID, const QString &Params) {
        selected.push_back({Mode, ID, Params});
    };
    open(optDay(12, 10));
    ASSERT_EQ(form->BirthdayLB->count(), 2);

    // No line chosen: nothing opens.
    form->BirthdayLB->setCurrentRow(-1);
    form->BirthdayLBDblClick();
    EXPECT_TRUE(selected.isEmpty());

    const QRect second = form->BirthdayLB->visualItemRect(form->BirthdayLB->item(1));
    // The first click of the two, then the second that arrives as the double click.
    QTest::mouseClick(form->BirthdayLB->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(selected.isEmpty()) << "one click opens nothing";
    QTest::mouseDClick(form->BirthdayLB->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0], std::make_tuple(4, cleo, QString()));

    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    EXPECT_FALSE(form->BirthdayLB->isVisible());
    EXPECT_EQ(form->BirthdayLB->count(), 0);
    form->SwitchViewMode(TTasksForm::vmWeek);
    waitIdle();
    EXPECT_TRUE(form->BirthdayLB->isVisible());
    EXPECT_EQ(form->BirthdayLB->count(), 2);
}

TEST_F(OptionsTest, AllDayOrderSwitchesBetweenTheManualOrderAndTheAutomaticOne)
{
    Settings::Tasks.AllDaySort = false;
    const TDateTime day = optDay(12);
    const struct
    {
        const char *Title;
        int Index;
    } events[] = {{"Alpha", 2}, {"Bravo", 0}, {"Charlie", 1}};
    for (const auto &e : events) {
        const qint64 id = storeEvent(e.Title, day, day + 1, true);
        editEvent(id, nullptr, [&e](TTask &T) { T.SetIndex(e.Index); });
    }
    open(day + 10.0 / 24);
    ASSERT_GT(form->DayViewDP->DayItemListCount(), 0);
    const auto bandTitles = [this] {
        QStringList titles;
        TSPDisplayItems *band = form->DayViewDP->DayItemLists(0);
        for (int i = 0; i < band->Count(); ++i)
            titles << band->Items(i)->Item()->Title();
        return titles;
    };
    const auto forcedOrders = [this] {
        QMap<QString, int> orders;
        for (int i = 0; i < form->TasksSource->Count(); ++i)
            orders.insert(form->TasksSource->Items(i)->Title(), form->TasksSource->Items(i)->ForcedOrder);
        return orders;
    };
    const QMap<QString, int> manual{{"Alpha", 2}, {"Bravo", 0}, {"Charlie", 1}};
    EXPECT_EQ(bandTitles(), QStringList({"Bravo", "Charlie", "Alpha"}));
    EXPECT_FALSE(form->AllDaySortMI->isChecked());

    form->AllDaySortMI->trigger();
    EXPECT_TRUE(Settings::Tasks.AllDaySort);
    EXPECT_TRUE(form->AllDaySortMI->isChecked());
    EXPECT_EQ(forcedOrders(), (QMap<QString, int>{{"Alpha", 0}, {"Bravo", 0}, {"Charlie", 0}}));
    EXPECT_EQ(bandTitles(), QStringList({"Alpha", "Bravo", "Charlie"})) << "the planner laid them out again";

    form->AllDaySortMI->trigger();
    EXPECT_FALSE(Settings::Tasks.AllDaySort);
    EXPECT_FALSE(form->AllDaySortMI->isChecked());
    EXPECT_EQ(forcedOrders(), manual);
    EXPECT_EQ(bandTitles(), QStringList({"Bravo", "Charlie", "Alpha"}));
}

TEST_F(OptionsTest, AutoScaleFitsTheDayPlannersRowsFromEitherMenu)
{
    Settings::Tasks.AutoScale = false;
    open(optDay(12, 10));
    TSPDayPlanner *planner = form->DayViewDP;
    ASSERT_FALSE(planner->AutoSizeRows());
    ASSERT_GT(planner->TotalRowsHeight(), planner->ContentRect.height()) << "the rows need scrolling";

    struct Step
    {
        QAction *Entry;
        bool Scaled;
    };
    const Step steps[] = {{form->AutoScaleMMI, true}, {form->AutoScaleMI, false}, {form->AutoScaleMI, true}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.Entry->objectName().toStdString());
        s.Entry->trigger();
        EXPECT_EQ(Settings::Tasks.AutoScale, s.Scaled);
        EXPECT_EQ(planner->AutoSizeRows(), s.Scaled);
        EXPECT_EQ(form->AutoScaleMI->isChecked(), s.Scaled);
        EXPECT_EQ(form->AutoScaleMMI->isChecked(), s.Scaled);
        if (s.Scaled)
            EXPECT_EQ(planner->TotalRowsHeight(), planner->ContentRect.height());
        else
            EXPECT_GT(planner->TotalRowsHeight(), planner->ContentRect.height());
    }
}

TEST_F(OptionsTest, QuickAddRowAndGroupingToggleInTheTableOnly)
{
    Settings::Tasks.FilterType = 0; // all dates
    Settings::Tasks.QuickAdd = true;
    Settings::Tasks.InGroups = true;
    Settings::Tasks.CollapsedSections = 0;
    const TDateTime day = today();
    storeEvent(QStringLiteral("Standup"), day + 9.0 / 24, day + 10.0 / 24);
    const qint64 later = storeEvent(QStringLiteral("Dentist"), day + 1 + 9.0 / 24, day + 1 + 10.0 / 24);
    open(day);

    // Outside the table neither can change.
    EXPECT_FALSE(form->QuickAddBar->isEnabled());
    EXPECT_FALSE(form->InGroups->isEnabled());
    form->QuickAddBar->trigger();
    form->InGroups->trigger();
    EXPECT_TRUE(Settings::Tasks.QuickAdd);
    EXPECT_TRUE(Settings::Tasks.InGroups);

    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    ASSERT_TRUE(form->QuickAddBar->isEnabled());
    ASSERT_TRUE(form->InGroups->isEnabled());
    EXPECT_TRUE(form->QuickAddBar->isChecked());
    EXPECT_TRUE(form->InGroups->isChecked());
    EXPECT_TRUE(form->TasksAddNewVT->isVisible());

    form->QuickAddBar->trigger();
    EXPECT_FALSE(Settings::Tasks.QuickAdd);
    EXPECT_FALSE(form->QuickAddBar->isChecked());
    EXPECT_FALSE(form->TasksAddNewVT->isVisible());
    form->QuickAddBar->trigger();
    EXPECT_TRUE(form->TasksAddNewVT->isVisible());

    const auto sectionRows = [this] {
        int sections = 0;
        const TTreeNode *root = form->TasksModel->root();
        for (int i = 0; i < root->childCount(); ++i)
            sections += CalendarView::SectionKindOfRow(root->child(i)->kind) >= 0;
        return sections;
    };
    ASSERT_EQ(sectionRows(), 2);
    form->SelectRecord(later, QString());
    ASSERT_EQ(form->GetSelection(false), QString::number(later));

    form->InGroups->trigger();
    EXPECT_FALSE(Settings::Tasks.InGroups);
    EXPECT_FALSE(form->InGroups->isChecked());
    EXPECT_EQ(sectionRows(), 0);
    EXPECT_EQ(form->GetSelection(false), QString::number(later)) << "the selection stays";
    form->InGroups->trigger();
    EXPECT_EQ(sectionRows(), 2);
    EXPECT_EQ(form->GetSelection(false), QString::number(later));
}

TEST_F(OptionsTest, ViewMenuOffersTheOptionsAndTheLayoutSubmenuFollowsTheView)
{
    open(optDay(12, 10));
    const QVariant group = form->ViewMenu->menuAction()->property("groupIndex");
    const QList<QAction *> view = form->ViewMenu->actions();
    for (QAction *entry : {form->AutoScaleMMI, form->SplitModeMI->menuAction(), form->ToDoGridLinesMI,
                           form->ToDoAlternateLinesMI}) {
        SCOPED_TRACE(entry->objectName().toStdString());
        EXPECT_TRUE(view.contains(entry));
        EXPECT_EQ(entry->property("groupIndex"), group) << "the main window merges it";
        EXPECT_FALSE(entry->text().isEmpty());
    }
    const QList<QAction *> layout = form->SplitModeMI->actions();
    EXPECT_EQ(layout, QList<QAction *>({form->InGroups, form->PreviewSMI->menuAction(), form->QuickAddBar,
                                        form->TimeScaleSMI->menuAction()}));

    struct Case
    {
        int Mode;
        bool TimeScale, Table;
    };
    const Case cases[] = {{TTasksForm::vmDay, true, false},    {TTasksForm::vmWeek, true, false},
                          {TTasksForm::vmMonth, false, false}, {TTasksForm::vmWeekAgenda, false, false},
                          {TTasksForm::vmTable, false, true},  {TTasksForm::vmYear, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Mode);
        form->SwitchViewMode(c.Mode);
        waitIdle();
        emit form->SplitModeMI->aboutToShow();
        EXPECT_EQ(form->TimeScaleSMI->menuAction()->isEnabled(), c.TimeScale);
        EXPECT_EQ(form->InGroups->isEnabled(), c.Table);
        EXPECT_EQ(form->QuickAddBar->isEnabled(), c.Table);
    }

    // The time-scale submenu ticks the day planner's scale and sets another.
    form->SwitchViewMode(TTasksForm::vmWeek);
    waitIdle();
    form->DayViewDP->SetTimeScale(ts20Minutes);
    emit form->TimeScaleSMI->aboutToShow();
    const QList<QAction *> scales = form->TimeScaleSMI->actions();
    ASSERT_EQ(scales.size(), 5);
    QList<bool> ticked;
    for (QAction *entry : scales)
        ticked << entry->isChecked();
    EXPECT_EQ(ticked, QList<bool>({false, true, false, false, false})) << "20 minutes shows as 30";
    scales[2]->trigger();
    EXPECT_EQ(form->DayViewDP->TimeScale(), ts15Minutes);
    EXPECT_EQ(scales[2]->text(), LangText(821));
}

TEST_F(OptionsTest, SideBarToDoPaneLinesShowOnlyWithThePaneAndRefreshIt)
{
    Settings::Options.TasksToDosShowGridLines = false;
    Settings::Options.TasksToDosShowAlternateLines = true;
    open(optDay(12, 10));
    emit form->ViewMenu->aboutToShow();
    EXPECT_FALSE(form->ToDoGridLinesMI->isVisible()) << "no service";
    EXPECT_FALSE(form->ToDoAlternateLinesMI->isVisible());

    OptionsSidePane pane;
    TSyncForm *shown = nullptr;
    CalendarServices().SideBarPane = [&shown] { return shown; };
    emit form->ViewMenu->aboutToShow();
    EXPECT_FALSE(form->ToDoGridLinesMI->isVisible()) << "the main window has no pane now";
    form->ToDoGridLinesMI->trigger();
    EXPECT_TRUE(Settings::Options.TasksToDosShowGridLines) << "the setting still turns";
    Settings::Options.TasksToDosShowGridLines = false;

    shown = &pane;
    emit form->ViewMenu->aboutToShow();
    ASSERT_TRUE(form->ToDoGridLinesMI->isVisible());
    ASSERT_TRUE(form->ToDoAlternateLinesMI->isVisible());
    EXPECT_FALSE(form->ToDoGridLinesMI->isChecked());
    EXPECT_TRUE(form->ToDoAlternateLinesMI->isChecked());

    form->ToDoGridLinesMI->trigger();
    EXPECT_TRUE(Settings::Options.TasksToDosShowGridLines);
    EXPECT_TRUE(form->ToDoGridLinesMI->isChecked());
    EXPECT_EQ(pane.Updates, 1);
    form->ToDoAlternateLinesMI->trigger();
    EXPECT_FALSE(Settings::Options.TasksToDosShowAlternateLines);
    EXPECT_FALSE(form->ToDoAlternateLinesMI->isChecked());
    EXPECT_EQ(pane.Updates, 2);

    // Merged as the main window does it, the entries follow the opening of the menu that holds
    // them; while another module is active (the main window hid them) they stay hidden.
    QMenu host;
    for (QAction *entry : form->ViewMenu->actions()) {
        form->ViewMenu->removeAction(entry);
        host.addAction(entry);
    }
    form->RebuildView(true, false, QString(), false);
    shown = nullptr;
    emit host.aboutToShow();
    EXPECT_FALSE(form->ToDoGridLinesMI->isVisible());
    shown = &pane;
    emit host.aboutToShow();
    EXPECT_TRUE(form->ToDoGridLinesMI->isVisible());
    EXPECT_TRUE(form->ToDoAlternateLinesMI->isVisible());
    for (QAction *entry : host.actions())
        entry->setVisible(false);
    emit host.aboutToShow();
    EXPECT_FALSE(form->ToDoGridLinesMI->isVisible());
    EXPECT_FALSE(form->ToDoAlternateLinesMI->isVisible());
}

class OptionsScreenshotTest : public OptionsTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        OptionsTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(OptionsScreenshotTest, BirthdaysUnderTheDayView)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    storeBirthday(QStringLiteral("Ann Lee"), QStringLiteral("05/12/1980"));
    storeBirthday(QStringLiteral("Bob Ray"), QStringLiteral("05/12"));
    storeBirthday(QStringLiteral("Cleo Day"), QStringLiteral("05/13/1990"));
    storeBirthday(QStringLiteral("Dan Far"), QStringLiteral("05/14/1975"));
    storeEvent(QStringLiteral("Team meeting"), optDay(12, 9), optDay(12, 10));
    storeEvent(QStringLiteral("Lunch with Ann"), optDay(12, 12), optDay(12, 13));
    open(optDay(12, 10), 1100, 700);
    ASSERT_EQ(form->BirthdayLB->count(), 4);
    ASSERT_TRUE(form->BirthdayLB->isVisible());
    form->repaint();
    qrvltest::saveScreenshot(
        form.get(),
        QStringLiteral("calendar_window_birthdays%1").arg(dark ? QStringLiteral("_dark") : QString()));
}

INSTANTIATE_TEST_SUITE_P(Looks, OptionsScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
