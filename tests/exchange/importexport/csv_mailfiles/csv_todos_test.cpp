// To-dos from a CSV table into a real database: start and due from date and time columns, cells
// that do not read, the user's own to-do fields by column name, and built-in column names that
// take no values.

#include "exchange/importexport/csv_mailfiles/csv_import.h"

#include "app/core/language.h"
#include "db/database.h"
#include "exchange/importexport/csv_mailfiles/csv_reader.h"
#include "items/core/categories.h"
#include "items/core/field_definitions.h"
#include "items/core/task_fields.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include <gtest/gtest.h>

using qrvl::EncodeDate;
using qrvl::EncodeTime;

namespace {

class CSVToDoImport : public ContactsTest
{
protected:
    // The stored to-dos by title.
    std::map<QString, TToDo *> stored(TToDoList &List)
    {
        List.LoadAll();
        std::map<QString, TToDo *> out;
        for (int i = 0; i < List.Count(); ++i)
            out[List.Get(i)->Title()] = static_cast<TToDo *>(List.Get(i));
        return out;
    }
    qint32 defaultList()
    {
        TToDoList probe(fresh.get(), false);
        return probe.DefaultidList();
    }
};

TEST_F(CSVToDoImport, StartAndDueFromTheirColumns)
{
    const QString startDate = LangText(8553), startTime = LangText(1918), due = LangText(935),
                  title = LangText(1902);
    TCSVTable table;
    table.Captions = {title, startDate, startTime, due};
    table.Rows = {{"timed", "2024-03-05", "14:30", "2024-03-08 17:00"},
                  {"whole", "2024-03-05", "", "2024-03-09 0:00"},
                  {"unreadable", "soon", "9:00", "later"},
                  {"empty", "", "", ""}};
    const QHash<QString, QString> formats{
        {startDate, "yyyy-M-d"}, {startTime, "H:mm"}, {due, "yyyy-M-d H:mm"}};
    const qint32 list = defaultList();
    ASSERT_EQ(ImportToDosFromCSVTable(*fresh, table, formats, list), 4);
    TToDoList todos(fresh.get(), false);
    auto items = stored(todos);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_DOUBLE_EQ(items["timed"]->StartTime(), EncodeDate(2024, 3, 5) + EncodeTime(14, 30));
    EXPECT_DOUBLE_EQ(items["timed"]->EndTime(), EncodeDate(2024, 3, 8) + EncodeTime(17, 0));
    // A due date without time is due that whole day.
    EXPECT_DOUBLE_EQ(items["whole"]->DueDate(), EncodeDate(2024, 3, 9));
    // A start whose date does not read keeps no start; the to-do stays.
    EXPECT_DOUBLE_EQ(items["unreadable"]->StartTime(), 0);
    EXPECT_DOUBLE_EQ(items["unreadable"]->EndTime(), 0);
    EXPECT_DOUBLE_EQ(items["empty"]->StartTime(), 0);
    EXPECT_DOUBLE_EQ(items["empty"]->EndTime(), 0);
    for (auto &[name, todo] : items)
        EXPECT_EQ(todo->idList(), list) << name.toStdString();
}

TEST_F(CSVToDoImport, OtherColumnsFillTheUsersFields)
{
    CategoriesReadOnly = false;
    TCSVTable table;
    // "Budget" is a new field; "Assigned to" names a built-in column and takes nothing.
    table.Captions = {LangText(1902), QStringLiteral("Budget"), LangText(1917), LangText(1916),
                      LangText(1903)};
    table.Rows = {{"a", "120", "Ann", "Work", "40"}, {"b", "", "Bob", "", "x"}};
    ASSERT_EQ(ImportToDosFromCSVTable(*fresh, table, {}, defaultList()), 2);
    TToDoList todos(fresh.get(), false);
    auto items = stored(todos);
    const int position = todos.Fields().IndexOfFieldByName(QStringLiteral("Budget"));
    ASSERT_GE(position, 0);
    const qint32 budget = todos.Fields().Get(position)->idField();
    EXPECT_GE(budget, FirstUserFieldID);
    EXPECT_EQ(items["a"]->GetFieldByID(budget), u"120");
    EXPECT_EQ(items["b"]->GetFieldByID(budget), u"");
    EXPECT_EQ(todos.Fields().IndexOfFieldByName(LangText(1917)), -1);
    EXPECT_NE(items["a"]->Category().idCategory(), 0);
    EXPECT_EQ(items["a"]->Completion(), 40);
    EXPECT_EQ(items["b"]->Completion(), -1);

    // A second import finds the field by name instead of making another.
    table.Rows = {{"c", "7", "", "", ""}};
    ASSERT_EQ(ImportToDosFromCSVTable(*fresh, table, {}, defaultList()), 1);
    TToDoList again(fresh.get(), false);
    items = stored(again);
    EXPECT_EQ(items["c"]->GetFieldByID(budget), u"7");
    EXPECT_TRUE(ToDoCSVFieldNames(*fresh).contains(QStringLiteral("Budget")));
    CategoriesReadOnly = true;
}

TEST_F(CSVToDoImport, WithoutTheFieldRightOnlyNewFieldNamesAreRefused)
{
    TCSVTable table;
    table.Captions = {LangText(1902), QStringLiteral("Budget")};
    table.Rows = {{"a", "120"}};
    ASSERT_EQ(ImportToDosFromCSVTable(*fresh, table, {}, defaultList()), 1);

    // "Budget" exists now and "Assigned to" is a built-in column: only "Mood" would be a new field.
    ContactFieldsReadOnly = true;
    table.Captions = {LangText(1902), QStringLiteral("Budget"), LangText(1917), QStringLiteral("Mood")};
    table.Rows = {{"b", "7", "Bob", "happy"}};
    EXPECT_EQ(ToDoCSVCaptionsNeedingNewFields(*fresh, table), QStringList{QStringLiteral("Mood")});
    ASSERT_EQ(ImportToDosFromCSVTable(*fresh, table, {}, defaultList()), 1);
    TToDoList todos(fresh.get(), false);
    auto items = stored(todos);
    const int budget = todos.Fields().IndexOfFieldByName(QStringLiteral("Budget"));
    ASSERT_GE(budget, 0);
    EXPECT_EQ(items["b"]->GetFieldByID(todos.Fields().Get(budget)->idField()), u"7")
        << "an existing field takes its values without the right";
    EXPECT_LT(todos.Fields().IndexOfFieldByName(QStringLiteral("Mood")), 0);

    ContactFieldsReadOnly = false;
    EXPECT_TRUE(ToDoCSVCaptionsNeedingNewFields(*fresh, table).isEmpty());
}

} // namespace
