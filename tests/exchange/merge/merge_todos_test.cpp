// To-do lists and to-dos merged between two real files.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_todos.h"

#include "exchange/merge/merge_categories.h"

#include "items/core/categories.h"
#include "items/core/item_types.h"
#include "items/core/task_fields.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QHash>

namespace {

// 2026-03-10 and a day later, as day numbers.
constexpr TDateTime March10 = 46091;
constexpr TDateTime March11 = 46092;

class MergeToDos : public MergeTest
{
protected:
    qint64 addList(TDB &DB, const QString &Name)
    {
        TToDoListInfoList list(&DB);
        TTreeInfo *info = list.AddNew();
        info->SetName(Name);
        list.Store(false);
        return info->idTree();
    }

    // A Parent of 0 makes a top-level to-do. More runs after the default values and before Store,
    // so a test can replace or add fields within the same write.
    qint64 addToDo(TDB &DB, qint64 List, const QString &Title, qint64 Parent = 0,
                   const std::function<void(TToDo &)> &More = {})
    {
        TToDoList list(&DB, false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(Title);
        todo->SetidList(qint32(List));
        todo->SetStartTime(March10);
        todo->SetEndTime(March11);
        if (Parent)
            todo->LoadidParent(Parent);
        if (More)
            More(*todo);
        list.Store(false);
        return todo->idItem();
    }

    // "list/parent title/title" of every to-do, sorted.
    QStringList outline(TDB &DB)
    {
        TToDoListInfoList lists(&DB);
        lists.Load();
        // Names are collected first because a to-do holds only the ids of its list and parent.
        QHash<qint64, QString> listNames;
        for (int i = 0; i < lists.Count(); ++i)
            listNames.insert(lists.Items(i)->idTree(), lists.Items(i)->Name());
        TToDoList todos(&DB, false);
        todos.LoadAll();
        QHash<qint64, QString> titles;
        for (int i = 0; i < todos.Count(); ++i)
            titles.insert(todos.Get(i)->idItem(), todos.Get(i)->Title());
        QStringList out;
        for (int i = 0; i < todos.Count(); ++i) {
            TToDo *t = todos.Get(i);
            // A list id unknown in this file shows as "?", so a to-do that kept the other file's
            // list id stands out. A top-level to-do has no parent title and leaves the middle part
            // empty, as in "Work//Plan".
            out.append(listNames.value(t->idList(), QStringLiteral("?")) + u'/' + titles.value(t->idParent()) + u'/' +
                       t->Title());
        }
        out.sort();
        return out;
    }

    // One text for each list and to-do, made of its id and change time. Times are in days, so
    // eight decimals resolve about a millisecond, and a rewrite that renews the change time shows
    // up even when the content stays the same.
    QStringList stamps(TDB &DB)
    {
        QStringList out;
        TToDoListInfoList lists(&DB);
        lists.Load();
        TToDoList todos(&DB, false);
        todos.LoadAll();
        for (TQRVLItemList *list : std::initializer_list<TQRVLItemList *>{&lists, &todos})
            for (int i = 0; i < list->Count(); ++i)
                out.append(QString::number(list->Get(i)->idItem()) + u'@' +
                           QString::number(list->Get(i)->LastChanged(), 'f', 8));
        out.sort();
        return out;
    }

    // Found points to an item of the returned list, so the caller must keep that list while using
    // it. It is null when no title matches, and the last match wins when several do.
    std::unique_ptr<TToDoList> todoTitled(TDB &DB, const QString &Title, TToDo *&Found)
    {
        auto list = std::make_unique<TToDoList>(&DB, false);
        list->LoadAll();
        Found = nullptr;
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->Title() == Title)
                Found = list->Get(i);
        return list;
    }

    bool mergeToDos(quint8 Mode, const QString &Filter = {}, const TMergeRecords *ContactRecords = nullptr)
    {
        // Mode and filter are written into the fixture's shared args and stay there after the
        // call.
        args.Mode = Mode;
        args.Filter = Filter;
        // Records are loaded anew for each merge, so a second merge works from what the first one
        // stored.
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkToDos, *first, *second, stQRVLSync);
        return DbMergeToDos(args, *records, nullptr, ContactRecords, nullptr, nullptr);
    }
};

TEST_F(MergeToDos, ListsAndToDosTravelByModeAndARepeatWritesNothing)
{
    // The first file holds Plan with its child Step, the second holds Shop. Mode 1 copies the two
    // to-dos to the second file, mode 2 copies the one back, and mode 3 does both, which makes
    // three. The lists created on the way are not part of the count.
    struct Case
    {
        quint8 mode;
        QStringList firstAfter, secondAfter;
        int copied;
    } cases[] = {
        {1, {"Work//Plan", "Work/Plan/Step"}, {"Home//Shop", "Work//Plan", "Work/Plan/Step"}, 2},
        {2, {"Home//Shop", "Work//Plan", "Work/Plan/Step"}, {"Home//Shop"}, 1},
        {3,
         {"Home//Shop", "Work//Plan", "Work/Plan/Step"},
         {"Home//Shop", "Work//Plan", "Work/Plan/Step"},
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        // The fixture is set up and torn down around each case, because the outlines and counts
        // expect files that no earlier mode has merged.
        SetUp();
        const qint64 work = addList(*first, QStringLiteral("Work"));
        // The inner call runs first and stores Plan; its id then becomes the parent of Step.
        addToDo(*first, work, QStringLiteral("Step"), addToDo(*first, work, QStringLiteral("Plan")));
        addToDo(*second, addList(*second, QStringLiteral("Home")), QStringLiteral("Shop"));
        ASSERT_TRUE(mergeToDos(c.mode));
        EXPECT_EQ(outline(*first), c.firstAfter);
        EXPECT_EQ(outline(*second), c.secondAfter);
        EXPECT_EQ(MergedItemCounts[itToDo], c.copied);
        // Each copied to-do leaves one record, kept in the second file as this is a first merge.
        EXPECT_EQ(recordCount(*second, mkToDos), c.copied);

        expectRepeatWritesNothing([&] { return mergeToDos(c.mode); }, [this](TDB &DB) { return stamps(DB); }, itToDo,
                                  c.copied);
        TearDown();
    }
}

TEST_F(MergeToDos, AssigneesWithoutPartnerAndAnUnmergedFollowUpAreDropped)
{
    const qint64 ann = addContact(*first, QStringLiteral("Ann"), QStringLiteral("A"));
    const qint64 bob = addContact(*first, QStringLiteral("Bob"), QStringLiteral("B"));
    const qint64 cid = addContact(*first, QStringLiteral("Cid"), QStringLiteral("C"));
    // Only Ann and Cid are exported; Bob has no partner.
    args.Filter = QString::number(cid) + u',' + QString::number(ann);
    ASSERT_TRUE(mergeContacts(MergeFirstToSecond));
    args.Filter.clear();
    // The order differs from the order of creation, with Bob in the middle. The result must
    // therefore keep Cid before Ann and close the gap that Bob leaves.
    const QStringList order{QString::number(cid), QString::number(bob), QString::number(ann)};
    addToDo(*first, addList(*first, QStringLiteral("Team")), QStringLiteral("Review"), 0, [&](TToDo &t) {
        t.SetAssignees(order);
        t.SetFollowUpID(NewItemID(itMessage));
    });
    // Loaded only after the contacts were merged, so that it holds the pairs for Ann and Cid.
    std::unique_ptr<TMergeRecords> contactRecords = LoadMergeRecords(mkContacts, *first, *second, stQRVLSync);
    ASSERT_TRUE(mergeToDos(MergeFirstToSecond, {}, contactRecords.get()));

    TToDo *copy = nullptr;
    auto list = todoTitled(*second, QStringLiteral("Review"), copy);
    ASSERT_NE(copy, nullptr);
    qint64 annCopy = 0, cidCopy = 0;
    // The copies have ids of their own in the second file, so the expected assignees come from the
    // records and not from the original ids.
    ASSERT_TRUE(contactRecords->FindID(ann, annCopy));
    ASSERT_TRUE(contactRecords->FindID(cid, cidCopy));
    EXPECT_EQ(copy->Assignees(), (QStringList{QString::number(cidCopy), QString::number(annCopy)}));
    EXPECT_EQ(copy->FollowUpID(), 0);
}

TEST_F(MergeToDos, SelectedSubToDoLandsAtTheTopAndAListWithoutPartnerGivesTheDefaultList)
{
    const qint64 garden = addList(*first, QStringLiteral("Garden"));
    addList(*first, QStringLiteral("Unused"));
    // Paint is a child of Fence, but only Paint is selected. As its parent does not travel, the
    // copy becomes a top-level to-do, shown as "Garden//Paint". Garden is created because Paint
    // needs it, while Unused stays behind.
    const qint64 child = addToDo(*first, garden, QStringLiteral("Paint"), addToDo(*first, garden, QStringLiteral("Fence")));
    ASSERT_TRUE(mergeToDos(MergeFirstToSecond, QString::number(child)));
    EXPECT_EQ(outline(*second), QStringList{QStringLiteral("Garden//Paint")});
    TToDoListInfoList lists(second.get());
    lists.Load();
    QStringList names;
    for (int i = 0; i < lists.Count(); ++i)
        names.append(lists.Items(i)->Name());
    EXPECT_FALSE(names.contains(QStringLiteral("Unused")));

    // A to-do whose list never took part and has no partner: the target's default list.
    TMergeArgs direct = args;
    const TMergeUsers users(direct);
    TToDoList from(first.get(), false);
    from.Load(QString::number(child));
    TToDoList to(second.get(), false);
    TToDo *added = to.AddNew();
    // Nothing is set here, so the copy gets no pairs to translate Garden's id with and has to fall
    // back to the default list.
    TToDoCopy how;
    CopyToDoAcross(*from.Get(0), *added, how);
    to.Store(false);
    EXPECT_EQ(added->idList(), EnsureDefaultToDoList(second.get(), 0, false));
}

TEST_F(MergeToDos, CategoryAndCustomFieldGoToTheirPartnersNotToTheSameIds)
{
    // The same category id means something else in each file.
    auto addCategory = [](TDB &DB, const QString &Name) {
        // Both files get a category with id 1234, Errands in the first and Hobby in the second. A
        // to-do that merely kept its category id would turn into a hobby.
        TCategoryList list(&DB);
        list.Load();
        TCategory *c = list.AddNew();
        c->SetidCategory(1234);
        c->SetName(Name);
        list.Store(false);
    };
    addCategory(*first, QStringLiteral("Errands"));
    addCategory(*second, QStringLiteral("Hobby"));
    std::unique_ptr<TMergeRecords> categoryRecords = LoadMergeRecords(mkCategories, *first, *second, stQRVLSync);
    DbMergeCategories(*first, *second, *categoryRecords, MergeFirstToSecond, false, {});
    qint64 errands = 0;
    ASSERT_TRUE(categoryRecords->FindID(1234, errands));
    // The case depends on this: with equal ids, a copied id could not be told from a translated
    // one.
    ASSERT_NE(errands, 1234);

    qint32 cost = 0;
    addToDo(*first, addList(*first, QStringLiteral("Home")), QStringLiteral("Buy paint"), 0, [&](TToDo &t) {
        t.Category().SetidCategory(1234);
        TTaskFieldList &fields = t.TaskList()->Fields();
        // AddField returns a position, from which the id is read. The definition is stored before
        // the to-do gets a value under that id.
        cost = fields.Get(fields.AddField(QStringLiteral("Cost"), 0))->idField();
        fields.Store(false);
        t.SetFieldByID(cost, QStringLiteral("12 EUR"));
    });
    args.Mode = MergeFirstToSecond;
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkToDos, *first, *second, stQRVLSync);
    // Called directly, because the helper passes no category records.
    ASSERT_TRUE(DbMergeToDos(args, *records, categoryRecords.get(), nullptr, nullptr, nullptr));

    TToDo *copy = nullptr;
    auto list = todoTitled(*second, QStringLiteral("Buy paint"), copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Category().idCategory(), errands);
    // No separate merge of field definitions ran, so the to-do merge itself must have paired the
    // Cost field.
    std::unique_ptr<TMergeRecords> fieldRecords = LoadMergeRecords(mkToDoFields, *first, *second, stQRVLSync);
    qint64 costCopy = 0;
    ASSERT_TRUE(fieldRecords->FindID(cost, costCopy));
    EXPECT_EQ(copy->GetFieldByID(qint32(costCopy)), QStringLiteral("12 EUR"));
}

TEST_F(MergeToDos, ARuleRemovedInTheMasterRemovesThePartnersRule)
{
    const qint64 id = addToDo(*first, addList(*first, QStringLiteral("Chores")), QStringLiteral("Water plants"), 0,
                              [](TToDo &t) { t.RepeatInfo().SetStartDate(March10); });
    ASSERT_TRUE(mergeToDos(MergeFirstToSecond));
    TToDo *copy = nullptr;
    {
        // The list lives only in this block, and copy must not be used after it; it is looked up
        // again after the second merge.
        auto list = todoTitled(*second, QStringLiteral("Water plants"), copy);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsRepeating());
    }
    {
        TToDoList list(first.get(), false);
        list.Load(QString::number(id));
        list.Get(0)->RepeatInfo().Load(*first);
        list.Get(0)->RepeatInfo().Delete(*first, false);
        list.Get(0)->SetPriority(1);
        // Moves the change time on by a whole day, so the to-do counts as changed since the first
        // merge however quickly the test runs.
        list.Get(0)->SetLastChanged(list.Get(0)->LastChanged() + 1);
        list.Store(false);
    }
    // Without this the count below could still include the to-do copied by the first merge.
    ClearMergeCounts();
    ASSERT_TRUE(mergeToDos(MergeFirstToSecond));
    EXPECT_EQ(MergedItemCounts[itToDo], 1);
    auto list = todoTitled(*second, QStringLiteral("Water plants"), copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsRepeating());
    // The row itself has to be gone from the table; a copy that merely stopped repeating would not
    // be enough.
    EXPECT_EQ(second->ReadFieldAsInteger(QStringLiteral("select count(*) from RepeatInfo where idTask=:P0"),
                                         copy->idItem()),
              0);
}

} // namespace
