/*
 * Checks what happens to pasted items once they have their new ids. One test hands a list of
 * groups and a map from old to new ids to ReparentPastedGroups and reads the parents back; the
 * other records ids in TPastedIDs and then takes them out of the list. Both hold an ItemStateGuard
 * while they run and build their lists through one helper.
 */
#include "items/core/item_paste.h"

#include "test_items.h"

#include <gtest/gtest.h>

namespace {

TTestItem *pastedGroup(TTestItemList &List, const char *Subject, qint64 ID, qint64 Parent)
{
    TTestItem *item = List.AddItem(QString::fromLatin1(Subject), Parent);
    item->SetidItem(ID);
    item->SetMasks(3, 1);
    item->SetEditor(7);
    return item;
}

// A missing subject fails the test and gives -1, which no expected parent equals, as 0 already
// stands for the top.
qint64 parentOf(const TTestItemList &List, const char *Subject)
{
    const int at = List.IndexOfItemBySubject(QString::fromLatin1(Subject));
    EXPECT_GE(at, 0) << Subject;
    return at >= 0 ? List.Get(at)->idParent() : -1;
}

} // namespace

// The ids as the renewal left them: groups 1, 2, 3 and 6 got 11 to 14; group 5 came back from the
// trash under its own id.
TEST(ItemPaste, PastedGroupsHangUnderTheirPastedParentsElseAtTheTop)
{
    ItemStateGuard guard;
    TTestItemList groups;
    // The child is added ahead of its parent, so the outcome cannot depend on parents coming
    // first.
    pastedGroup(groups, "Child", 12, 1);
    pastedGroup(groups, "Root", 11, 0);
    pastedGroup(groups, "Orphan", 13, 99);
    pastedGroup(groups, "Back", 5, 1);
    pastedGroup(groups, "UnderBack", 14, 5);
    // Parent 5 has no entry here, yet a group with id 5 is in the list, so group 14 keeps it; 99
    // is in neither and becomes 0.
    const QHash<qint64, qint64> renamed{{1, 11}, {2, 12}, {3, 13}, {6, 14}};

    ReparentPastedGroups(groups, renamed);

    ASSERT_EQ(groups.Count(), 5);
    EXPECT_EQ(parentOf(groups, "Root"), 0);
    EXPECT_EQ(parentOf(groups, "Child"), 11) << "under its parent's new id";
    EXPECT_EQ(parentOf(groups, "Back"), 11);
    EXPECT_EQ(parentOf(groups, "UnderBack"), 5) << "a parent back from the trash kept its id";
    EXPECT_EQ(parentOf(groups, "Orphan"), 0) << "its parent stayed behind";
    for (int i = 0; i < groups.Count(); ++i) {
        EXPECT_EQ(groups.Get(i)->ReadAccess(), 3u) << "the masks stay";
        EXPECT_EQ(groups.Get(i)->WriteAccess(), 1u);
        EXPECT_EQ(groups.Get(i)->idEditor(), 7);
    }
}

TEST(ItemPaste, PastedIDsRecordTheRestoredAndDropOnlyWhatWasAdded)
{
    ItemStateGuard guard;
    TTestItemList list;
    pastedGroup(list, "Before", 1, 0);
    pastedGroup(list, "New", 21, 0);
    pastedGroup(list, "FromTrash", 8, 0);

    TPastedIDs pasted;
    // 30 is in the trash but is never pasted, so it must not turn up in Restored.
    const QSet<qint64> trashed{8, 30};
    EXPECT_EQ(pasted.Add(21, trashed), QStringLiteral("21"));
    EXPECT_EQ(pasted.Add(8, trashed), QStringLiteral("8"));
    pasted.Add(40, trashed);
    EXPECT_EQ(pasted.IDs, (QStringList{QStringLiteral("21"), QStringLiteral("8"), QStringLiteral("40")}));
    EXPECT_EQ(pasted.Restored, QStringList{QStringLiteral("8")});

    pasted.Drop(&list);
    ASSERT_EQ(list.Count(), 1) << "id 40 is not in the list and is passed over";
    EXPECT_EQ(list.Get(0)->idItem(), 1);

    TTestItemList *none = nullptr;
    pasted.Drop(none);
}
