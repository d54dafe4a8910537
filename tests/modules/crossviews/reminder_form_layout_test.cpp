// The reminders window's layout as the user leaves it: the pin, the show button's mode and the
// window's rectangle through the settings file, and the list's sort and columns through the stored
// views, each seen again in a window made afresh.

#include "tests/modules/crossviews/reminder_form_fixture.h"

#include "app/core/ini_file.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "tests/common/test_support.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

namespace {

TDateTime remLayoutNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// The first line of each row's subject, top to bottom.
QStringList remLayoutSubjects(const TReminderForm &Form)
{
    QStringList subjects;
    for (int i = 0; i < Form.RemindersVT->topLevelItemCount(); ++i)
        subjects << Form.RemindersVT->topLevelItem(i)->text(2).section(QLatin1Char('\n'), 0, 0);
    return subjects;
}

void remLayoutClickHeader(TReminderForm &Form, int Column, Qt::KeyboardModifiers Modifiers)
{
    QHeaderView *header = Form.RemindersVT->header();
    const QPoint at(header->sectionViewportPosition(Column) + header->sectionSize(Column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Modifiers, at);
}

// The header column captioned with a field's name; -1 for none.
int remLayoutColumn(const TReminderForm &Form, const QString &Name)
{
    for (int column = 0; column < Form.RemindersVT->columnCount(); ++column)
        if (Form.RemindersVT->headerItem()->text(column) == Name.toUpper())
            return column;
    return -1;
}

// The sort fields the database holds for a view.
QStringList remLayoutStoredSort(TDB *DB, int idView)
{
    RemSched::TReminderView view(DB, idView);
    view.Load(0);
    return view.SortFields();
}

class ReminderFormLayoutTest : public ReminderFormTest
{
protected:
    // Three active reminders: two subjects that differ only in case, so a subject sort leaves them
    // to the start time.
    void startThree()
    {
        const TDateTime now = remLayoutNow();
        addEvent(1, QStringLiteral("Bravo"), now + 3.0 / 24, now + 3.5 / 24, now - 0.1);
        addEvent(2, QStringLiteral("alpha"), now + 2.0 / 24, now + 2.5 / 24, now - 0.1);
        addEvent(3, QStringLiteral("bravo"), now + 1.0 / 24, now + 1.5 / 24, now - 0.1);
        RemSched::ReminderScheduler().StartReminders();
        RemSched::ReminderScheduler().ResumeReminderTimer();
        ASSERT_NE(ReminderForm(), nullptr);
        ASSERT_TRUE(ReminderForm()->isVisible());
        ASSERT_EQ(ReminderForm()->RemindersVT->topLevelItemCount(), 3);
    }
};

TEST_F(ReminderFormLayoutTest, PinShowModeAndPlaceComeBackFromTheSettingsFile)
{
    QTemporaryDir folder;
    const QStringList savedFolders = {DataFolder, DatabaseFolder, TempFolder, IniFileName};
    DataFolder = folder.path() + QStringLiteral("/Quorvantelix Mail/");
    DatabaseFolder = DataFolder;
    TempFolder = folder.path() + QStringLiteral("/tmp/");
    QDir().mkpath(DataFolder);
    QDir().mkpath(TempFolder);
    IniFileName = DataFolder + QStringLiteral("QRVL.ini");
    LanguageSearchFolder = qrvltest::sourceDir() + QStringLiteral("/resources/languages");
    struct TRestore
    {
        QStringList folders;
        ~TRestore()
        {
            DataFolder = folders[0];
            DatabaseFolder = folders[1];
            TempFolder = folders[2];
            IniFileName = folders[3];
        }
    } restore{savedFolders};
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    ReminderServices().EditItem = [](qint64) {};
    EXPECT_FALSE(Settings::Options.RemAlwaysOnTop);
    EXPECT_FALSE(Settings::Options.RemShowItemMode);
    // A first start: 615 x 280 in the middle of the screen.
    EXPECT_EQ(Settings::MainForm.Reminder.size(), QSize(615, 280));

    ASSERT_NO_FATAL_FAILURE(startThree());
    TReminderForm &form = *ReminderForm();
    // The window's minimum width wins over the first width.
    EXPECT_EQ(form.size(), QSize(form.minimumWidth(), 280));
    EXPECT_FALSE(form.PinBtn->isChecked());
    QTest::mouseClick(form.PinBtn, Qt::LeftButton);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    form.ShowBtn->menu()->actions().front()->trigger();
    EXPECT_EQ(form.ShowBtn->text(), LangText(846));
    form.setGeometry(40, 50, 700, 300);
    const QRect kept = form.geometry();
    form.hide();
    EXPECT_EQ(Settings::MainForm.Reminder, kept);
    EXPECT_FALSE(Settings::MainForm.ReminderMaximized);
    WriteSettings();

    IniFile ini;
    ini.load(IniFileName);
    const QString section = LayoutSectionName();
    EXPECT_TRUE(section.startsWith(QStringLiteral("MainForm ")));
    EXPECT_EQ(ini.value(section, QStringLiteral("ReminderLeft")), QString::number(kept.left()));
    EXPECT_EQ(ini.value(section, QStringLiteral("ReminderTop")), QString::number(kept.top()));
    EXPECT_EQ(ini.value(section, QStringLiteral("ReminderWidth")), QString::number(kept.width()));
    EXPECT_EQ(ini.value(section, QStringLiteral("ReminderHeight")), QString::number(kept.height()));
    EXPECT_EQ(ini.value(QStringLiteral("Options"), QStringLiteral("RemAlwaysOnTop")), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("Options"), QStringLiteral("RemShowItemMode")), QStringLiteral("1"));

    // The program starts again: everything from the file.
    ResetSettings();
    ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
    {
        TReminderForm second(RemSched::ReminderScheduler());
        EXPECT_TRUE(second.PinBtn->isChecked());
        EXPECT_EQ(second.ShowBtn->text(), LangText(846));
        second.PopUpReminders(false, false);
        EXPECT_TRUE(second.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(second.geometry(), kept);
        // Left maximised, it opens maximised, and its normal rectangle stays the one it had.
        second.showMaximized();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return second.isMaximized(); }));
        second.hide();
        EXPECT_TRUE(Settings::MainForm.ReminderMaximized);
        EXPECT_EQ(Settings::MainForm.Reminder, kept);
    }
    TReminderForm third(RemSched::ReminderScheduler());
    third.PopUpReminders(false, false);
    EXPECT_TRUE(third.isMaximized());
    third.hide();
}

TEST_F(ReminderFormLayoutTest, HeaderClicksSortTheRowsAndTheViewKeepsTheSort)
{
    ASSERT_NO_FATAL_FAILURE(startThree());
    TReminderForm &form = *ReminderForm();
    // Without a sort field the start time orders the rows.
    ASSERT_EQ(remLayoutSubjects(form), (QStringList{"bravo", "alpha", "Bravo"}));
    struct TClick
    {
        int column;
        Qt::KeyboardModifiers modifiers;
        QStringList sort;
        QStringList rows;
        int indicator; // the primary sort field's column
    };
    // Columns of the active view: 0 kind, 1 period, 2 subject, 3 due (start time).
    const std::vector<TClick> clicks = {
        {2, Qt::NoModifier, {"1103"}, {"alpha", "bravo", "Bravo"}, 2},
        {2, Qt::NoModifier, {"-1103"}, {"bravo", "Bravo", "alpha"}, 2},
        {3, Qt::ControlModifier, {"-1103", "1105"}, {"bravo", "Bravo", "alpha"}, 2},
        {3, Qt::ControlModifier, {"-1103", "-1105"}, {"Bravo", "bravo", "alpha"}, 2},
        {3, Qt::NoModifier, {"1105"}, {"bravo", "alpha", "Bravo"}, 3},
        {3, Qt::NoModifier, {"-1105"}, {"Bravo", "alpha", "bravo"}, 3},
    };
    for (const TClick &click : clicks) {
        SCOPED_TRACE(click.sort.join(QLatin1Char(',')).toStdString());
        const QString focused = form.RemindersVT->currentItem()->text(2);
        remLayoutClickHeader(form, click.column, click.modifiers);
        EXPECT_EQ(form.CurrentView()->SortFields(), click.sort);
        EXPECT_EQ(remLayoutStoredSort(db.get(), RemSched::ActiveRemindersViewID), click.sort);
        EXPECT_EQ(remLayoutSubjects(form), click.rows);
        EXPECT_EQ(form.RemindersVT->header()->sortIndicatorSection(), click.indicator);
        // Sorting keeps the row the user was on.
        ASSERT_NE(form.RemindersVT->currentItem(), nullptr);
        EXPECT_EQ(form.RemindersVT->currentItem()->text(2), focused);
    }
    // The snoozed tab's view kept its own (empty) sort.
    EXPECT_TRUE(remLayoutStoredSort(db.get(), RemSched::SnoozedRemindersViewID).isEmpty());
    // A window made afresh reads the sort back and orders its rows so.
    TReminderForm second(RemSched::ReminderScheduler());
    second.FillReminderRows(0);
    EXPECT_EQ(remLayoutSubjects(second), clicks.back().rows);
    EXPECT_EQ(second.RemindersVT->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(ReminderFormLayoutTest, ColumnsHiddenMovedOrSizedStayInANewWindow)
{
    ASSERT_NO_FATAL_FAILURE(startThree());
    TReminderForm &form = *ReminderForm();
    QHeaderView *header = form.RemindersVT->header();
    ASSERT_FALSE(header->isSectionHidden(1));

    // The header's menu lists the view's columns, ticked while shown; the period is unticked.
    header->customContextMenuRequested(QPoint(10, header->height() / 2));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form.FieldsPM->isVisible(); }));
    QAction *period = nullptr;
    int ticked = 0;
    for (QAction *action : form.FieldsPM->actions()) {
        ticked += action->isChecked();
        if (action->text() == LangTextPart(848, 0))
            period = action;
    }
    EXPECT_EQ(ticked, 4);
    ASSERT_NE(period, nullptr);
    ASSERT_TRUE(period->isChecked());
    form.FieldsPM->hide();
    period->trigger();
    EXPECT_TRUE(header->isSectionHidden(1));
    // The due column to the front and wider.
    header->moveSection(header->visualIndex(3), 0);
    header->resizeSection(3, 173);
    form.hide();

    struct TCase
    {
        bool snoozed;
        int columns;
        bool periodHidden;
        int dueVisual;
        int dueWidth;
    };
    // The snoozed tab's view is a view of its own: its period stays and its due column is last.
    const std::vector<TCase> cases = {
        {false, 4, true, 0, 173},
        {true, 5, false, 4, 140},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.snoozed);
        TReminderForm second(RemSched::ReminderScheduler());
        second.SetSnoozedTab(c.snoozed);
        QHeaderView *h = second.RemindersVT->header();
        ASSERT_EQ(h->count(), c.columns);
        const int period = remLayoutColumn(second, LangTextPart(848, 0));
        const int due = remLayoutColumn(second, LangTextPart(848, 3));
        ASSERT_GE(period, 0);
        ASSERT_GE(due, 0);
        EXPECT_EQ(h->isSectionHidden(period), c.periodHidden);
        int hidden = 0;
        for (int column = 0; column < h->count(); ++column)
            hidden += h->isSectionHidden(column);
        EXPECT_EQ(hidden, c.periodHidden ? 1 : 0);
        EXPECT_EQ(h->visualIndex(due), c.dueVisual);
        EXPECT_EQ(h->sectionSize(due), c.dueWidth);
    }

    // Ticked again, the period comes back in the stored view too.
    form.show();
    form.FieldsPMPopup();
    for (QAction *action : form.FieldsPM->actions())
        if (action->text() == LangTextPart(848, 0)) {
            EXPECT_FALSE(action->isChecked());
            action->trigger();
        }
    EXPECT_FALSE(header->isSectionHidden(1));
    TReminderForm third(RemSched::ReminderScheduler());
    const int periodColumn = remLayoutColumn(third, LangTextPart(848, 0));
    ASSERT_GE(periodColumn, 0);
    EXPECT_FALSE(third.RemindersVT->header()->isSectionHidden(periodColumn));
}

TEST_F(ReminderFormLayoutTest, AReminderThatCallsTheActiveTabBackLeavesTheSnoozedColumnsStored)
{
    ASSERT_NO_FATAL_FAILURE(startThree());
    TReminderForm &form = *ReminderForm();
    form.RemindersVT->clearSelection();
    form.RemindersVT->topLevelItem(0)->setSelected(true);
    form.SnoozeSelected(45.0 / 1440);
    ASSERT_TRUE(form.isVisible());
    form.SetSnoozedTab(true);
    ASSERT_EQ(form.RemindersVT->topLevelItemCount(), 1);
    const int showTime = remLayoutColumn(form, LangTextPart(848, 2));
    ASSERT_GE(showTime, 0);
    form.RemindersVT->header()->resizeSection(showTime, 151);

    // The snoozed one falls due again while its tab shows: the window turns to the active tab.
    RemSched::TReminder *snoozed = nullptr;
    for (const auto &r : RemSched::ReminderScheduler().ReminderList())
        if (r->Pending)
            snoozed = r.get();
    ASSERT_NE(snoozed, nullptr);
    snoozed->ShowTime = remLayoutNow() - 1.0 / qrvl::MinutesPerDay;
    form.PresentReminder(*snoozed, false);
    EXPECT_FALSE(form.SnoozedTabShowing());
    EXPECT_EQ(form.RemindersVT->topLevelItemCount(), 3);

    TReminderForm second(RemSched::ReminderScheduler());
    second.SetSnoozedTab(true);
    const int stored = remLayoutColumn(second, LangTextPart(848, 2));
    ASSERT_GE(stored, 0);
    EXPECT_EQ(second.RemindersVT->header()->sectionSize(stored), 151);
}

} // namespace
