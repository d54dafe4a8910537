/*
 * Drives exception reporting from start to finish: an exception reaches the handler, a report is
 * built, saved and posted, and a dialog or plain message appears. Modal windows block the code
 * that opens them, so a timer set beforehand closes the window and notes what it was. The fixture
 * points the global log folder, settings and report services at test-owned objects, and undoes the
 * folder and services afterwards. Exceptions arrive by direct call, from a worker thread and from
 * an event handler.
 */
#include "app/core/exception.h"
#include "app/core/log_files_history.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/utils/log_files.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/exception_report.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <stdexcept>

// Outside the anonymous namespace: only exported routines are named in a stack.
[[gnu::noinline]] void failDeepInside()
{
    // Being kept out of line gives this function its own stack frame, which the report test looks
    // up by name.
    throw Exception(QStringLiteral("The note tree is damaged"));
}

namespace {

// What was shown for one exception: the report dialog, a plain message box, or nothing.
enum class Shown { Nothing, Report, Plain };

// The timer writes into this through a reference, so it must stay alive until the timer has fired.
struct Watch
{
    Shown shown = Shown::Nothing;
    QString text;
};

// Closes the next modal window and records what it was.
void watchNextModal(Watch &w, const QString &screenshot = QString())
{
    // Fires inside the event loop of the modal window, while the code that opened it is still
    // waiting. It looks once: if no modal window is up after 50 ms, the watch stays at Nothing and
    // the window is not closed later.
    QTimer::singleShot(50, qApp, [&w, screenshot] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<TExceptionDialog *>(modal)) {
            w.shown = Shown::Report;
            w.text = dialog->TextMemo->toPlainText();
            if (!screenshot.isEmpty())
                qrvltest::saveScreenshot(dialog, screenshot);
            // Ends the dialog's loop, which lets the blocked handler return to the test.
            dialog->accept();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            w.shown = Shown::Plain;
            w.text = box->text();
            box->accept();
        }
    });
}

// Resets the global reporting state before each test, because earlier exceptions and the dialog
// flag would otherwise carry over from one test to the next.
class ExceptionReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogsFolder = logs.path() + QLatin1Char('/');
        Settings::Sync.FullLogs = true;
        PrevExceptions.clear();
        ReportDialogActive = false;
        InstallExceptionHandlers();
        // The first service supplies the text for the SQL section. The last records what would be
        // sent, as "name=value", without its third argument. It captures the fixture, so TearDown
        // has to replace it before the fixture goes.
        SetExceptionReportServices({[] { return QStringLiteral("select 1 from DBParams"); }, nullptr,
                                    [this](const QString &name, const QString &value, const QString &) {
                                        posted << name + QLatin1Char('=') + value;
                                    }});
    }
    void TearDown() override
    {
        RemoveExceptionHandlers();
        SetExceptionReportServices({});
        // The temporary folder is deleted with the fixture, so the global path must not go on
        // naming it.
        LogsFolder.clear();
    }
    QStringList errorFiles() const
    {
        return QDir(logs.path()).entryList({QStringLiteral("Error_*.log")}, QDir::Files, QDir::Name);
    }
    QTemporaryDir logs;
    QStringList posted;
};

} // namespace

TEST_F(ExceptionReportTest, PlainMessageOrReportDialog)
{
    // An I/O error is plain when the message begins with those words. The second case has them
    // further in and gets the full report.
    struct Case
    {
        std::exception_ptr e;
        Shown expected;
    } cases[] = {
        {std::make_exception_ptr(Exception("I/O error during \"open\" operation")), Shown::Plain},
        {std::make_exception_ptr(Exception("Unexpected I/O error during open")), Shown::Report},
        {std::make_exception_ptr(EAbort("Cancelled")), Shown::Plain},
        {std::make_exception_ptr(EFCreateError("Cannot create file /x/y.log")), Shown::Plain},
        {std::make_exception_ptr(std::runtime_error("bad state")), Shown::Report},
    };
    bool screenshotTaken = false;
    for (const Case &c : cases) {
        Watch w;
        const bool takeScreenshot = c.expected == Shown::Report && !screenshotTaken;
        screenshotTaken = screenshotTaken || takeScreenshot;
        watchNextModal(w, takeScreenshot ? QStringLiteral("exception_dialog") : QString());
        // Returns once the timer has closed the window, so the result can be read straight away.
        ApplicationExceptionHandler(c.e);
        EXPECT_EQ(w.shown, c.expected) << ExceptionMessage(c.e).toStdString();
        EXPECT_FALSE(ReportDialogActive);
    }
    // Every one was reported and saved, plain or not.
    EXPECT_EQ(posted.size(), 5);
    EXPECT_FALSE(errorFiles().isEmpty());
    // Only the report dialogs count as earlier exceptions.
    EXPECT_EQ(PrevExceptions.count(QStringLiteral("\r\n")), 1);
    EXPECT_TRUE(PrevExceptions.contains("bad state"));
}

TEST_F(ExceptionReportTest, ReportHoldsMessageStackAndSections)
{
    std::exception_ptr e;
    try {
        failDeepInside();
    } catch (...) {
        e = std::current_exception();
    }
    AddLogLine(QStringLiteral("Opening the notes module"));
    const QString report = BuildExceptionReport(e, nullptr, 1);
    EXPECT_TRUE(report.contains("Exception class: Exception\r\n"));
    // The report adds the closing full stop that the thrown message lacks.
    EXPECT_TRUE(report.contains("Exception message: The note tree is damaged.\r\n"));
    EXPECT_FALSE(report.contains("damaged..")) << "one full stop";
    EXPECT_TRUE(report.contains("Exception address: "));
    EXPECT_TRUE(report.contains("Exception stack\r\n"));
    EXPECT_TRUE(report.contains("failDeepInside")) << report.toStdString();
    EXPECT_TRUE(report.contains("Object Logs:"));
    EXPECT_TRUE(report.contains("SQL Log:\r\nselect 1 from DBParams"));
    EXPECT_TRUE(report.contains("Memory: "));
    EXPECT_TRUE(report.contains("Updates: "));
    // SetUp cleared the earlier exceptions, so the section is left out.
    EXPECT_FALSE(report.contains("PrevExceptions:"));
    const QString thread = QStringLiteral("0000ABCD [TMailThread] \"Inbox\"");
    // A thread description replaces the exception address with a Thread line. The ID is expected
    // in decimal: 0xABCD appears as 43981.
    const QString fromThread = BuildExceptionReport(e, &thread, 0xABCD);
    EXPECT_TRUE(fromThread.contains("Thread: 0000ABCD [TMailThread] \"Inbox\""));
    EXPECT_FALSE(fromThread.contains("Exception address:"));
    EXPECT_TRUE(fromThread.contains(QStringLiteral("Exception thread ID = %1").arg(0xABCD)));
}

TEST_F(ExceptionReportTest, FilesArePrunedBeforeWritingAndFullLogsOffWritesNone)
{
    for (const char *old : {"Error_2020_01_01_10_00_00.log", "Error_2020_01_02_10_00_00.log"}) {
        QFile f(logs.path() + "/" + old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    BuildExceptionReport(std::make_exception_ptr(Exception("one")), nullptr, 1);
    // Both older files survive the pruning, and the new report makes three.
    EXPECT_EQ(errorFiles().size(), 3);

    // Starts again from an empty folder, so any file found below would come from the reports that
    // follow.
    QDir(logs.path()).removeRecursively();
    QDir().mkpath(logs.path());
    Settings::Sync.FullLogs = false;
    posted.clear();
    BuildExceptionReport(std::make_exception_ptr(Exception("two")), nullptr, 1);
    EXPECT_TRUE(errorFiles().isEmpty());
    EXPECT_EQ(posted, QStringList{"Error=two"}); // still counted

    // While a report is up, a second one is built but neither saved nor counted.
    Settings::Sync.FullLogs = true;
    // Set by hand to stand for an open dialog; none is shown here.
    ReportDialogActive = true;
    posted.clear();
    const QString second = BuildExceptionReport(std::make_exception_ptr(Exception("three")), nullptr, 1);
    ReportDialogActive = false;
    EXPECT_TRUE(second.contains("three"));
    EXPECT_TRUE(errorFiles().isEmpty());
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(ExceptionReportTest, WorkerExceptionsReachTheUiThread)
{
    Watch w;
    QThread *worker = QThread::create([] {
        try {
            throw Exception(QStringLiteral("Mailbox is locked"));
        } catch (...) {
            ReportThreadException(std::current_exception(),
                                  QStringLiteral("00000001 [TReceiveThread] \"Inbox\""));
        }
    });
    worker->start();
    // Blocks the UI thread without handling events. ReportThreadException therefore has to return
    // before the dialog is shown, since waiting for the UI thread would be a deadlock.
    worker->wait();
    delete worker;
    // Can be set this late because the dialog opens only once waitUntil handles events.
    watchNextModal(w);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return w.shown == Shown::Report; }));
    EXPECT_TRUE(w.text.contains("Mailbox is locked."));
}

TEST(ExceptionDialog, DetailsToggleAndCopy)
{
    TExceptionDialog dialog;
    dialog.TextMemo->setPlainText("There was an error.");
    dialog.DetailsMemo->setPlainText("details line");
    dialog.show();
    const int collapsed = dialog.height();
    EXPECT_FALSE(dialog.DetailsShown());
    EXPECT_EQ(dialog.DetailsBtn->text(), "&Details >>");
    dialog.DetailsBtnClick();
    EXPECT_TRUE(dialog.DetailsShown());
    EXPECT_EQ(dialog.DetailsBtn->text(), "<< &Details");
    EXPECT_GT(dialog.height(), collapsed);
    // Resized while the details are visible. Hiding them goes back to the collapsed height, and
    // showing them again restores 400.
    dialog.resize(dialog.width(), 400);
    dialog.DetailsBtnClick();
    EXPECT_EQ(dialog.height(), collapsed);
    dialog.DetailsBtnClick();
    EXPECT_EQ(dialog.height(), 400); // the height the user chose before hiding
    dialog.DetailsBtnClick();
    QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier); // copies both memos, also collapsed
    EXPECT_EQ(GetClipboardText(), "There was an error.\r\n\r\ndetails line");
}

TEST_F(ExceptionReportTest, EventHandlerExceptionsAreReportedNotFatal)
{
    struct Thrower : QObject {
        bool event(QEvent *e) override
        {
            // Other events go on to QObject, so just the posted one throws.
            if (e->type() == QEvent::User)
                throw Exception(QStringLiteral("Handler failed"));
            return QObject::event(e);
        }
    } thrower;
    Watch w;
    watchNextModal(w);
    // Posting makes the throw happen inside event dispatch, not in a call made by the test. Qt
    // takes ownership of the event.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return w.shown == Shown::Report; }));
    EXPECT_TRUE(w.text.contains("Handler failed."));
}
