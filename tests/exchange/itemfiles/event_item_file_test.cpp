// The events' item-file export on real database files: the events of the chosen calendar and date
// range into a new file and again into that existing file, only the selected ones, a cancel, and
// the menu rows it fills.

#include "tests/exchange/importexport/commands/item_file_fixture.h"

#include "app/core/program_folders.h"
#include "app/utils/date_texts.h"
#include "db/database.h"
#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/itemfiles/event_item_file.h"
#include "exchange/merge/merge_file_exchange.h"
#include "items/core/database_params.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace {

class EventItemFile : public ItemFileTest
{
protected:
    void SetUp() override
    {
        ItemFileTest::SetUp();
        viewMode = 1;
        // The range question answered as the dialog would: the chosen range and calendar, only
        // the selected events when that was offered and is wanted.
        ImpExpDialogs().ChooseEventRange = [this](QWidget *, TDB *, TDateTime &From, TDateTime &To,
                                                  QStringList *, qint32 &Calendar, bool &SelectedOnly) {
            ++rangeQuestions;
            offeredSelected << SelectedOnly;
            From = rangeFrom;
            To = rangeTo;
            Calendar = chosenCalendar;
            SelectedOnly = SelectedOnly && chooseSelected;
            return answerOK;
        };
    }

    // Events in a calendar of their own, one a day from day 46000; their ids in the order given.
    // The calendar becomes the one the range question chooses.
    QList<qint64> addEvents(const QString &Calendar, const QStringList &Titles)
    {
        TCalendarList calendars(fresh.get());
        calendars.LoadAll();
        TCalendar *calendar = calendars.AddNew();
        calendar->SetName(Calendar);
        calendars.Store(false);
        TTaskList events(fresh.get(), false);
        for (int i = 0; i < Titles.size(); ++i) {
            TTask *event = events.AddNew();
            event->SetTitle(Titles[i]);
            event->SetidCalendar(calendar->idCalendar());
            event->SetStartTime(46000 + i + 0.4);
            event->SetEndTime(46000 + i + 0.45);
        }
        events.Store(false);
        chosenCalendar = calendar->idCalendar();
        QList<qint64> ids;
        for (int i = 0; i < events.Count(); ++i)
            ids << events.Get(i)->idItem();
        return ids;
    }

    // "calendar name|title" of every live event of a database, sorted.
    static QStringList eventLines(TDB &DB)
    {
        TCalendarList calendars(&DB);
        calendars.LoadAll();
        TTaskList events(&DB, false);
        events.SetCalendars(&calendars);
        events.LoadAll();
        QStringList lines;
        for (int i = 0; i < events.Count(); ++i) {
            TCalendar *calendar = static_cast<TCalendar *>(calendars.FindItem(events.Get(i)->idCalendar()));
            lines << (calendar ? calendar->Name() : QStringLiteral("?")) + u'|' + events.Get(i)->Title();
        }
        events.Clear();
        events.SetCalendars(nullptr);
        lines.sort();
        return lines;
    }
    QStringList fileEvents(const QString &Path)
    {
        std::unique_ptr<TDatabase> other = OpenExportTarget(*fresh, Path, false, false);
        EXPECT_TRUE(other) << Path.toStdString();
        return other ? eventLines(*other) : QStringList();
    }
    static QString summary(int Count, int Skipped = 0)
    {
        QString text =
            LangText(1705) + QStringLiteral("\r\n") + LangText(1742) + u' ' + CountWithLabel(Count, itTask);
        if (Skipped > 0)
            text += QStringLiteral(". ") +
                    LangText(3238).replace(QStringLiteral("%s"), CountWithLabel(Skipped, itTask));
        return text + u'.';
    }

    TDateTime rangeFrom = 46000, rangeTo = 46100;
    qint32 chosenCalendar = 0;
    bool answerOK = true;
    bool chooseSelected = false;
    int rangeQuestions = 0;
    QList<bool> offeredSelected;
};

TEST_F(EventItemFile, EventsTravelToANewFileAndUpdateItWithoutDoubles)
{
    const QList<qint64> ids =
        addEvents(QStringLiteral("Work"), {QStringLiteral("Standup"), QStringLiteral("Review")});
    const QString path = tmp.filePath(QStringLiteral("events.qrvl"));
    saveAnswer = path;
    FileExpTasksQRVLMIClick(nullptr, true);
    EXPECT_EQ(rangeQuestions, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], summary(2)) << messages[0].toStdString();
    EXPECT_EQ(fileEvents(path), QStringList({QStringLiteral("Work|Review"), QStringLiteral("Work|Standup")}));

    // One event renamed, then exported into the existing file through the open dialog.
    {
        TTaskList events(fresh.get(), false);
        events.Load(QString::number(ids[0]));
        ASSERT_EQ(events.Count(), 1);
        events.Get(0)->SetTitle(QStringLiteral("Daily standup"));
        events.Store(false);
    }
    openAnswer = {path};
    FileExpTasksQRVLMIClick(nullptr, false);
    ASSERT_EQ(openCalls.size(), 1u);
    EXPECT_EQ(openCalls[0].Suffix, QStringLiteral(".qrvl"));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], summary(1, 1)) << messages[1].toStdString();
    EXPECT_EQ(fileEvents(path),
              QStringList({QStringLiteral("Work|Daily standup"), QStringLiteral("Work|Review")}));
}

TEST_F(EventItemFile, OnlyTheChosenRangeAndCalendar)
{
    // Days 46000 to 46003 in Home, days 46000 and 46001 in Away.
    addEvents(QStringLiteral("Away"), {QStringLiteral("Trip"), QStringLiteral("Flight")});
    addEvents(QStringLiteral("Home"), {QStringLiteral("Gym"), QStringLiteral("Pool"), QStringLiteral("Run"),
                                       QStringLiteral("Swim")});
    rangeFrom = 46001;
    rangeTo = 46002;
    const QString path = tmp.filePath(QStringLiteral("range.qrvl"));
    saveAnswer = path;
    FileExpTasksQRVLMIClick(nullptr, true);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], summary(2)) << messages[0].toStdString();
    EXPECT_EQ(fileEvents(path), QStringList({QStringLiteral("Home|Pool"), QStringLiteral("Home|Run")}));
}

TEST_F(EventItemFile, OnlyTheSelectedEventsOrNothingWhenCancelled)
{
    const QList<qint64> ids = addEvents(
        QStringLiteral("Home"), {QStringLiteral("Gym"), QStringLiteral("Pool"), QStringLiteral("Run")});
    const QString path = tmp.filePath(QStringLiteral("chosen.qrvl"));

    // Cancelled at the question: no file is asked for or made.
    answerOK = false;
    saveAnswer = path;
    FileExpTasksQRVLMIClick(nullptr, true);
    EXPECT_EQ(rangeQuestions, 1);
    EXPECT_TRUE(proposedNames.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFile::exists(path));

    // With a selection in the calendar module the question offers it; taken, only those go.
    forms[1].Selection = QStringLiteral("%1,%2").arg(ids[2]).arg(ids[0]);
    answerOK = true;
    chooseSelected = true;
    FileExpTasksQRVLMIClick(nullptr, true);
    EXPECT_EQ(offeredSelected, QList<bool>({false, true}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], summary(2)) << messages[0].toStdString();
    EXPECT_EQ(fileEvents(path), QStringList({QStringLiteral("Home|Gym"), QStringLiteral("Home|Run")}));
}

TEST_F(EventItemFile, RegistrationShowsBothEventRows)
{
    QMenu file(QStringLiteral("File"));
    AttachImportExportMenus(&file, nullptr, nullptr);
    QAction *newRow = file.findChild<QAction *>(QStringLiteral("FileExpTasksQRVLNewMI"));
    QAction *existRow = file.findChild<QAction *>(QStringLiteral("FileExpTasksQRVLExistMI"));
    ASSERT_TRUE(newRow && existRow);
    EXPECT_FALSE(newRow->isVisible());
    RegisterEventItemFileCommands(&file, nullptr);
    EXPECT_TRUE(newRow->isVisible());
    EXPECT_TRUE(existRow->isVisible());

    // The row runs the export: the cancelled question is the only thing it asks.
    answerOK = false;
    newRow->trigger();
    EXPECT_EQ(rangeQuestions, 1);
    EXPECT_TRUE(proposedNames.isEmpty());
}

} // namespace
