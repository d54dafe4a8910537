/*
 * Checks the item list in memory: lookup by id, removal, ordering, bulk tag changes and the choice
 * between trash and deletion. The list keeps derived state, an id index and cached parent
 * pointers, that must follow each change of ids, parents or membership. Several tests therefore
 * call FindItem or Parent first, so that this state exists before the change under test. Ids
 * needed after a removal are copied beforehand, because the item pointers must not be used any
 * more.
 */
#include "items/core/item_list.h"

#include "items/core/item_services.h"
#include "test_items.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemList, IdIndex)
{
    ItemStateGuard guard;
    TTestItemList list;
    EXPECT_EQ(list.FindItem(5), nullptr); // empty list
    TTestItem *a = list.AddItem(QStringLiteral("a"));
    TTestItem *b = list.AddItem(QStringLiteral("b"));
    EXPECT_EQ(list.FindItem(b->idItem()), b); // builds the index
    TTestItem *c = list.AddItem(QStringLiteral("c"));
    EXPECT_EQ(list.FindItem(c->idItem()), c); // added while the index exists
    // Zero and negative numbers do not count as ids: the lookup finds nothing although an item
    // carries that very value. The later change to 4242 must enter the existing index.
    a->SetidItem(0);
    EXPECT_EQ(list.FindItem(0), nullptr);
    a->SetidItem(-1);
    EXPECT_EQ(list.FindItem(-1), nullptr);
    a->SetidItem(4242);
    EXPECT_EQ(list.FindItem(4242), a);
    EXPECT_EQ(list.IndexOfItem(qint64(4242)), 0);
    const qint64 bId = b->idItem();
    // Removes b, whose id was copied just before; its index entry has to go with it.
    list.Delete(1);
    EXPECT_EQ(list.FindItem(bId), nullptr);
    EXPECT_EQ(list.GetID(), QStringLiteral("4242,") + QString::number(c->idItem()));
    EXPECT_EQ(list.FindItemBySubject(QStringLiteral("c")), c);
    EXPECT_EQ(list.FindItemBySubject(QStringLiteral("C")), nullptr);
    int cleared = 0;
    // The handler runs only when there was something to clear, so two calls in a row count once.
    list.OnClear = [&](TQRVLItemList *) { ++cleared; };
    list.Clear();
    list.Clear();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(list.FindItem(4242), nullptr);
}

TEST(ItemList, RemovedParentsAreForgotten)
{
    ItemStateGuard guard;
    // Every kind: a cached parent pointer must never outlive the parent.
    for (TItemType kind : {itNote, itContact}) {
        TTestItemList list(kind);
        TTestItem *parent = list.AddItem(QStringLiteral("p"));
        TTestItem *child = list.AddItem(QStringLiteral("c"), parent->idItem());
        // Reading the parent here fills the cached pointer; without this read the check after the
        // deletion would not cover a stale one.
        ASSERT_EQ(child->Parent(), parent);
        list.Delete(0);
        EXPECT_EQ(child->Parent(), nullptr);
        EXPECT_EQ(child->Path(), QString());
    }
}

TEST(ItemList, DeleteWhereFreesThePickedOnesInOnePass)
{
    ItemStateGuard guard;
    TTestItemList list(itNote);
    TTestItem *root = list.AddItem(QStringLiteral("root"));
    TTestItem *gone = list.AddItem(QStringLiteral("gone"), root->idItem());
    TTestItem *orphan = list.AddItem(QStringLiteral("orphan"), gone->idItem());
    TTestItem *last = list.AddItem(QStringLiteral("last"));
    TTestItem *child = list.AddItem(QStringLiteral("child"), root->idItem());
    ASSERT_EQ(orphan->Parent(), gone);
    ASSERT_EQ(child->Parent(), root);
    const qint64 goneId = gone->idItem(), lastId = last->idItem();
    ASSERT_EQ(list.FindItem(lastId), last); // the id index exists before the removal

    // The picks sit at positions 1 and 3 with kept items around them, so the survivors move from
    // 0, 2 and 4 to 0, 1 and 2. The result is the number removed.
    EXPECT_EQ(list.DeleteWhere([&](TQRVLItem *Item) { return Item == gone || Item == last; }), 2);
    EXPECT_EQ(list.GetID(), QStringList({QString::number(root->idItem()), QString::number(orphan->idItem()),
                                         QString::number(child->idItem())})
                                .join(u','));
    EXPECT_EQ(list.FindItem(goneId), nullptr);
    EXPECT_EQ(list.FindItem(lastId), nullptr);
    EXPECT_EQ(list.FindItem(child->idItem()), child);
    // Only the picked items go. A child of a removed one stays in the list without a parent,
    // unlike with RemoveChildren.
    EXPECT_EQ(orphan->Parent(), nullptr);
    EXPECT_EQ(child->Parent(), root);

    EXPECT_EQ(list.DeleteWhere([](TQRVLItem *) { return false; }), 0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.DeleteWhere([](TQRVLItem *) { return true; }), 3);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ItemList, RemoveChildrenTakesTheWholeSubtree)
{
    ItemStateGuard guard;
    TTestItemList list;
    TTestItem *root = list.AddItem(QStringLiteral("root"));
    TTestItem *other = list.AddItem(QStringLiteral("other"));
    // A grandchild listed before its parent: removing in list order would strand it.
    TTestItem *grandchild = list.AddItem(QStringLiteral("gc"));
    TTestItem *child = list.AddItem(QStringLiteral("child"), root->idItem());
    // The parent is set afterwards because the child did not exist when the grandchild was added;
    // this gives the order root, other, gc, child.
    grandchild->SetParentDirect(child->idItem());
    // The item whose id is passed stays; only what hangs below it is removed, at any depth.
    list.RemoveChildren(root->idItem());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), root);
    EXPECT_EQ(list.Get(1), other);
}

TEST(ItemList, SortByLevelPutsParentsFirst)
{
    ItemStateGuard guard;
    TTestItemList list;
    TTestItem *top = list.AddItem(QStringLiteral("top"));
    TTestItem *deep = list.AddItem(QStringLiteral("deep"));
    TTestItem *mid = list.AddItem(QStringLiteral("mid"), top->idItem());
    TTestItem *top2 = list.AddItem(QStringLiteral("top2"));
    deep->SetParentDirect(mid->idItem());
    top2->SetIndex(-1); // before "top" among equals
    // Levels are 0 for top and top2, 1 for mid and 2 for deep, and the index decides within a
    // level. Passing true reverses the whole order, so children come before their parents.
    list.SortByLevel(false);
    EXPECT_EQ(list.GetID(), QStringList({QString::number(top2->idItem()), QString::number(top->idItem()),
                                         QString::number(mid->idItem()), QString::number(deep->idItem())})
                                .join(u','));
    list.SortByLevel(true);
    EXPECT_EQ(list.Get(0), deep);
    EXPECT_EQ(list.Get(3), top2);
}

TEST(ItemList, FullTextSeparatesItems)
{
    ItemStateGuard guard;
    TTestItemList list;
    list.AddItem(QStringLiteral("one"))->Text = QStringLiteral("1");
    EXPECT_EQ(list.FullText(), QStringLiteral("one: 1"));
    list.AddItem(QStringLiteral("two"))->Text = QStringLiteral("2");
    // The separator stands only between items, not after the last one.
    EXPECT_EQ(list.FullText(), QStringLiteral("one: 1\r\n\r\n-------------------------\r\n\r\ntwo: 2"));
}

TEST(ItemList, TagsOnASelection)
{
    ItemStateGuard guard;
    TTestItemList list;
    TTestItem *a = list.AddItem(QStringLiteral("a"));
    TTestItem *b = list.AddItem(QStringLiteral("b"));
    TTestItem *locked = list.AddItem(QStringLiteral("locked"));
    locked->SetStatusReadOnly(true);
    a->SetidItem(5);
    b->SetidItem(15);
    // The ids 5 and 15 are chosen because one is contained in the other's text: the selection must
    // be compared id by id, not as a substring.
    list.AddTag(QStringLiteral("x"), QStringLiteral("15"));
    EXPECT_EQ(a->TagsRaw(), QString()); // 5 is not selected by 15
    EXPECT_EQ(b->TagsRaw(), QStringLiteral("x"));
    // An empty selection means the whole list. The new tags replace the old ones, so b loses x
    // here, and the blank between them is stored as a comma.
    list.SetTags(QStringLiteral("y z"), QString());
    EXPECT_EQ(a->TagsRaw(), QStringLiteral("y,z"));
    EXPECT_EQ(locked->TagsRaw(), QString()); // read-only items are left alone
    // Removing ignores case, and the selection may have blanks after its commas.
    list.RemoveTag(QStringLiteral("Y"), QStringLiteral("5, 15"));
    EXPECT_EQ(a->TagsRaw(), QStringLiteral("z"));
    EXPECT_EQ(b->TagsRaw(), QStringLiteral("z"));
}

TEST(ItemList, TrashDecision)
{
    ItemStateGuard guard;
    // Items go to the trash only if the caller asks for it, the trash is enabled, the kind
    // supports it and the list's selection is one on Status. Each false row breaks one of these
    // conditions.
    const struct
    {
        TItemType kind;
        const char *select;
        bool toTrash, enabled, expected;
    } cases[] = {
        {itNote, "Status=0", true, true, true},
        {itNote, "Status=0", false, true, false},
        {itNote, "Status=0", true, false, false},
        {itPassGroup, "Status=0", true, true, false}, // password groups are always deleted
        {itTask, "idParent=0", true, true, false},    // rows without trash state
    };
    for (const auto &c : cases) {
        TTestItemList list(c.kind);
        list.FSelectStr = QLatin1String(c.select);
        ItemModelSettings().TrashEnabled = c.enabled;
        EXPECT_EQ(list.DeletesToTrash(c.toTrash), c.expected) << c.kind << " " << c.select;
    }
}

TEST(ItemList, KindTablesFillTheLoadTexts)
{
    // The kind given to the constructor is enough to fill the table and field texts; nothing is
    // loaded here and no database is needed.
    TTestItemList list(itToDo);
    EXPECT_EQ(list.FLoadTable, QStringLiteral("ToDoFullView"));
    EXPECT_TRUE(list.FLoadFields.startsWith(QLatin1String("idToDo,idParent,idList,")));
    EXPECT_TRUE(list.LoadPrivate());
}

} // namespace
