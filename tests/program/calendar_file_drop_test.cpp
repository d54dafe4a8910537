// Calendar files dragged in from outside onto the calendar window of the main window, through the
// program's own import: a file written by Python's iCalendar library and dropped on the week view
// or on the search bar opens the import dialog on the calendar new events go to, and OK stores its
// event there; an extension in capitals counts; two files or a text file are refused; a file the
// reader cannot take says so and stores nothing.

#include "tests/program/calendar_program_fixture.h"

#include "tests/common/peer_process.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/calendar_window_fixture.h"

#include "app/widgets/tree_model.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/plan_source.h"
#include "exchange/importexport/dialogs/impical_dialog.h"
#include "exchange/importexport/icalendar/ical_import.h"
#include "items/modules/calendar_list.h"
#include "items/modules/calendars.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "ui/common/search_edit.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using calendartest::DialogAnswers;
using calendartest::dropFilesFromOutside;

// Writes a calendar of one event with Python's iCalendar library: argv path, summary and the local
// start of its hour; with "1" last the event carries an alarm whose repeat count is not a number,
// which this program's reader refuses.
const char *const dropCalendarWriter = R"(
import sys
from datetime import datetime, timedelta
from icalendar import Alarm, Calendar, Event, vText
path, summary, start, broken = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == '1'
cal = Calendar()
cal.add('prodid', '-//Quorvantelix Mail tests//file drops//EN')
cal.add('version', '2.0')
event = Event()
event.add('uid', summary.replace(' ', '-') + '@drops.test')
event.add('summary', summary)
begin = datetime.strptime(start, '%Y%m%dT%H%M')
event.add('dtstart', begin)
event.add('dtend', begin + timedelta(hours=1))
if broken:
    alarm = Alarm()
    alarm.add('action', 'DISPLAY')
    alarm.add('description', summary)
    alarm.add('trigger', timedelta(minutes=-15))
    alarm.add('repeat', vText('twice'), encode=0)
    event.add_component(alarm)
cal.add_component(event)
with open(path, 'wb') as f:
    f.write(cal.to_ical())
)";

// The events of the files start on Wednesday 14 May 2031 at 10:00.
const TDateTime dropEventStart = calendartest::mayDay(14, 10);

class CalendarFileDropTest : public CalendarProgramTest
{
protected:
    // The main window's calendar in the week of the files' events, with the calendar "Trips"
    // focused in its list, so that new events go there and not to the default calendar.
    void openCalendar()
    {
        form->resize(1200, 800);
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
        defaultCalendar = EnsureDefaultCalendar(form->Database(), 0, false);
        {
            TCalendarList list(&form->Database());
            TCalendar *made = list.AddNew();
            made->SetName(QStringLiteral("Trips"));
            made->SetidAccount(LocalCalendarAccount);
            made->Store(false);
            trips = made->idCalendar();
        }
        ASSERT_NE(trips, defaultCalendar);
        form->setViewMode(1);
        calendar = qobject_cast<TTasksForm *>(form->ActiveForm());
        ASSERT_NE(calendar, nullptr);
        calendar->AskGoToDateHook = [](TDateTime &Date, int &Mode) {
            Date = dropEventStart;
            Mode = TTasksForm::vmWeek;
            return true;
        };
        QTest::mouseClick(calendar->GoToBtn, Qt::LeftButton);
        ASSERT_EQ(calendar->ViewMode(), TTasksForm::vmWeek);
        ASSERT_TRUE(qrvltest::waitUntil([] { return ViewLoadThreadCount() == 0; }));
        TTreeNode *row = nullptr;
        for (TTreeNode *node : calendar->CalendarsModel->allNodes())
            if (const TCalendar *c = calendar->NodeCalendar(node); c && c->idItem() == trips)
                row = node;
        ASSERT_NE(row, nullptr) << "the calendars list shows Trips";
        calendar->CalendarsVT->selectionModel()->setCurrentIndex(calendar->CalendarsModel->indexOf(row),
                                                                 QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
        ASSERT_EQ(calendar->CalendarForNewItem(), trips);
    }

    // A calendar file of one event titled Summary, made by Python's iCalendar library.
    void writeCalendar(const QString &Path, const QString &Summary, bool Broken = false)
    {
        QProcess python;
        python.start(SystemPython(),
                     {QStringLiteral("-c"), QString::fromLatin1(dropCalendarWriter), Path, Summary,
                      QStringLiteral("20310514T1000"), Broken ? QStringLiteral("1") : QStringLiteral("0")});
        ASSERT_TRUE(python.waitForStarted()) << "python3 starts";
        if (!python.waitForFinished(60000))
            python.kill();
        ASSERT_EQ(python.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(python.exitCode(), 0)
            << "python3-icalendar is needed: " << python.readAllStandardError().toStdString();
        ASSERT_TRUE(QFileInfo(Path).size() > 0);
    }
    QString dropPath(const QString &Name) const { return dir.path() + u'/' + Name; }

    // The titles of the live events of a calendar, sorted.
    QStringList titlesIn(qint32 Calendar)
    {
        TTaskList list(&form->Database(), false);
        list.LoadCalendar(Calendar);
        QStringList titles;
        for (int i = 0; i < list.Count(); ++i)
            titles << list.Get(i)->Title();
        titles.sort();
        return titles;
    }
    int eventRows()
    {
        return form->Database().ReadFieldAsInteger(QStringLiteral("select count(*) from Tasks"));
    }
    bool weekShows(const QString &Title) const
    {
        for (int i = 0; i < calendar->TasksSource->Count(); ++i)
            if (calendar->TasksSource->Items(i)->Title() == Title)
                return true;
        return false;
    }

    TTasksForm *calendar = nullptr;
    qint32 defaultCalendar = 0;
    qint32 trips = 0;
};

TEST_F(CalendarFileDropTest, ADroppedCalendarFileIsImportedIntoTheCalendarForNewEvents)
{
    const QString party = dropPath(QStringLiteral("party.ics"));
    const QString meetup = dropPath(QStringLiteral("MEETUP.ICS"));
    const QString concert = dropPath(QStringLiteral("concert.ics"));
    const QString twinOne = dropPath(QStringLiteral("twin-one.ics"));
    const QString twinTwo = dropPath(QStringLiteral("twin-two.ics"));
    const QString plain = dropPath(QStringLiteral("calendar.txt"));
    ASSERT_NO_FATAL_FAILURE(writeCalendar(party, QStringLiteral("Garden party")));
    ASSERT_NO_FATAL_FAILURE(writeCalendar(meetup, QStringLiteral("Club meetup")));
    ASSERT_NO_FATAL_FAILURE(writeCalendar(concert, QStringLiteral("Concert")));
    ASSERT_NO_FATAL_FAILURE(writeCalendar(twinOne, QStringLiteral("Twin one")));
    ASSERT_NO_FATAL_FAILURE(writeCalendar(twinTwo, QStringLiteral("Twin two")));
    // A calendar inside, but not named as one.
    ASSERT_NO_FATAL_FAILURE(writeCalendar(plain, QStringLiteral("Plain text")));
    ASSERT_NO_FATAL_FAILURE(openCalendar());
    QWidget *week = calendar->DayViewDP->viewport();

    const struct
    {
        const char *Name;
        QWidget *Target;
        QStringList Files;
        QString Title;
        bool Taken;
    } cases[] = {
        {"on the week view", week, {party}, QStringLiteral("Garden party"), true},
        {"an extension in capitals on the search box",
         calendar->FindCB,
         {meetup},
         QStringLiteral("Club meetup"),
         true},
        {"on the search bar", calendar->SearchBar, {concert}, QStringLiteral("Concert"), true},
        {"two files", week, {twinOne, twinTwo}, QStringLiteral("Twin one"), false},
        {"a text file", week, {plain}, QStringLiteral("Plain text"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        DialogAnswers answers;
        qint64 offered = -1;
        const bool first = &c == &cases[0];
        answers.on<TImpiCalDialog>([&offered, first](TImpiCalDialog *Dialog) {
            offered = Dialog->CalendarsCB->currentData().toLongLong();
            if (first)
                qrvltest::saveScreenshot(Dialog, QStringLiteral("calendar_file_drop_import_dialog"));
            QTest::mouseClick(Dialog->OKBtn, Qt::LeftButton);
        });
        EXPECT_EQ(dropFilesFromOutside(c.Target, c.Files), c.Taken);
        if (!c.Taken) {
            // The import would start from the event loop.
            QCoreApplication::processEvents();
            EXPECT_TRUE(answers.Shown.isEmpty()) << answers.Shown.join(u' ').toStdString();
            continue;
        }
        ASSERT_TRUE(qrvltest::waitUntil([&] { return answers.Messages.size() == 1; }))
            << "the import runs and reports";
        EXPECT_EQ(answers.Shown,
                  (QStringList{QStringLiteral("TImpiCalDialog"), QStringLiteral("QMessageBox")}));
        EXPECT_EQ(offered, trips) << "the dialog offers the calendar for new events";
        EXPECT_TRUE(answers.Messages[0].startsWith(LangText(txtImportFinished)))
            << answers.Messages[0].toStdString();
        EXPECT_TRUE(titlesIn(trips).contains(c.Title));
    }

    EXPECT_EQ(titlesIn(trips), (QStringList{QStringLiteral("Club meetup"), QStringLiteral("Concert"),
                                            QStringLiteral("Garden party")}));
    EXPECT_TRUE(titlesIn(defaultCalendar).isEmpty());
    TTaskList stored(&form->Database(), false);
    stored.LoadCalendar(trips);
    for (int i = 0; i < stored.Count(); ++i) {
        EXPECT_NEAR(stored.Get(i)->StartTime(), dropEventStart, 1.0 / 86400)
            << stored.Get(i)->Title().toStdString();
        EXPECT_NEAR(stored.Get(i)->EndTime(), dropEventStart + 1.0 / 24, 1.0 / 86400);
    }
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        return weekShows(QStringLiteral("Garden party")) && weekShows(QStringLiteral("Concert"));
    })) << "the week view shows the imported events";
}

TEST_F(CalendarFileDropTest, AFileTheReaderRefusesIsReportedAndNothingIsImported)
{
    const QString broken = dropPath(QStringLiteral("broken.ics"));
    ASSERT_NO_FATAL_FAILURE(writeCalendar(broken, QStringLiteral("Broken party"), true));
    ASSERT_NO_FATAL_FAILURE(openCalendar());
    const int before = eventRows();

    // No answer for the import dialog: it must not show.
    DialogAnswers answers;
    EXPECT_TRUE(dropFilesFromOutside(calendar->DayViewDP->viewport(), {broken}))
        << "by its name it is a calendar file";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return answers.Messages.size() == 1; })) << "the failure is said";
    EXPECT_EQ(answers.Messages[0], LangText(txtCannotReadCalendar));
    EXPECT_EQ(answers.Shown, QStringList{QStringLiteral("QMessageBox")});
    EXPECT_EQ(eventRows(), before);
    EXPECT_TRUE(titlesIn(trips).isEmpty());
    EXPECT_TRUE(titlesIn(defaultCalendar).isEmpty());
}

} // namespace
