// File > Print in the calendar module as a user reaches it: the events dialog opens on the view's
// range, prints to a PDF file the user names (read back with poppler's tools), and a cancelled
// file question prints nothing. The trash keeps Print and Print preview disabled; Page setup stays
// available.

#include "tests/program/calendar_program_fixture.h"

#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "modules/calendar/core/calendar_dates.h"
#include "program/reports_setup.h"
#include "reports/dialogs/print_dialogs.h"
#include "reports/dialogs/print_target.h"
#include "reports/preview/preview_form.h"
#include "reports/preview/report_preview.h"
#include "tests/common/modal_drive.h"
#include "tests/common/wait_until.h"
#include "tests/reports/engine/pdf_words.h"
#include "ui/main/main_command_hooks.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

namespace {

// Drives the main window's print commands through their real modal dialogs and checks what comes
// out: the words of a PDF, the absence of one, or the prepared pages of the preview. openCalendar
// stores an event and brings the calendar forward; printToFile then triggers the print action and
// answers the print dialog and the file question nested inside it. The printer's output file name
// is state outside the fixture, so it is cleared before and after each test.
class CalendarPrintRoadTest : public CalendarProgramTest
{
protected:
    void SetUp() override
    {
        CalendarProgramTest::SetUp();
        InstallReportServices();
        // The cancel test expects this name to be empty afterwards, so it has to start empty.
        CurrentPrinter().setOutputFileName(QString());
    }
    void TearDown() override
    {
        // Otherwise the next test would inherit a path inside this test's directory.
        CurrentPrinter().setOutputFileName(QString());
        CalendarProgramTest::TearDown();
    }
    // Opens the database with one event today and shows the calendar.
    void openCalendar()
    {
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
        // Stored after the database is open, because the event goes into form->Database() and is
        // dated by CalendarCurrentDate, and before the click, so the calendar finds it when it
        // loads.
        storeEventToday(QStringLiteral("Lighthouse inspection"));
        TNavButton *button = navigationButton(1);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(form->ViewMode(), 1);
    }
    // File > Print with print to file; the file question answered with Path (empty: cancelled).
    bool printToFile(const QString &Path, bool &Asked, QDate &ShownFrom)
    {
        QAction *print = form->Action(QStringLiteral("FilePrint"));
        if (!print)
            return false;
        EXPECT_TRUE(print->isEnabled()) << "showing the calendar enabled it";
        return qrvltest::driveModal<TPrintTasksDialog>(
            [&](TPrintTasksDialog &dialog) {
                // Read before anything is clicked, while the dialog still holds the range it
                // opened with.
                ShownFrom = dialog.FromDateDTP->date();
                dialog.FileCB->setChecked(true);
                bool done = false;
                // The OK click below does not return while the file question is open, so the
                // answer has to come from inside that question's own event loop. A timer does this
                // by looking again at every tick.
                QTimer answer;
                QObject::connect(&answer, &QTimer::timeout, [&] {
                    // Until the file question opens, the active modal widget is another dialog;
                    // the cast then gives null and the tick does nothing.
                    auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                    if (done || !files || !files->isVisible())
                        return;
                    // Set before the dialog is closed, so that a further tick cannot answer a
                    // second time.
                    done = Asked = true;
                    if (Path.isEmpty()) {
                        files->reject();
                        return;
                    }
                    files->selectFile(Path);
                    // accept() is protected in QFileDialog but public in QDialog. The call is
                    // virtual, so the file dialog's own version still runs.
                    static_cast<QDialog *>(files)->accept();
                });
                // Must run before the click, which blocks. The timer is declared after done and is
                // destroyed before it, so no tick can touch a dead flag.
                answer.start(5);
                dialog.OKBtn->click();
            },
            [&] { print->trigger(); });
    }
};

} // namespace

TEST_F(CalendarPrintRoadTest, FilePrintInTheCalendarPrintsTheEventsToANamedPdf)
{
    openCalendar();
    const QString pdf = dir.filePath(QStringLiteral("calendar.pdf"));
    bool asked = false;
    QDate shownFrom;
    ASSERT_TRUE(printToFile(pdf, asked, shownFrom));
    EXPECT_TRUE(asked);
    ASSERT_TRUE(QFileInfo::exists(pdf));
    QStringList words;
    // The PDF yields single words, so they are joined with spaces to make the two-word title
    // searchable.
    for (const qrvltest::PdfWord &word : qrvltest::pdfWords(pdf))
        words << word.text;
    EXPECT_TRUE(words.join(u' ').contains(QLatin1String("Lighthouse inspection")))
        << words.join(u' ').toStdString();
    // Needed beside the next check: a null QDate sorts before every real date and would pass the
    // comparison with today.
    EXPECT_TRUE(shownFrom.isValid());
    EXPECT_LE(shownFrom, QDate::currentDate()) << "the range of the view shown holds today";
}

TEST_F(CalendarPrintRoadTest, CancellingTheFileQuestionPrintsNothing)
{
    openCalendar();
    bool asked = false;
    QDate shownFrom;
    // The empty path selects the reject branch of printToFile.
    ASSERT_TRUE(printToFile(QString(), asked, shownFrom));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(CurrentPrinter().outputFileName().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

TEST_F(CalendarPrintRoadTest, TheTrashKeepsPrintDisabled)
{
    openCalendar();
    QAction *print = form->Action(QStringLiteral("FilePrint"));
    QAction *preview = form->Action(QStringLiteral("FilePrintPreview"));
    QAction *pageSetup = form->Action(QStringLiteral("FilePageSetup"));
    ASSERT_TRUE(print && preview && pageSetup);
    // Both actions are seen enabled first, so the disabled state below is shown to come from the
    // switch of module.
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(preview->isEnabled());
    // A module window that answers the selection, in the trash slot, which prints nothing.
    RegisterModuleForm(7, [](QWidget *Parent) { return std::make_unique<TSyncForm>(Parent); });
    form->setViewMode(7);
    EXPECT_FALSE(print->isEnabled());
    EXPECT_FALSE(preview->isEnabled());
    EXPECT_TRUE(pageSetup->isEnabled());
}

// Does its own opening instead of calling openCalendar, because the to-do has to be in the
// database before the calendar is shown.
TEST_F(CalendarPrintRoadTest, FilePrintPreviewShowsTheViewsEventsAtOnceWithToDosInTheView)
{
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    storeEventToday(QStringLiteral("Lighthouse inspection"));
    {
        // A to-do with a time shows in the calendar beside the events: the print reads the same list.
        TTaskList list(&form->Database(), false);
        // AddNew is asked for a to-do by its item kind; the cast confirms that kind and gives
        // access to the to-do's own setters.
        auto *todo = dynamic_cast<TToDo *>(list.AddNew(itToDo));
        ASSERT_NE(todo, nullptr);
        todo->SetTitle(QStringLiteral("Order lamp oil"));
        // A TDateTime counts days, so the floor drops the time of day and 13.0 / 24 adds 13 hours:
        // 13:00 today. The .0 matters, as the integer division 13 / 24 would give 0.
        todo->SetStartTime(std::floor(CalendarCurrentDate) + 13.0 / 24);
        todo->SetEndTime(std::floor(CalendarCurrentDate) + 14.0 / 24);
        todo->SetShowInSchedule(true);
        todo->Store(false);
    }
    TNavButton *button = navigationButton(1);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(form->ViewMode(), 1);
    QAction *preview = form->Action(QStringLiteral("FilePrintPreview"));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isEnabled());
    // The calendar loads its items in the background; the preview prints what it displays.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // Splitting an empty string still gives one empty part, so a count of 1 may mean nothing
        // is displayed. Two items, such as "5,9", give 2.
        return form->ActiveForm()->GetDisplayed().split(u',').size() >= 2;
    })) << "the calendar shows the event and the to-do";
    int pages = 0;
    QString printed;
    const bool shown = qrvltest::driveModal<TPreviewForm>(
        [&](TPreviewForm &window) {
            // The pages are read only once the preview has stopped running; earlier the count and
            // the text could be incomplete.
            EXPECT_TRUE(qrvltest::waitUntil([&] { return !window.Preview->Running(); }));
            pages = window.Preview->PageCount();
            // An item can carry its text as plain lines, as a rich text document or as both, so
            // both are collected. The added spaces keep neighbouring items from running together.
            for (const TPreparedPage &page : window.Preview->Engine()->Pages())
                for (const TPreparedItem &item : page.Items) {
                    printed += item.Lines.join(u' ') + u' ';
                    if (item.Document)
                        printed += item.Document->toPlainText() + u' ';
                }
            // Ends the modal loop, which lets the trigger call below return.
            window.reject();
        },
        [&] { preview->trigger(); });
    EXPECT_TRUE(shown);
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(printed.contains(QLatin1String("Lighthouse inspection")))
        << "the event is on the pages: " << printed.toStdString();
}
