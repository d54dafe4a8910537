// The print dialogs: the events dialog's ranges by style and its hours, the organiser layout, the
// contacts' printed fields kept in a real database, and printing to a PDF through the dialogs as a
// user does (with the file question answered or cancelled), read back with poppler's tools.

#include "reports/dialogs/print_dialogs.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "exchange/importexport/dialogs/select_dialogs.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "items/views/view.h"
#include "reports/dialogs/print_target.h"
#include "reports/engine/report.h"
#include "reports/reports_dm.h"
#include "tests/common/modal_drive.h"
#include "tests/common/screenshot.h"
#include "tests/items/fresh_database.h"
#include "tests/reports/engine/pdf_words.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// Midnight at the start of the given day. Month comes first, so day(6, 10) is 10 June, in 2026
// unless a year is given.
TDateTime day(int Month, int Day, int Year = 2026)
{
    return qrvl::EncodeDate(Year, Month, Day);
}

// Runs Step once on the first visible modal window of type T while the caller's command runs.
template <class T> std::unique_ptr<QTimer> answerModal(std::function<void(T &)> Step, bool *Ran = nullptr)
{
    // The caller owns the timer and has to keep it in a variable while the modal window is open:
    // destroying it stops the polling, and the window would then wait for an answer that does not
    // come.
    auto timer = std::make_unique<QTimer>();
    // Shared, because the connected function keeps a copy of its captures and has to remember
    // between ticks that it has run.
    auto done = std::make_shared<bool>(false);
    QObject::connect(timer.get(), &QTimer::timeout, [Step, done, Ran] {
        // The active modal window may be of another type or not yet shown; the tick then does
        // nothing and the next one looks again.
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (*done || !window || !window->isVisible())
            return;
        *done = true;
        // Both flags are set before Step runs. Step may open a window of its own, whose event loop
        // keeps this timer ticking, and a flag set afterwards would let Step start a second time.
        if (Ran)
            *Ran = true;
        Step(*window);
    });
    timer->start(5);
    return timer;
}

// The save question of print to file, answered with Path (empty: cancelled).
std::unique_ptr<QTimer> answerFileDialog(const QString &Path, bool *Asked)
{
    return answerModal<QFileDialog>(
        [Path](QFileDialog &Dialog) {
            // An empty path stands for the user's Cancel, so a test cannot use it to mean a file
            // without a name.
            if (Path.isEmpty()) {
                Dialog.reject();
                return;
            }
            Dialog.selectFile(Path);
            // accept is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own accept still runs.
            static_cast<QDialog &>(Dialog).accept();
        },
        Asked);
}

class PrintDialogsTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(fresh);
        // The user's parameter row, as opening a database makes it.
        fresh->ExecWriteSQL(1, QStringLiteral("insert into ParamView (ViewMode,ToDosViewMode) values(0,1)"),
                            false);
        // The copies have to be taken before the first assignment below, or TearDown would put
        // back the test's values.
        m_tasks = Settings::Tasks;
        m_contacts = Settings::Contacts;
        m_today = Settings::Today;
        m_pageSetup = Settings::PageSetup;
        m_firstDay = DisplayFormats.FirstDay;
        m_locale = QLocale();
        // A fixed locale keeps texts that depend on it the same on each computer.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        DisplayFormats.FirstDay = 0;
        Settings::PageSetup.PaperSize = 9;
        Settings::PageSetup.PageOrientation = 0;
        Settings::PageSetup.LeftMargin = Settings::PageSetup.RightMargin = 1000;
        Settings::PageSetup.TopMargin = Settings::PageSetup.BottomMargin = 1000;
        Settings::Tasks.MonthViewWeeks = 6;
        Settings::Tasks.YearViewMonths = 12;
        Settings::Tasks.PrintSelected = false;
        Settings::Tasks.ShowOnlyWorkDays = false;
        Settings::Tasks.WorkDays = 31;
        m_dm = std::make_unique<TReportsDM>();
        // The print commands find the report module through this global pointer, while m_dm keeps
        // the ownership.
        ReportsDM = m_dm.get();
        // The printer outlives a test and keeps its output file, so a name left by an earlier
        // print is cleared here and again in TearDown.
        CurrentPrinter().setOutputFileName(QString());
    }
    void TearDown() override
    {
        // The global pointer is cleared before the object goes, so it does not point at a
        // destroyed module in between.
        ReportsDM = nullptr;
        m_dm.reset();
        Settings::Tasks = m_tasks;
        Settings::Contacts = m_contacts;
        Settings::Today = m_today;
        Settings::PageSetup = m_pageSetup;
        DisplayFormats.FirstDay = m_firstDay;
        QLocale::setDefault(m_locale);
        CurrentPrinter().setOutputFileName(QString());
        FreshDatabaseTest::TearDown();
    }
    // Stores events without a calendar; their ids in order.
    QStringList storeEvents(const QStringList &Titles, TDateTime Start)
    {
        TTaskList list(fresh.get(), false);
        std::vector<TTask *> made;
        for (int i = 0; i < Titles.size(); ++i) {
            TTask *task = list.AddNew();
            task->SetTitle(Titles[i]);
            // A TDateTime counts in days, so 10.0 / 24 is ten hours.
            task->SetStartTime(Start + i + 10.0 / 24);
            task->SetEndTime(Start + i + 11.0 / 24);
            made.push_back(task);
        }
        // The tasks in made are used again below, so list has to stay alive until their ids are
        // read.
        list.Store(false);
        QStringList ids;
        for (TTask *task : made)
            ids << QString::number(task->idItem());
        return ids;
    }
    // All words of the file joined by single spaces. It suits searches for one word; the words of
    // a longer phrase may be separated by the page's layout.
    static QString pdfText(const QString &Pdf)
    {
        QStringList words;
        for (const qrvltest::PdfWord &word : qrvltest::pdfWords(Pdf))
            words << word.text;
        return words.join(u' ');
    }

    Settings::TTasksSection m_tasks;
    Settings::TContactsSection m_contacts;
    Settings::TTodaySection m_today;
    Settings::TPageSetupSection m_pageSetup;
    int m_firstDay = 0;
    QLocale m_locale;
    std::unique_ptr<TReportsDM> m_dm;
};

} // namespace

TEST(EventsPrintRange, EachStyleShowsItsRangeFromTheOpeningDates)
{
    // A plain test has no fixture to restore this, so it is put back by hand at the end.
    const int firstDay = DisplayFormats.FirstDay;
    DisplayFormats.FirstDay = 0; // weeks from Monday
    // from and to are the dates the dialog opens with, monthWeeks the weeks of the month view, and
    // wantFrom and wantTo the first and last day expected.
    struct Case
    {
        const char *name;
        TEventsStyle style;
        TDateTime from, to;
        int monthWeeks;
        TDateTime wantFrom, wantTo;
    };
    // 10 June 2026 is a Wednesday.
    const Case cases[] = {
        {"daily", TEventsStyle::Daily, day(6, 10), day(6, 17), 6, day(6, 10), day(6, 10)},
        {"weekly: Monday to the Sunday after the second Monday", TEventsStyle::Weekly, day(6, 10), day(6, 17),
         6, day(6, 8), day(6, 21)},
        {"week agenda", TEventsStyle::WeeklyAgenda, day(6, 10), day(6, 17), 6, day(6, 8), day(6, 21)},
        {"six weeks holding a 1st: the whole month", TEventsStyle::Monthly, day(6, 1), day(6, 30), 6,
         day(6, 1), day(6, 30)},
        {"four weeks: whole blocks from the opening date", TEventsStyle::Monthly, day(6, 10), day(6, 17), 4,
         day(6, 8), day(7, 7)},
        {"four weeks over two blocks", TEventsStyle::Monthly, day(6, 10), day(7, 9), 4, day(6, 8), day(8, 4)},
        {"yearly: twelve months from the 1st", TEventsStyle::Yearly, day(6, 10), day(6, 17), 6, day(6, 1),
         day(5, 31, 2027)},
    };
    // Weekly runs from the Monday of 10 June, the 8th, to the Sunday of 17 June, the 21st. With
    // four weeks the start also goes back to Monday the 8th, but the end counts blocks of 28 days
    // from the opening date: 10 June plus 27 days is 7 July. From 10 June to 9 July is 30 days,
    // which needs two blocks, so the end is 10 June plus 55 days, 4 August.
    for (const Case &c : cases) {
        // The empty range stands for the pickers' dates and the two false values say that the user
        // has edited neither of them, so both ends are computed. 12 is the number of months a
        // yearly print covers.
        const TEventsRange got = EventsStyleRange(c.style, c.from, c.to, {}, false, false, c.monthWeeks, 12);
        // Compared by day, so a time of day in the result makes no difference.
        EXPECT_EQ(qrvl::DateOf(got.From), qrvl::DateOf(c.wantFrom)) << c.name;
        EXPECT_EQ(qrvl::DateOf(got.To), qrvl::DateOf(c.wantTo)) << c.name;
    }
    // The table keeps what the pickers show; an edited date stays while the other follows.
    const TEventsRange shown{day(6, 12), day(6, 14)};
    // The opening dates are 10 and 17 June, but the result has to be the 12th to the 14th as
    // shown.
    EXPECT_EQ(EventsStyleRange(TEventsStyle::Table, day(6, 10), day(6, 17), shown, false, false, 6, 12),
              shown);
    // The first flag marks the from date as edited: it stays on the 12th instead of going back to
    // Monday the 8th, while the end is still computed as Sunday the 21st.
    const TEventsRange edited =
        EventsStyleRange(TEventsStyle::Weekly, day(6, 10), day(6, 17), shown, true, false, 6, 12);
    EXPECT_EQ(edited.From, day(6, 12));
    EXPECT_EQ(edited.To, day(6, 21));
    DisplayFormats.FirstDay = firstDay;
}

// Modes 4 and 7 both lead to the table, and the table leads back to 4. Mode 7 is therefore the one
// case here that does not return to itself, which is why the printed mode has a column of its own.
TEST(EventsPrintRange, ViewModesAndStylesMatchBothWays)
{
    const struct
    {
        int viewMode;
        TEventsStyle style;
        int printedMode;
    } cases[] = {{0, TEventsStyle::Daily, 0},          {1, TEventsStyle::Weekly, 1},
                 {2, TEventsStyle::Monthly, 2},        {3, TEventsStyle::Yearly, 3},
                 {10, TEventsStyle::WeeklyAgenda, 10}, {4, TEventsStyle::Table, 4},
                 {7, TEventsStyle::Table, 4}};
    for (const auto &c : cases) {
        EXPECT_EQ(EventsStyleForViewMode(c.viewMode), c.style) << c.viewMode;
        EXPECT_EQ(EventsViewModeForStyle(c.style), c.printedMode) << c.viewMode;
    }
}

// The last hour is the one that ends at the picked time: 18:00 gives 17, because hour 17 runs
// until then. 7:29 rounds to 7 and 7:30 to 8, so their last hours are 6 and 7. Midnight is hour 0
// as a start but 23 as an end. 23:40 rounds to 24, which a start caps at 23 and an end turns into
// 23.
TEST(EventsPrintHours, PickersRoundToTheNearestHourAndMidnightEndsTheDay)
{
    const struct
    {
        QTime time;
        int first, last;
    } cases[] = {{QTime(7, 0), 7, 6},    {QTime(7, 29), 7, 6}, {QTime(7, 30), 8, 7},
                 {QTime(18, 0), 18, 17}, {QTime(0, 0), 0, 23}, {QTime(23, 40), 23, 23}};
    for (const auto &c : cases) {
        EXPECT_EQ(PrnFirstHourOf(c.time), c.first) << c.time.toString().toStdString();
        EXPECT_EQ(PrnLastHourOf(c.time), c.last) << c.time.toString().toStdString();
    }
    // What the settings show comes back unchanged.
    for (int hour : {0, 7, 12, 17, 23}) {
        // Together the two functions must lose nothing, or opening the dialog and pressing OK
        // would move the stored hours a little each time.
        EXPECT_EQ(PrnFirstHourOf(FirstHourTime(hour)), hour);
        EXPECT_EQ(PrnLastHourOf(LastHourTime(hour)), hour);
    }
}

// Without the organiser the layout is 0 whatever is chosen; with it, it is the choice plus one, so
// that 0 stays free for plain pages. Contacts can be printed when at least one of the two kinds is
// wanted.
TEST(PrintDialogLogic, OrganiserLayoutAndContactsPrintable)
{
    EXPECT_EQ(OrganiserLayout(false, 0), 0);
    EXPECT_EQ(OrganiserLayout(false, 1), 0);
    EXPECT_EQ(OrganiserLayout(true, 0), 1);
    EXPECT_EQ(OrganiserLayout(true, 1), 2);
    EXPECT_TRUE(ContactsPrintable(true, false));
    EXPECT_TRUE(ContactsPrintable(false, true));
    EXPECT_FALSE(ContactsPrintable(false, false));
}

TEST_F(PrintDialogsTest, TheEventsDialogOpensOnTheViewsWeeksAndKeepsAnEditedFromDateAcrossStyles)
{
    // View mode 1 selects the weekly style. The opening dates 10 and 17 June are widened to whole
    // weeks, Monday the 8th to Sunday the 21st.
    TPrintTasksDialog dialog(nullptr, 1, day(6, 10), day(6, 17));
    dialog.Prepare();
    EXPECT_TRUE(dialog.WeeklyRB->isChecked());
    EXPECT_EQ(dialog.FromDateDTP->date(), QDate(2026, 6, 8));
    EXPECT_EQ(dialog.ToDateDTP->date(), QDate(2026, 6, 21));
    EXPECT_EQ(dialog.WeeklyRB->text(), LangTextPart(3809, 1));

    // The year is worked out from the opening dates and not from the weeks shown before. The dates
    // the dialog sets itself must not count as edited, or the pickers would have stayed on 8 and
    // 21 June.
    dialog.YearlyRB->click();
    EXPECT_EQ(dialog.FromDateDTP->date(), QDate(2026, 6, 1));
    EXPECT_EQ(dialog.ToDateDTP->date(), QDate(2027, 5, 31));

    dialog.FromDateDTP->setDate(QDate(2026, 6, 9)); // the user's own date
    // Daily would start on the 10th; the edited 9th stays and the end goes to the opening date.
    dialog.DailyRB->click();
    EXPECT_EQ(dialog.FromDateDTP->date(), QDate(2026, 6, 9));
    EXPECT_EQ(dialog.ToDateDTP->date(), QDate(2026, 6, 10));
    dialog.WeeklyRB->click();
    EXPECT_EQ(dialog.FromDateDTP->date(), QDate(2026, 6, 9)) << "kept across a second style click";
    EXPECT_EQ(dialog.ToDateDTP->date(), QDate(2026, 6, 21));
    // The to date may not go before the from date, so its lower limit follows the edited date.
    EXPECT_EQ(dialog.ToDateDTP->minimumDate(), QDate(2026, 6, 9));
}

TEST_F(PrintDialogsTest, TheEventsDialogStoresItsChoicesAndRoundsTheHours)
{
    Settings::Tasks.PrnFirstHour = 7;
    Settings::Tasks.PrnLastHour = 17;
    Settings::Tasks.PrintBgColor = false;
    Settings::Tasks.PrintDate = false;
    TPrintTasksDialog dialog(nullptr, 0, day(6, 10), day(6, 10));
    dialog.Prepare();
    // The last stored hour, 17, is shown as the time it ends, 18:00.
    EXPECT_EQ(dialog.TimeFromDTP->time(), QTime(7, 0));
    EXPECT_EQ(dialog.TimeToDTP->time(), QTime(18, 0));
    EXPECT_TRUE(dialog.AllCalendarsRB->isChecked());
    // 8:40 rounds up to hour 9, and midnight as the end of the day is stored as hour 23.
    dialog.TimeFromDTP->setTime(QTime(8, 40));
    dialog.TimeToDTP->setTime(QTime(0, 0));
    dialog.SelectedRB->setChecked(true);
    dialog.BGColorsCB->setChecked(true);
    dialog.DatePrintedCB->setChecked(true);
    // The settings take over the dialog's state here, so they are checked after this call; a
    // second dialog then shows that they are read back.
    dialog.StoreSettings();
    EXPECT_EQ(Settings::Tasks.PrnFirstHour, 9);
    EXPECT_EQ(Settings::Tasks.PrnLastHour, 23);
    EXPECT_TRUE(Settings::Tasks.PrintSelected);
    EXPECT_TRUE(Settings::Tasks.PrintBgColor);
    EXPECT_TRUE(Settings::Tasks.PrintDate);

    TPrintTasksDialog again(nullptr, 0, day(6, 10), day(6, 10));
    again.Prepare();
    EXPECT_TRUE(again.SelectedRB->isChecked());
    EXPECT_TRUE(again.DatePrintedCB->isChecked());
    EXPECT_EQ(again.TimeFromDTP->time(), QTime(9, 0));
}

TEST_F(PrintDialogsTest, SelectedEventsPrintToAPdfWhateverTheirCalendar)
{
    // The three events fall on 8, 9 and 10 June, all within the printed range. Harbour can
    // therefore be missing from the file just because its id is not in the selection.
    const QStringList ids = storeEvents(
        {QStringLiteral("Dentist"), QStringLiteral("Harbour"), QStringLiteral("Quarterly")}, day(6, 8));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("events.pdf"));
    bool asked = false;
    const TPrintSource source{fresh.get(), ids[0] + u',' + ids[2], QString(), nullptr};
    // The second function opens the dialog and blocks in it, while the first acts on the open
    // dialog. The result tells whether the dialog appeared at all.
    const bool shown = qrvltest::driveModal<TPrintTasksDialog>(
        [&](TPrintTasksDialog &dialog) {
            dialog.SelectedRB->setChecked(true);
            dialog.FileCB->setChecked(true);
            dialog.TableRB->click();
            // The answer has to be waiting before OK is clicked: the file question opens inside
            // click(), which does not return until the question is closed.
            auto answer = answerFileDialog(pdf, &asked);
            dialog.OKBtn->click();
        },
        [&] { RunPrintEventsDialog(source, 4, day(6, 8), day(6, 14)); });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(asked);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("Dentist"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Quarterly"))) << text.toStdString();
    // Without this check, a print that ignored the selection would pass too.
    EXPECT_FALSE(text.contains(QLatin1String("Harbour"))) << "not selected";
    EXPECT_EQ(CurrentPrinter().outputFileName(), pdf) << "the printer keeps the file for the next print";
    EXPECT_TRUE(Settings::Tasks.PrintSelected);
}

TEST_F(PrintDialogsTest, TheListStylePrintsOnPlainPagesEvenWithTheOrganiserLayout)
{
    const QStringList ids = storeEvents({QStringLiteral("Dentist")}, day(6, 8));
    QTemporaryDir dir;
    // The organiser pages print their furniture in the margins; the list's plain page has none.
    const struct
    {
        // button is the object name of a style's radio button, and plain tells whether the page
        // must come without the organiser's furniture.
        const char *button;
        const char *file;
        bool plain;
    } cases[] = {{"TableRB", "list.pdf", true}, {"WeeklyRB", "week.pdf", false}};
    for (const auto &c : cases) {
        const QString pdf = dir.filePath(QLatin1String(c.file));
        const TPrintSource source{fresh.get(), ids[0], QString(), nullptr};
        qrvltest::driveModal<TPrintTasksDialog>(
            [&](TPrintTasksDialog &dialog) {
                // findChild returns null for an unknown object name, so renaming a button in the
                // dialog breaks this line at run time, not at compile time.
                dialog.findChild<QRadioButton *>(QLatin1String(c.button))->click();
                dialog.SelectedRB->setChecked(true);
                dialog.PrintOrgCB->setChecked(true);
                EXPECT_TRUE(dialog.PrintOrgRB->isEnabled());
                dialog.FileCB->setChecked(true);
                auto answer = answerFileDialog(pdf, nullptr);
                dialog.OKBtn->click();
            },
            [&] { RunPrintEventsDialog(source, 4, day(6, 8), day(6, 14)); });
        ASSERT_TRUE(QFileInfo::exists(pdf)) << c.file;
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QLatin1String("Dentist"))) << c.file;
        // "Printout" is a word of that furniture. The weekly case must contain it, which proves
        // that its absence from the list means something.
        EXPECT_EQ(!text.contains(QLatin1String("Printout")), c.plain) << c.file << ": " << text.toStdString();
    }
}

TEST_F(PrintDialogsTest, CancellingTheFileQuestionPrintsNothingAndKeepsNoFile)
{
    const QStringList ids = storeEvents({QStringLiteral("Dentist")}, day(6, 8));
    QTemporaryDir dir;
    bool asked = false;
    const TPrintSource source{fresh.get(), ids[0], QString(), nullptr};
    qrvltest::driveModal<TPrintTasksDialog>(
        [&](TPrintTasksDialog &dialog) {
            dialog.FileCB->setChecked(true);
            auto answer = answerFileDialog(QString(), &asked);
            dialog.OKBtn->click();
        },
        [&] { RunPrintEventsDialog(source, 4, day(6, 8), day(6, 14)); });
    EXPECT_TRUE(asked);
    // A cancelled question must not leave a file name in the shared printer, or the next print
    // would go into a file.
    EXPECT_TRUE(CurrentPrinter().outputFileName().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // The same in a dialog whose report is built elsewhere: the builder is never asked.
    int built = 0;
    // Reset, because the first dialog has already set it and the check below would pass without a
    // second question.
    asked = false;
    qrvltest::driveModal<TPrintTodayDialog>(
        [&](TPrintTodayDialog &dialog) {
            dialog.FileCB->setChecked(true);
            auto answer = answerFileDialog(QString(), &asked);
            dialog.OKBtn->click();
        },
        [&] { RunPrintTodayDialog(source, [&](TReport &, const TPrintJob &) { ++built; }); });
    EXPECT_TRUE(asked);
    EXPECT_EQ(built, 0);
}

TEST_F(PrintDialogsTest, TheTodayReportGetsThePrintersPaperWithTenMillimetreMargins)
{
    Settings::Today.PrintPageNum = false;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("today.pdf"));
    // The printer gets a paper that differs from the A5 the builder sets below, so the size of the
    // finished file shows which of the two was used.
    CurrentPrinter().setPageSize(QPageSize(QPageSize::Letter));
    TReportPage *page = nullptr;
    qrvltest::driveModal<TPrintTodayDialog>(
        [&](TPrintTodayDialog &dialog) {
            dialog.PageNumPrintedCB->setChecked(true);
            dialog.FileCB->setChecked(true);
            auto answer = answerFileDialog(pdf, nullptr);
            dialog.OKBtn->click();
        },
        [&] {
            RunPrintTodayDialog({fresh.get(), {}, {}, nullptr}, [&](TReport &Report, const TPrintJob &Job) {
                EXPECT_EQ(Job.Organiser, 0);
                page = Report.AddPage();
                // Paper and margin are set on purpose to values the print should not use: the page
                // must take the printer's paper after the builder has run.
                page->PaperSize = QPageSize(QPageSize::A5);
                page->LeftMargin = 25;
                TReportBand *band = page->AddBand(TBandKind::ReportTitle);
                Q_UNUSED(band);
                // The setting was false before the dialog opened and the box was ticked there, so
                // a true seen inside the builder proves that the settings are stored first.
                EXPECT_TRUE(Settings::Today.PrintPageNum) << "stored before the report is built";
            });
        });
    // The printer is shared by the tests and TearDown does not reset its paper, so this is put
    // back before an assertion can end the test.
    CurrentPrinter().setPageSize(QPageSize(QPageSize::A4));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // Letter is 8.5 inches wide, which is 612 points; an A5 page would be about 420.
    EXPECT_TRUE(qrvltest::pdfInfo(pdf, QStringLiteral("Page size")).startsWith(QLatin1String("612")))
        << qrvltest::pdfInfo(pdf, QStringLiteral("Page size")).toStdString();
}

TEST_F(PrintDialogsTest, ContactsOkNeedsContactsOrGroupsAndFieldNamesChooseCards)
{
    Settings::Contacts.PrintTable = true;
    Settings::Contacts.PrintFieldNames = false;
    Settings::Contacts.PrintContacts = true;
    Settings::Contacts.PrintGroups = true;
    TContactView contacts(fresh.get(), false, false);
    contacts.Load(0);
    TPrintContactsDialog dialog(nullptr, &contacts.Fields(), nullptr);
    // The stored style is the table, yet the cards end up chosen, because filling the field-names
    // box runs the same handler as a click by the user.
    dialog.Prepare();
    EXPECT_TRUE(dialog.CardRB->isChecked()) << "the field-names box changed, so the card style is chosen";
    // Groups alone are still something to print, so OK stays enabled, while the button for the
    // contacts' fields has nothing left to act on.
    dialog.ContactsCB->setChecked(false);
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    EXPECT_FALSE(dialog.ContFieldsBtn->isEnabled());
    // Now neither kind is left, which blocks both printing and preview until one of the boxes is
    // ticked again.
    dialog.GroupsCB->setChecked(false);
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    EXPECT_FALSE(dialog.PreviewBtn->isEnabled());
    dialog.GroupsCB->setChecked(true);
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
}

TEST_F(PrintDialogsTest, ContactPrintFieldsRoundTripThroughTheDatabase)
{
    // The database has its parameter row from SetUp but no print fields yet, which reads as an
    // empty text.
    EXPECT_EQ(LoadContactPrintFields(*fresh), QString());
    StoreContactPrintFields(*fresh, QStringLiteral("401,404"));
    EXPECT_EQ(LoadContactPrintFields(*fresh), QStringLiteral("401,404"));
    // A transaction left open here would mean that the stored text could still be rolled back.
    EXPECT_FALSE(fresh->InTransaction(1)) << "committed";

    TContactView contacts(fresh.get(), false, false);
    contacts.Load(0);
    ASSERT_GE(contacts.Fields().Count(), 3);
    const QString first = QString::number(contacts.Fields().Get(0)->idField());
    const QString third = QString::number(contacts.Fields().Get(2)->idField());
    // The first and the third field are taken, so the one between them shows that fields missing
    // from the text are hidden.
    ApplyContactPrintFields(contacts.Fields(), first + u',' + third);
    EXPECT_EQ(VisibleFieldIds(contacts.Fields()), first + u',' + third);
    ApplyContactPrintFields(contacts.Fields(), QString());
    EXPECT_EQ(VisibleFieldIds(contacts.Fields()), first + u',' + third) << "an empty text leaves the columns";
}

TEST_F(PrintDialogsTest, TheChosenContactFieldsAreStoredInTheDatabaseAndPresetNextTime)
{
    Settings::Contacts.PrintContacts = true;
    Settings::Contacts.PrintGroups = true;
    QStringList chosen;
    int built = 0;
    // Stands in for the real report: it counts how often it is asked and checks that the view it
    // gets shows exactly the chosen fields. Two ids have one comma between them, hence the plus
    // one.
    const TPrintBuilder build = [&](TReport &, const TPrintJob &Job) {
        ++built;
        ASSERT_NE(Job.View, nullptr);
        EXPECT_EQ(VisibleFieldIds(Job.View->Fields()).count(u',') + 1, 2);
    };
    const TPrintSource source{fresh.get(), {}, {}, nullptr};
    // Selects the first two fields and deselects the rest, remembering their texts. The selection
    // is set before the text is added, so items 0 and 1 still see fewer than two and item 2 onward
    // gets false.
    auto chooseTwo = [&](TSelectFieldsDialog &fields) {
        for (int i = 0; i < fields.FieldsLB->count(); ++i) {
            QListWidgetItem *item = fields.FieldsLB->item(i);
            item->setSelected(chosen.size() < 2);
            if (chosen.size() < 2)
                chosen << item->text();
        }
        fields.OKBtn->click();
    };
    qrvltest::driveModal<TPrintContactsDialog>(
        [&](TPrintContactsDialog &dialog) {
            bool ran = false;
            // Armed before the click, since the fields dialog opens inside it. ran proves that it
            // did open; otherwise chosen would just stay empty.
            auto answer = answerModal<TSelectFieldsDialog>(chooseTwo, &ran);
            dialog.ContFieldsBtn->click();
            EXPECT_TRUE(ran);
            dialog.PreviewBtn->setEnabled(true);
            dialog.FileCB->setChecked(true);
            auto file =
                answerFileDialog(QDir::temp().filePath(QStringLiteral("qrvl_contacts_print.pdf")), nullptr);
            dialog.OKBtn->click();
        },
        [&] { RunPrintContactsDialog(source, build); });
    // Removed before the assertions, since one that fails ends the test and would leave the file
    // behind.
    QFile::remove(QDir::temp().filePath(QStringLiteral("qrvl_contacts_print.pdf")));
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(built, 1);
    const QString stored = LoadContactPrintFields(*fresh);
    EXPECT_EQ(stored.split(u',').size(), 2) << stored.toStdString();

    // Next time (another computer reads the same database) the dialog offers those two.
    QStringList checked;
    qrvltest::driveModal<TPrintContactsDialog>(
        [&](TPrintContactsDialog &dialog) {
            // This time the dialog is only read: the fields selected on opening are noted and both
            // dialogs are cancelled, so nothing is chosen again or printed.
            auto answer = answerModal<TSelectFieldsDialog>([&](TSelectFieldsDialog &fields) {
                for (int i = 0; i < fields.FieldsLB->count(); ++i)
                    if (fields.FieldsLB->item(i)->isSelected())
                        checked << fields.FieldsLB->item(i)->text();
                fields.CancelBtn->click();
            });
            dialog.ContFieldsBtn->click();
            dialog.CancelBtn->click();
        },
        [&] { RunPrintContactsDialog(source, build); });
    // Both lists were filled in the order of the dialog's rows, so they can be compared directly.
    EXPECT_EQ(checked, chosen);
    EXPECT_EQ(built, 1) << "cancelled";
}

TEST_F(PrintDialogsTest, TheContactsDialogSpeaksOfContactsAndCountsWhatTheSelectionPrints)
{
    TContactList contacts(fresh.get(), false, false, false);
    TContact *ada = contacts.AddNew();
    ada->SetFieldByID(1, QStringLiteral("Ada"));
    TContact *charles = contacts.AddNew();
    charles->SetFieldByID(1, QStringLiteral("Charles"));
    contacts.Store(false);
    TContactList groups(fresh.get(), true, false, false);
    TContact *team = groups.AddNew();
    team->SetFieldByID(80, QStringLiteral("Team"));
    groups.Store(false);
    // The ids are plain text here because a selection is one text with ids separated by commas.
    const QString adaId = QString::number(ada->idItem()), charlesId = QString::number(charles->idItem());
    const QString teamId = QString::number(team->idItem());
    // The contacts window adds the groups tree's current row to the contacts chosen: a group, or an
    // account (its id names no contact).
    const QString account = QString::number(ada->idAccount() != 0 ? ada->idAccount() : 1);
    // Each id counts when it names a contact or a group whose box is ticked. Ada and the team give
    // 2 with both boxes and 1 with either alone; Ada, Charles and the account give 2, since the
    // account is neither; an empty selection gives 0.
    const struct
    {
        QString selection;
        bool contacts, groups;
        int counted;
    } cases[] = {
        {adaId + u',' + account, true, true, 1},
        {adaId + u',' + teamId, true, true, 2},
        {adaId + u',' + teamId, true, false, 1},
        {adaId + u',' + teamId, false, true, 1},
        {adaId + u',' + charlesId + u',' + account, true, false, 2},
        {QString(), true, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.selection.toStdString());
        Settings::Contacts.PrintContacts = c.contacts;
        Settings::Contacts.PrintGroups = c.groups;
        const TPrintSource source{fresh.get(), c.selection, adaId + u',' + charlesId + u',' + teamId,
                                  nullptr};
        QString all, selected;
        qrvltest::driveModal<TPrintContactsDialog>(
            [&](TPrintContactsDialog &dialog) {
                // The texts are copied while the dialog is open and compared after it has closed.
                all = dialog.AllRB->text();
                selected = dialog.SelectedRB->text();
                dialog.CancelBtn->click();
            },
            [&] { RunPrintContactsDialog(source, [](TReport &, const TPrintJob &) {}); });
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(all.toStdString(), LangText(1797).toStdString());
        EXPECT_FALSE(all.contains(QLatin1String("note"), Qt::CaseInsensitive)) << all.toStdString();
        EXPECT_EQ(selected.toStdString(),
                  QStringLiteral("%1 (%2)").arg(LangText(1752)).arg(c.counted).toStdString());
    }

    // The count follows the boxes as they are ticked.
    TContactView view(fresh.get(), false, false);
    view.Load(0);
    TPrintContactsDialog dialog(nullptr, &view.Fields(), nullptr);
    // Prepare reads the boxes from these settings, so they are set before it is called.
    Settings::Contacts.PrintContacts = Settings::Contacts.PrintGroups = true;
    dialog.SetSelectionCounts(3, 1);
    dialog.Prepare();
    // Takes the number out of a label such as "… (4)": the part after the first bracket is "4)",
    // and dropping the last character leaves 4.
    const auto counted = [&] { return dialog.SelectedRB->text().section(u'(', 1).chopped(1).toInt(); };
    // 3 contacts and 1 group make 4; each box that is cleared takes its own share away.
    EXPECT_EQ(counted(), 4);
    dialog.GroupsCB->setChecked(false);
    EXPECT_EQ(counted(), 3);
    dialog.ContactsCB->setChecked(false);
    dialog.GroupsCB->setChecked(true);
    EXPECT_EQ(counted(), 1);
    // The passwords dialog speaks of its entries.
    TPrintPasswordsDialog passwords(nullptr, nullptr);
    passwords.Prepare();
    EXPECT_EQ(passwords.AllRB->text(), LangText(1798));
}

TEST_F(PrintDialogsTest, Screenshots)
{
    TContactView contacts(fresh.get(), false, false);
    contacts.Load(0);
    // Held through the base class so that one loop can show them all. Prepare takes different
    // arguments from dialog to dialog, so each is prepared as its own type before it moves into
    // this list.
    std::vector<std::pair<std::unique_ptr<TPrintDialogBase>, QString>> dialogs;
    auto tasks = std::make_unique<TPrintTasksDialog>(nullptr, 1, day(6, 10), day(6, 17));
    tasks->Prepare();
    dialogs.emplace_back(std::move(tasks), QStringLiteral("reports_print_events_dialog"));
    auto todos = std::make_unique<TPrintToDosDialog>(nullptr, fresh.get(), nullptr);
    todos->Prepare(false);
    dialogs.emplace_back(std::move(todos), QStringLiteral("reports_print_todos_dialog"));
    auto notes = std::make_unique<TPrintNotesDialog>(nullptr);
    notes->Prepare(false);
    dialogs.emplace_back(std::move(notes), QStringLiteral("reports_print_notes_dialog"));
    auto cards = std::make_unique<TPrintContactsDialog>(nullptr, &contacts.Fields(), nullptr);
    Settings::Contacts.PrintContacts = Settings::Contacts.PrintGroups = true;
    cards->SetSelectionCounts(1, 0);
    cards->Prepare();
    dialogs.emplace_back(std::move(cards), QStringLiteral("reports_print_contacts_dialog"));
    auto today = std::make_unique<TPrintTodayDialog>(nullptr);
    today->Prepare();
    dialogs.emplace_back(std::move(today), QStringLiteral("reports_print_today_dialog"));
    auto passwords = std::make_unique<TPrintPasswordsDialog>(nullptr, nullptr);
    passwords->Prepare();
    dialogs.emplace_back(std::move(passwords), QStringLiteral("reports_print_passwords_dialog"));
    for (auto &[dialog, name] : dialogs) {
        dialog->show();
        // The window title and the title of the first group box are common to all six dialogs.
        EXPECT_EQ(dialog->windowTitle(), LangText(3501)) << name.toStdString();
        EXPECT_EQ(dialog->GroupBox1->title(), LangText(3800)) << name.toStdString();
        qrvltest::saveScreenshot(dialog.get(), name);
        dialog->hide();
    }
}

TEST_F(PrintDialogsTest, AFileThatCannotBeWrittenIsReportedNotTakenForPrinted)
{
    const QStringList ids = storeEvents({QStringLiteral("Dentist")}, day(6, 8));
    // The folder does not exist, so the file cannot be created.
    const QString unwritable = QStringLiteral("/nonexistent-folder-for-print/events.pdf");
    const TPrintSource source{fresh.get(), ids[0], QString(), nullptr};
    bool failed = false;
    qrvltest::driveModal<TPrintTasksDialog>(
        [&](TPrintTasksDialog &dialog) {
            dialog.SelectedRB->setChecked(true);
            dialog.FileCB->setChecked(true);
            auto answer = answerFileDialog(unwritable, nullptr);
            dialog.OKBtn->click();
        },
        [&] {
            // Caught right where the command runs, so that the exception does not leave through
            // the code that drives the dialog. It has to name the file, since that is what the
            // user chose.
            try {
                RunPrintEventsDialog(source, 4, day(6, 8), day(6, 14));
            } catch (const Exception &e) {
                failed = e.message().contains(unwritable);
            }
        });
    EXPECT_TRUE(failed);
    EXPECT_FALSE(QFileInfo::exists(unwritable));
}

TEST_F(PrintDialogsTest, TheNotesDialogShowsAndStoresItsRangeAndPages)
{
    // The fixture does not keep this section, so the test saves it; the guard restores it however
    // the test ends.
    const Settings::TNotesSection saved = Settings::Notes;
    const auto restore = qScopeGuard([&] { Settings::Notes = saved; });
    // Ranges 0, 1 and 2 belong to these radio buttons in turn. The box for all leafs can be used
    // with range 1 alone.
    const struct
    {
        int range;
        const char *checked;
        bool allLeafsEnabled;
    } cases[] = {{0, "AllRB", false}, {1, "SelectedRB", true}, {2, "SelTextRB", false}};
    for (const auto &c : cases) {
        // The boxes get a different pattern for each range, so two settings that were swapped
        // would show. With range 2 the box for all leafs is ticked although it is disabled: its
        // value is shown either way.
        Settings::Notes.PrintRange = c.range;
        Settings::Notes.PrintHeaders = c.range != 1;
        Settings::Notes.PrintLeafsOnPages = c.range == 1;
        Settings::Notes.PrintAllLeafs = c.range == 2;
        TPrintNotesDialog dialog(nullptr);
        dialog.Prepare(false);
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QLatin1String(c.checked))->isChecked()) << c.range;
        EXPECT_EQ(dialog.AllLeafsCB->isEnabled(), c.allLeafsEnabled) << c.range;
        EXPECT_EQ(dialog.HeadersCB->isChecked(), c.range != 1) << c.range;
        EXPECT_EQ(dialog.LeafsOnPagesCB->isChecked(), c.range == 1) << c.range;
        EXPECT_EQ(dialog.AllLeafsCB->isChecked(), c.range == 2) << c.range;
        // The next range round and flipped boxes come back as settings.
        const int next = (c.range + 1) % 3;
        // The ranges go 0 to 1, 1 to 2 and 2 to 0, so each one is stored once and each change
        // differs from what was loaded.
        dialog.findChild<QRadioButton *>(QLatin1String(cases[next].checked))->setChecked(true);
        dialog.HeadersCB->setChecked(!dialog.HeadersCB->isChecked());
        dialog.StoreSettings();
        EXPECT_EQ(Settings::Notes.PrintRange, next) << c.range;
        // The headers box started as range != 1 and was flipped, so it is now true for range 1
        // alone.
        EXPECT_EQ(Settings::Notes.PrintHeaders, c.range == 1) << c.range;
    }
    // A note given alone leaves no range to choose.
    TPrintNotesDialog alone(nullptr);
    alone.Prepare(true);
    EXPECT_FALSE(alone.GroupBox3->isEnabled());
}

TEST_F(PrintDialogsTest, TheToDoAndPasswordDialogsKeepAllOrSelectedAndEmptyFields)
{
    const Settings::TToDosSection savedToDos = Settings::ToDos;
    const Settings::TPasswordsSection savedPasswords = Settings::Passwords;
    // Neither section is among those the fixture restores, so both are put back here.
    const auto restore = qScopeGuard([&] {
        Settings::ToDos = savedToDos;
        Settings::Passwords = savedPasswords;
    });
    // Each pass loads one set of values, flips them in the dialog and stores them, so both values
    // of each choice are read and written.
    for (bool all : {true, false}) {
        Settings::ToDos.PrintAll = all;
        Settings::ToDos.PrintEmptyFields = all;
        Settings::ToDos.PrintBgColor = !all;
        TPrintToDosDialog todos(nullptr, fresh.get(), nullptr);
        todos.Prepare(false);
        EXPECT_EQ(todos.AllRB->isChecked(), all);
        EXPECT_EQ(todos.SelectedRB->isChecked(), !all);
        EXPECT_EQ(todos.HideEmptyFieldCB->isChecked(), !all) << "the box shows the opposite";
        EXPECT_EQ(todos.BGColorsCB->isChecked(), !all);
        (all ? todos.SelectedRB : todos.AllRB)->setChecked(true);
        // The box hides empty fields while the setting prints them. With all true it starts clear,
        // is ticked here and has to store false.
        todos.HideEmptyFieldCB->setChecked(all);
        todos.StoreSettings();
        EXPECT_EQ(Settings::ToDos.PrintAll, !all);
        EXPECT_EQ(Settings::ToDos.PrintEmptyFields, !all);

        // Groups get the opposite value of the two settings beside it, so a box tied to the wrong
        // setting would be noticed.
        Settings::Passwords.PrintAll = all;
        Settings::Passwords.PrintGroups = !all;
        Settings::Passwords.PrintEmptyFields = all;
        TPrintPasswordsDialog passwords(nullptr, nullptr);
        passwords.Prepare();
        EXPECT_EQ(passwords.AllRB->isChecked(), all);
        EXPECT_EQ(passwords.GroupsCB->isChecked(), !all);
        EXPECT_EQ(passwords.HideEmptyFieldCB->isChecked(), !all);
        (all ? passwords.SelectedRB : passwords.AllRB)->setChecked(true);
        passwords.GroupsCB->setChecked(all);
        passwords.PageNumPrintedCB->setChecked(all);
        passwords.StoreSettings();
        EXPECT_EQ(Settings::Passwords.PrintAll, !all);
        EXPECT_EQ(Settings::Passwords.PrintGroups, all);
        EXPECT_EQ(Settings::Passwords.PrintPageNum, all);
    }
}
