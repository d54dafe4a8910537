// The iCalendar import dialog and its conflict question on a real database: a file and a web
// calendar from our own server on 127.0.0.1 imported through the dialog, a second import that
// updates, a failed download, the to-do layout and the busy-conflict buttons.

#include "exchange/importexport/dialogs/exclusive_dialog.h"
#include "exchange/importexport/dialogs/impical_dialog.h"

#include "exchange/importexport/icalendar/ical_import.h"
#include "exchange/importexport/icalendar/ical_objects.h"

#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo_lists.h"
#include "tests/app/utils/web_peers.h"
#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the calendar import on a fresh database and checks both what the user sees and what SQL
// finds stored. SetUp writes this text, two events and one to-do, to a file that most tests load,
// either through ImportiCalendarSource or straight into an iCalObj::TCalendar. Modal windows block
// their caller, so each handler is queued with onNextModal before the call or click that opens its
// window. The conflict question and the closing message go through hooks shared by the whole
// program, which the fixture saves, replaces and puts back.
const char *const Events =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:spring-1\r\nDTSTART:20310301T090000\r\nDTEND:20310301T100000\r\nSUMMARY:Kick-off\r\n"
    "LAST-MODIFIED:20200101T000000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:spring-2\r\nDTSTART:20310420T090000\r\nDTEND:20310420T100000\r\nSUMMARY:Review\r\n"
    "LAST-MODIFIED:20200101T000000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:todo-1\r\nDTSTART:20310310T090000\r\nDUE:20310315T170000\r\nSUMMARY:Report\r\nEND:"
    "VTODO\r\n"
    "END:VCALENDAR\r\n";

class ImpiCalDialogTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // The accessors return references to shared hooks, so the old values are taken before
        // InstallICalImportHooks runs. Taken after it, they would only give TearDown the installed
        // hooks to put back.
        m_question = BusyConflictQuestion();
        m_message = iCalImportMessage();
        InstallICalImportHooks();
        work = QStringLiteral("%1/events.ics").arg(dir.path());
        // This local closes the file at the end of SetUp, which flushes the text, so the test
        // bodies read it complete.
        QFile file(work);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Events);
    }
    void TearDown() override
    {
        BusyConflictQuestion() = m_question;
        iCalImportMessage() = m_message;
        FreshDatabaseTest::TearDown();
    }

    // Stores a calendar and hands back its number only. The id is read after Store and while the
    // local list is still alive.
    qint32 calendar(const QString &name)
    {
        TCalendarList list(fresh.get());
        ::TCalendar *c = list.AddNew();
        c->SetName(name);
        c->Store(false);
        return c->idCalendar();
    }
    // Counts rows in the database instead of asking objects in memory, so it proves what was
    // really stored.
    int eventsIn(qint32 cal)
    {
        return fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from TaskEditView where Calendar=%1").arg(cal));
    }

    // Runs the import through the dialog as a user would: choose the calendar named Target, click OK,
    // read the closing message. The message text, empty when none came.
    QString importThroughDialog(const QString &source, const QString &target, const char *shot = nullptr)
    {
        QString message;
        // The lambdas capture locals by reference. That holds because both run inside
        // ImportiCalendarSource below, before this method returns.
        qrvltest::onNextModal<TImpiCalDialog>([&](TImpiCalDialog *dialog) {
            // MatchContains finds the name even when the entry shows more text around it. A
            // missing calendar gives -1, which the next check reports.
            const int index = dialog->CalendarsCB->findText(target, Qt::MatchContains);
            EXPECT_GE(index, 0);
            dialog->CalendarsCB->setCurrentIndex(index);
            if (shot)
                qrvltest::saveScreenshot(dialog, QLatin1String(shot));
            // Queued before the click on OK, because the closing message opens inside that click
            // and would otherwise wait with nobody to answer it.
            qrvltest::onNextModal<QMessageBox>([&](QMessageBox *box) {
                message = box->text();
                box->accept();
            });
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        const bool ok = ImportiCalendarSource(*fresh, source, true, 0);
        // Ties the result to the message: success must come with a closing text, and failure
        // without one.
        EXPECT_EQ(ok, !message.isEmpty());
        return message;
    }

    EnglishTexts english;
    // QTemporaryDir deletes the folder with events.ics when the fixture is destroyed, which is
    // after TearDown.
    QTemporaryDir dir;
    QString work;

private:
    TBusyConflictQuestion m_question;
    TiCalMessageHook m_message;
};

TEST_F(ImpiCalDialogTest, FileImportsIntoTheChosenCalendarAndUpdatesTheSecondTime)
{
    calendar(QStringLiteral("Private"));
    // This local is the calendar's id and hides the fixture's path of the same name, hence
    // this->work for the file.
    const qint32 work = calendar(QStringLiteral("Work"));
    const QString first = importThroughDialog(this->work, QStringLiteral("Work"), "impical_dialog_events");
    EXPECT_TRUE(first.contains(LangText(txtImportFinished))) << first.toStdString();
    // The document has three components, but the form for events takes only the two VEVENTs, so
    // the text ends with 2 of 3.
    EXPECT_TRUE(first.endsWith(ItemCountText(2, 3))) << first.toStdString();
    EXPECT_EQ(eventsIn(work), 2);
    const QString second = importThroughDialog(this->work, QStringLiteral("Work"));
    // The same UIDs come again, so nothing counts as newly imported and the calendar keeps 2 rows
    // instead of growing to 4.
    EXPECT_TRUE(second.endsWith(ItemCountText(0, 3))) << second.toStdString();
    EXPECT_EQ(eventsIn(work), 2);
}

TEST_F(ImpiCalDialogTest, PickersOpenOnTheDocumentsDates)
{
    iCalObj::TCalendar document;
    document.Load(work);
    TImpiCalDialog dialog(*fresh, document, 0, true);
    // Children of a window that was never shown report isVisible() as false, so without this the
    // Label3 check below would prove nothing.
    dialog.show();
    // The range always includes today, so the expectation is computed. Run on 10 June 2028 it is
    // 10 June 2028 to 20 April 2031; run on 1 May 2031 it is 1 March to 1 May 2031.
    EXPECT_EQ(dialog.FromDateDTP->date(), qMin(QDate::currentDate(), QDate(2031, 3, 1)));
    EXPECT_EQ(dialog.ToDateDTP->date(), qMax(QDate::currentDate(), QDate(2031, 4, 20)));
    EXPECT_EQ(dialog.GroupBox1->title(), LangText(1101));
    EXPECT_FALSE(dialog.Label3->isVisible());
    dialog.hide();
}

TEST_F(ImpiCalDialogTest, ToDoLayout)
{
    const qint32 list = EnsureDefaultToDoList(fresh.get(), 1, false);
    iCalObj::TCalendar document;
    document.Load(work);
    TImpiCalDialog dialog(*fresh, document, list, false);
    dialog.show();
    EXPECT_TRUE(dialog.Label3->isVisible());
    EXPECT_EQ(dialog.Label1->text(), LangText(1133));
    EXPECT_EQ(dialog.GroupBox1->title(), LangText(1102));
    // The end comes from the to-do's DUE, 15 March, and not from the event of 20 April in the same
    // document.
    EXPECT_EQ(dialog.ToDateDTP->date(), qMax(QDate(2031, 3, 15), QDate::currentDate()));
    EXPECT_EQ(dialog.CalendarsCB->currentData().toLongLong(), list);
    qrvltest::saveScreenshot(&dialog, QStringLiteral("impical_dialog_todos"));
    // The dialog is open through show() and not through a modal call, yet its closing message is
    // modal, so only that one needs a handler.
    qrvltest::onNextModal<QMessageBox>([](QMessageBox *box) { box->accept(); });
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.Imported(), 1);
    EXPECT_EQ(fresh->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from ToDoEditView where idList=%1").arg(list)),
              1);
}

TEST_F(ImpiCalDialogTest, WebCalendarFromOurServer)
{
    WebPeers peers;
    ASSERT_TRUE(peers.started());
    peers.putFile(QStringLiteral("feed.ics"), Events);
    const qint32 cal = calendar(QStringLiteral("Web"));
    const QString message =
        importThroughDialog(peers.url(QStringLiteral("/feed.ics")), QStringLiteral("Web"));
    EXPECT_TRUE(message.contains(LangText(txtImportFinished)));
    EXPECT_EQ(eventsIn(cal), 2);

    // A refused download says so instead of opening the dialog over an empty calendar.
    QString error;
    // Counts how often the import dialog opens. The handler rejects it, so a dialog that opens by
    // mistake fails the check below instead of blocking the run.
    int dialogs = 0;
    qrvltest::onNextModal<QMessageBox>([&](QMessageBox *box) {
        error = box->text();
        box->accept();
    });
    qrvltest::onNextModal<TImpiCalDialog>([&](TImpiCalDialog *dialog) { dialog->reject(); }, &dialogs);
    EXPECT_FALSE(ImportiCalendarSource(*fresh, peers.url(QStringLiteral("/status/500")), true, cal));
    EXPECT_EQ(error, LangText(txtCannotReadCalendar));
    EXPECT_EQ(dialogs, 0);
}

// The conflict question: each button gives its answer; through the engine, Import all clears the
// busy flag.
TEST_F(ImpiCalDialogTest, ExclusiveDialogAnswers)
{
    const qint32 cal = calendar(QStringLiteral("Busy"));
    TTaskList list(fresh.get(), false);
    TTask *busy = list.AddNew();
    busy->SetidCalendar(cal);
    busy->SetTitle(QStringLiteral("Dentist"));
    // 9:30 to 10:30 overlaps Kick-off, 9:00 to 10:00 on the same day, while Review in April stays
    // free of it. That gives the engine run below exactly one conflict.
    busy->SetStartTime(qrvl::EncodeDate(2031, 3, 1) + qrvl::EncodeTime(9, 30));
    busy->SetEndTime(qrvl::EncodeDate(2031, 3, 1) + qrvl::EncodeTime(10, 30));
    busy->SetExclusive(true);
    busy->Store(false);
    // Never stored: the question only needs its title, and a stored row would disturb the counts.
    TTask *event = list.AddNew();
    event->SetTitle(QStringLiteral("Kick-off"));

    const struct
    {
        // A pointer to member lets the table name a button before any dialog exists; the handler
        // applies it to the one that opened.
        QPushButton *TExclusiveDialog::*button;
        int answer;
    } cases[] = {{&TExclusiveDialog::SkipBtn, bcaSkip},
                 {&TExclusiveDialog::SkipAllBtn, bcaSkipAll},
                 {&TExclusiveDialog::ImportBtn, bcaImport},
                 {&TExclusiveDialog::ImportAllBtn, bcaImportAll},
                 {&TExclusiveDialog::CancelBtn, bcaCancel}};
    for (const auto &c : cases) {
        qrvltest::onNextModal<TExclusiveDialog>([&](TExclusiveDialog *dialog) {
            EXPECT_EQ(dialog->TasksLB->count(), 1);
            EXPECT_TRUE(dialog->TasksLB->item(0)->text().endsWith(QLatin1String("  Dentist")));
            EXPECT_TRUE(dialog->TaskLab->text().contains(QLatin1String("\"Kick-off\"")));
            if (c.answer == bcaSkip)
                qrvltest::saveScreenshot(dialog, QStringLiteral("exclusive_dialog"));
            QTest::mouseClick(dialog->*c.button, Qt::LeftButton);
        });
        EXPECT_EQ(AskBusyConflict(*event, {busy}), c.answer);
    }

    // One handler is enough, since only Kick-off meets the busy entry.
    qrvltest::onNextModal<TExclusiveDialog>(
        [](TExclusiveDialog *dialog) { QTest::mouseClick(dialog->ImportAllBtn, Qt::LeftButton); });
    iCalObj::TCalendar document;
    document.Load(work);
    EXPECT_EQ(ImportiCalEvents(*fresh, document, 0, 0, nullptr, nullptr, cal), 2);
    // Dentist was stored with the flag set, so a count of 0 shows that it was cleared there too
    // and not merely left off the imported events.
    EXPECT_EQ(
        fresh->ReadFieldAsInteger(
            QStringLiteral("select count(*) from TaskEditView where Calendar=%1 and Exclusive>0").arg(cal)),
        0);
}

} // namespace

namespace {

// A rule the engine cannot convert ends the import unstored and is reported as a failed import.
TEST_F(ImpiCalDialogTest, BrokenRuleReportsAFailedImport)
{
    const qint32 cal = calendar(QStringLiteral("Rules"));
    iCalObj::TCalendar document;
    // This Load takes the document as a list of lines, hence the split at the line ends.
    document.Load(
        QStringLiteral("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:ok\r\nDTSTART:20310301T090000\r\n"
                       "DTEND:20310301T100000\r\nSUMMARY:Fine\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:bad\r\n"
                       "DTSTART:20310302T090000\r\nDTEND:20310302T100000\r\nSUMMARY:Broken\r\n"
                       "RRULE:FREQ=DAILY;UNTIL=soonish!!\r\nEND:VEVENT\r\nEND:VCALENDAR")
            .split(QStringLiteral("\r\n")));
    TImpiCalDialog dialog(*fresh, document, cal, true);
    dialog.show();
    QString message;
    qrvltest::onNextModal<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    // -1 marks a failure, as distinct from 0 for an import that found nothing new.
    EXPECT_EQ(dialog.Imported(), -1);
    EXPECT_EQ(message, LangText(txtImportFailed));
    // The first event is valid and comes before the broken one, so 0 rows shows that the import
    // stores all or nothing.
    EXPECT_EQ(eventsIn(cal), 0);
}

} // namespace
