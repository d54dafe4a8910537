// Event and to-do field definitions against a real database made from the schema script.

#include "items/core/task_fields.h"
#include "tests/items/schema_database.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// Checks how field definitions for events and to-dos are added, stored, deleted and streamed. A
// list is bound to one item kind and finds stored definitions as soon as it is created, so the
// tests build a second list to see what reached the table. Added and edited fields are written by
// Store, while deleting a user field removes its row directly.
class TaskFields : public SchemaDatabaseTest
{
protected:
    int Rows(qint32 id)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select count(*) from TaskFields where idField=:P0"),
                                      id);
    }
};

} // namespace

TEST_F(TaskFields, StoredPerKindAndUpdatedInPlace)
{
    TTaskFieldList todos(db.get(), itToDo);
    const int position = todos.AddField(QStringLiteral("Budget"), 0);
    ASSERT_GE(position, 0);
    TBaseField *field = todos.Get(position);
    const qint32 id = field->idField();
    // With 0 as the second argument the list picks an id itself, from the range kept for user
    // fields.
    EXPECT_GE(id, FirstUserFieldID);
    field->SetFieldType(ftComboBox);
    // The comma and the umlaut check that a value is not split or altered on its way through the
    // table.
    field->SetValues({QStringLiteral("low"), QStringLiteral("high, ümlaut")});
    todos.Store(false);

    TTaskFieldList events(db.get(), itTask);
    // A to-do field must not turn up among the event fields.
    EXPECT_EQ(events.IndexOfField(id, false), -1);
    TTaskFieldList again(db.get(), itToDo);
    const int index = again.IndexOfField(id, true);
    ASSERT_GE(index, 0);
    EXPECT_EQ(again.EnabledCount(), again.Count());
    EXPECT_EQ(again.Get(index)->Name(), QStringLiteral("Budget"));
    EXPECT_EQ(again.Get(index)->FieldType(), ftComboBox);
    EXPECT_EQ(again.Get(index)->Values(), (QStringList{"low", "high, ümlaut"}));
    EXPECT_FALSE(again.Get(index)->Modified());

    again.Get(index)->SetName(QStringLiteral("Cost"));
    again.Store(false);
    // One row after the rename, so the store updated the definition and did not add another.
    EXPECT_EQ(Rows(id), 1);
    EXPECT_EQ(TTaskFieldList(db.get(), itToDo).FindField(id)->Name(), QStringLiteral("Cost"));

    // Adding an enabled name again finds it and changes nothing.
    EXPECT_EQ(again.AddField(QStringLiteral("Cost"), 0), index);
    EXPECT_FALSE(again.Get(index)->Modified());
}

TEST_F(TaskFields, DeletedUserFieldLeavesListAndTable)
{
    TTaskFieldList events(db.get(), itTask);
    const qint32 id = events.Get(events.AddField(QStringLiteral("Room"), 0))->idField();
    events.Store(false);
    ASSERT_EQ(Rows(id), 1);
    // No Store follows, so the row is gone through this call alone.
    events.DeleteField(id, true, false);
    EXPECT_EQ(events.FindField(id), nullptr);
    EXPECT_EQ(Rows(id), 0);
}

TEST_F(TaskFields, EditsAreRefusedWithoutTheRight)
{
    TTaskFieldList events(db.get(), itTask);
    const int position = events.AddField(QStringLiteral("Kept"), 0);
    const int enabled = events.EnabledCount();
    // Despite its name the flag also governs event and to-do fields. Adding returns -1, while
    // renaming and deleting do nothing and report nothing.
    ContactFieldsReadOnly = true;
    EXPECT_EQ(events.AddField(QStringLiteral("Refused"), 0), -1);
    events.Get(position)->SetName(QStringLiteral("Renamed"));
    EXPECT_EQ(events.Get(position)->Name(), QStringLiteral("Kept"));
    events.DeleteField(events.Get(position)->idField(), false, false);
    EXPECT_EQ(events.EnabledCount(), enabled);
}

TEST_F(TaskFields, StreamKeepsEveryPartOfADefinition)
{
    TTaskFieldList source(db.get(), itToDo);
    // Drops the definitions already in the list, so the two added next sit at positions 0 and 1.
    source.Clear();
    TBaseField *first = source.Get(source.AddField(QStringLiteral("One"), 0));
    first->SetValues({QStringLiteral("a"), QStringLiteral("b")});
    // A second argument other than 0 becomes the field's id, as the last check confirms.
    source.Get(source.AddField(QStringLiteral("Two"), 12345))->SetFieldType(ftDate);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    source.StoreToStream(buffer);
    // Writing left the position at the end, and reading has to start from the beginning.
    buffer.seek(0);
    TTaskFieldList target(db.get(), itToDo);
    target.LoadFromStream(buffer);
    // Loading replaces what the target list held, so only the two streamed fields remain.
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.EnabledCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TBaseField *a = source.Get(i);
        const TBaseField *b = target.Get(i);
        EXPECT_EQ(b->idField(), a->idField());
        EXPECT_EQ(b->Enabled(), a->Enabled());
        EXPECT_EQ(b->Name(), a->Name());
        EXPECT_EQ(b->FieldType(), a->FieldType());
        EXPECT_EQ(b->Values(), a->Values());
        // The change marks and the time travel with the definition and are not set anew by
        // loading.
        EXPECT_EQ(b->Modified(), a->Modified());
        EXPECT_EQ(b->UserDataModified(), a->UserDataModified());
        EXPECT_EQ(b->LastChanged(), a->LastChanged());
    }
    EXPECT_EQ(target.Get(1)->idField(), 12345);
}
