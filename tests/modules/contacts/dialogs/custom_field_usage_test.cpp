#include "modules/contacts/dialogs/custom_fields_dialog.h"

#include "tests/modules/contacts/dialogs/custom_field_fixture.h"
#include "items/modules/contact_field_ids.h"

namespace {

using CustomFieldUsageTest = CustomFieldDbTest;

// Whether a field is in use is read from the stored items of the list's own kind.
TEST_F(CustomFieldUsageTest, AFieldIsInUseWhenAStoredItemOfItsKindHoldsAValue)
{
    const qint32 eventVenue = storeField(QStringLiteral("Venue"), ftText, {}, itTask);
    const qint32 room = storeField(QStringLiteral("Room"), ftText);
    const qint32 colour = storeField(QStringLiteral("Colour"), ftText);
    const qint32 floor = storeField(QStringLiteral("Floor"), ftText);
    storeToDoWithValue(room, QStringLiteral("kitchen"));
    storeToDoWithValue(floor, QString());

    TTaskFieldList fields(fresh.get(), itToDo);
    EXPECT_FALSE(CustomFieldIsUnused(fields, room));
    EXPECT_TRUE(CustomFieldIsUnused(fields, colour));
    EXPECT_TRUE(CustomFieldIsUnused(fields, floor)) << "an empty value is no value";
    // Ids the kind's stored definitions do not hold are free: a field of the other kind, or one
    // added and not stored yet.
    EXPECT_TRUE(CustomFieldIsUnused(fields, eventVenue));
    const int added = fields.AddField(QStringLiteral("Shelf"), 0);
    ASSERT_GE(added, 0);
    EXPECT_TRUE(CustomFieldIsUnused(fields, fields.Get(added)->idField()));
}

} // namespace

namespace {

// The fields every database has are never offered for deletion; every other id is.
TEST(CustomFieldUndeletableTest, OnlyTheBuiltInFieldsOfEveryDatabase)
{
    for (qint32 id :
         {ContactField::FirstName, ContactField::LastName, ContactField::Company, ContactField::GroupName,
          ContactField::GroupNames, ContactField::Access, ContactField::LastChanged, ContactField::Tags})
        EXPECT_TRUE(IsUndeletableFieldID(id)) << id;
    for (qint32 id : {0, 3, 20, 22, 81, 92, 93, 96, 99, 10000, 123456})
        EXPECT_FALSE(IsUndeletableFieldID(id)) << id;
}

} // namespace
