// What a to-do reads as in a column filter: pictures as words, dates without their time (a
// whole-day due date as its own day), notes on one line, everything else as the view shows it.

#include "modules/todos/core/todo_filter_rules.h"

#include "tests/items/fresh_database.h"
#include "tests/modules/todos/core/todo_rules_test_language.h"

#include "app/core/datetime.h"
#include "app/utils/date_texts.h"
#include "items/core/item.h"
#include "items/modules/todo_lists.h"
#include "items/modules/todo.h"
#include "modules/todos/core/todo_tree_rules.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

// Gives each test one new to-do in a list on a fresh database, a small language of its own, and a
// replaceable source for the texts the view would show.
class ToDoFilterRulesTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        list = std::make_unique<TToDoList>(fresh.get(), false);
        // Each line is a text id and its text, with bars between the entries of a list. The
        // priorities run from +3 down to -3, so the entry is 3 - priority: priority 2 reads entry
        // 1, "P+2", and -3 reads entry 6, "P-3".
        activateToDoRulesLanguage(dir, "865=P+3|P+2|P+1|P0|P-1|P-2|P-3\n239=Pub|Priv|Cust\n2304=Att\n"
                                       "8532=Re&minder\n844=Rep\n1914=Done\n4700=Follow\n");
        toDo = list->AddNew();
    }
    void TearDown() override
    {
        // The reverse of the set-up: the list was built on the fresh database, so it goes before
        // the base class tears that down.
        ResetLanguages();
        list.reset();
        FreshDatabaseTest::TearDown();
    }
    QString value(qint32 Field) { return ToDoColumnFilterValue(*toDo, Field, viewText); }

    QTemporaryDir dir;
    std::unique_ptr<TToDoList> list;
    TToDo *toDo = nullptr;
    QHash<qint32, QString> shown;
    // Looks the text up at the time of the call, so a test can change shown between two reads. A
    // field without an entry reads as an empty text.
    std::function<QString(qint32)> viewText = [this](qint32 Field) { return shown.value(Field); };
};

TEST_F(ToDoFilterRulesTest, ColumnsReadAsTheirFilterTexts)
{
    const auto date = [](TDateTime T) { return FormatDateTimePicture(ProgramShortDateFormat(), T); };
    const TDateTime day = qrvl::EncodeDate(2026, 5, 4);

    toDo->SetPriority(2);
    EXPECT_EQ(value(tfPriority), QStringLiteral("P+2"));
    toDo->SetPriority(-3);
    EXPECT_EQ(value(tfPriority), QStringLiteral("P-3"));

    EXPECT_EQ(value(tfStart), QString()) << "no start";
    EXPECT_EQ(value(tfDue), QString()) << "no due date";
    toDo->SetStartTime(day + qrvl::EncodeTime(9, 30));
    EXPECT_EQ(value(tfStart), date(day));
    // Midnight at the start of 5 May is how a whole-day due date of 4 May is stored, so it must
    // read as 4 May. The 17:00 end below already lies on that day and is not moved back.
    toDo->SetEndTime(day + 1);
    EXPECT_EQ(value(tfDue), date(day)) << "a whole day's due date is its own day, not the next";
    toDo->SetEndTime(day + qrvl::EncodeTime(17, 0));
    EXPECT_EQ(value(tfDue), date(day));

    toDo->SetStatus(isPrivate);
    EXPECT_EQ(value(tfAccess), QStringLiteral("Priv"));

    // For the picture columns the view's text only decides whether the word appears. Attachments
    // and reminder need any text; recurrence goes by number, where "0" is a repeat and "-1" is
    // none. The language's "Re&minder" loses its accelerator mark, and a CR LF in the notes
    // becomes one space, not two.
    const struct
    {
        qint32 Field;
        QString Shown;
        QString Expected;
    } pictures[] = {
        {tfAttachments, QString(), QString()},
        {tfAttachments, QStringLiteral("a.pdf"), QStringLiteral("Att")},
        {tfReminder, QString(), QString()},
        {tfReminder, QStringLiteral("09:00"), QStringLiteral("Reminder")},
        {tfRecurrence, QStringLiteral("0"), QStringLiteral("Rep")},
        {tfRecurrence, QStringLiteral("-1"), QString()},
        {tfNotes, QStringLiteral("one\r\ntwo\nthree"), QStringLiteral("one two three")},
        {tfLocation, QStringLiteral("Harbour"), QStringLiteral("Harbour")},
    };
    for (const auto &p : pictures) {
        shown[p.Field] = p.Shown;
        EXPECT_EQ(value(p.Field), p.Expected) << p.Field << " " << p.Shown.toStdString();
    }

    EXPECT_EQ(value(tfFollowUp), QString()) << "no follow-up message";
    toDo->SetFollowUpID(77);
    EXPECT_EQ(value(tfFollowUp), QStringLiteral("Follow"));
    // Full completion wins over the follow-up message, whose id is still set here.
    toDo->SetCompletion(100);
    EXPECT_EQ(value(tfFollowUp), QStringLiteral("Done"));
}

TEST(ToDoFilterColumnsTest, DateColumns)
{
    for (const qint32 field :
         {qint32(tfStart), qint32(tfDue), qint32(tfCreated), qint32(tfChanged), qint32(tfCompleted)})
        EXPECT_TRUE(ToDoColumnIsDate(field, false)) << field;
    for (const qint32 field :
         {qint32(tfTitle), qint32(tfPriority), qint32(tfDuration), qint32(tfFirstCustom)})
        EXPECT_FALSE(ToDoColumnIsDate(field, false)) << field;
    // For custom columns the field number does not tell; the second argument decides. The first
    // custom field above is no date because it is passed as false.
    EXPECT_TRUE(ToDoColumnIsDate(tfFirstCustom + 3, true));
}

} // namespace
