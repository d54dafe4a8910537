// The view base against the schema database: layouts read and written per user and container,
// the column string, the sort keys and the sort of a small in-memory list.

#include "items/views/view.h"

#include "tests/items/views/view_database.h"

#include "app/core/exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives a TView subclass over in-memory rows through the database fixture: one object changes a
// layout and calls Store, then a fresh object calls Load, so the compared values come from the
// database and not from memory. The columns helper flattens a view's field list, in list order,
// into plain values that expectColumns checks one by one. The sort tests call no Load; they give
// the view rows, set the key list and let the base class reach the rows through the overridden
// data methods. Each test starts from the seeded layouts and makes new containers where it needs
// ones without rows.
struct Row
{
    QString name;
    qint64 number;
    QString note;
};

// A view over plain rows: column 1 the name (text), 2 the number, 3 the note (text); ties broken
// by the name. The default key 5 names no column.
class RowView : public TView
{
public:
    // Rows can be left out by tests that look at layouts alone; the vector is taken by value and
    // moved in, so the view owns its own copy.
    RowView(TDB *DB, int idView, std::vector<Row> Rows = {}) : TView(DB, idView), rows(std::move(Rows))
    {
        FTieBreaks = {1};
        // With no sort keys set, every row gives the same empty text for column 5, so the
        // tie-break on column 1 decides the whole order.
        FDefSortField = 5;
    }
    QString GetFieldName(qint32 idField) override { return QStringLiteral("Column %1").arg(idField); }
    // Item must be a pointer that DataItem handed out, since it is cast back to Row unchecked. Ids
    // outside 1 to 3 leave the switch and give empty text, which the empty-column test uses with
    // column 4.
    QString GetFieldText(void *Item, qint32 idField, bool) override
    {
        const Row &row = *static_cast<Row *>(Item);
        switch (idField) {
        case 1:
            return row.name;
        case 2:
            return QString::number(row.number);
        case 3:
            return row.note;
        }
        return QString();
    }
    int DataCount() const override { return int(rows.size()); }
    // Points straight into the vector, so the pointer is good until ReorderData replaces the rows.
    // The cast is needed because the method is const but the base wants a plain void pointer.
    // Index is not range-checked.
    void *DataItem(int Index) const override { return const_cast<Row *>(&rows[size_t(Index)]); }
    // Order[n] is the old position of the row that moves to n: with rows a, b, c and Order {2, 0,
    // 1} the result is c, a, b. The new list is built apart because writing into rows directly
    // would overwrite entries still to be read.
    void ReorderData(const std::vector<int> &Order) override
    {
        std::vector<Row> sorted;
        for (int i : Order)
            sorted.push_back(rows[size_t(i)]);
        rows = sorted;
    }
    QStringList names() const
    {
        QStringList out;
        for (const Row &r : rows)
            out << r.name;
        return out;
    }

    std::vector<Row> rows;

protected:
    TSortValue SortValue(void *Item, qint32 idField) override
    {
        // The number goes in as a number so that 9 sorts before 10; as text "10" would come first.
        // The other columns take the base class's value.
        if (idField == 2)
            return TSortValue::Number(static_cast<Row *>(Item)->number);
        return TView::SortValue(Item, idField);
    }
};

// A plain aggregate, so the expected layouts can be written as brace lists in the order id,
// visible, width, index, parent.
struct ColumnState
{
    qint32 id;
    bool visible;
    int width;
    int index;
    // Container the column's values were stored under; 0 for seeded defaults and the general
    // layout, so it shows which level a column came from.
    qint64 parent;
};

std::vector<ColumnState> columns(const TView &view)
{
    std::vector<ColumnState> out;
    for (int i = 0; i < view.Fields().Count(); ++i) {
        const TField *f = view.Fields().Get(i);
        out.push_back({f->idField(), f->Visible(), f->Width(), f->Index(), f->idParent()});
    }
    return out;
}

void expectColumns(const TView &view, const std::vector<ColumnState> &expected)
{
    const std::vector<ColumnState> got = columns(view);
    // A fatal assertion leaves just this helper, not the calling test. It keeps the loop below
    // from reading past the end of the shorter list.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].id, expected[i].id);
        EXPECT_EQ(got[i].visible, expected[i].visible);
        EXPECT_EQ(got[i].width, expected[i].width);
        EXPECT_EQ(got[i].index, expected[i].index);
        EXPECT_EQ(got[i].parent, expected[i].parent);
    }
}

// The default rows of the search-result list (view 10) as the schema script seeds them.
const std::vector<ColumnState> SearchDefaults = {
    {1001, true, 28, 0, 0},  {1002, true, 220, 1, 0}, {1003, true, 100, 2, 0},
    {1004, true, 120, 3, 0}, {1005, true, 90, 4, 0},  {1006, false, 28, 5, 0},
};

} // namespace

using ViewBase = ViewDatabaseTest;

TEST_F(ViewBase, AListWithoutUserRowsShowsItsDefaultLayout)
{
    // The general layout, the defaults and a container without rows must all give the same seeded
    // columns, with parent 0 in each.
    for (qint64 parent : {qint64(0), DefaultLayout, newContainer()}) {
        SCOPED_TRACE(parent);
        RowView view(db.get(), 10);
        view.Load(parent);
        expectColumns(view, SearchDefaults);
        EXPECT_FALSE(view.Fields().Modified());
        EXPECT_FALSE(view.Modified());
        EXPECT_TRUE(view.SortFields().isEmpty());
        EXPECT_EQ(view.SelectedID(), 0);
        // The name is not stored with the layout here; it comes from GetFieldName, and list
        // position 1 holds column 1002.
        EXPECT_EQ(view.Fields().Get(1)->Name(), "Column 1002");
    }
}

TEST_F(ViewBase, ContainerRowsStandOverTheGeneralLayoutAndDefaultsStayReadable)
{
    // The general layout of the attachment list (view 12): the size column narrowed and moved first.
    RowView general(db.get(), 12);
    general.Load(0);
    TField *size = general.Fields().FindField(1203);
    ASSERT_NE(size, nullptr);
    size->SetWidth(75);
    // The three positions are set one by one so that they end as 1203 at 0, 1201 at 1 and 1202 at
    // 2, with no position used twice.
    size->SetIndex(0);
    general.Fields().FindField(1201)->SetIndex(1);
    general.Fields().FindField(1202)->SetIndex(2);
    // A column of the user's own without a default row (such as a user-defined field).
    TField *own = general.Fields().AddNew();
    own->SetidField(1299);
    own->SetVisible(false);
    own->SetWidth(55);
    own->SetIndex(3);
    general.Store();

    // A container's own row for one column; the others come from the general layout.
    const qint64 container = newContainer();
    RowView mine(db.get(), 12);
    mine.Load(container);
    // Hiding and moving the same column changes one row. The width of 110 is not touched, yet the
    // container's row must carry it too, as the second case below expects.
    mine.Fields().FindField(1202)->SetVisible(false);
    mine.Fields().FindField(1202)->SetIndex(5);
    // Only the changed column is written under the container.
    mine.Store();

    // The last value of each column tells its origin: for the container, 1202 alone carries the
    // container's id. Its position stays 5 although nothing stands at 4, so positions are kept as
    // given and not closed up.
    const struct
    {
        qint64 parent;
        std::vector<ColumnState> expected;
    } cases[] = {
        {0,
         {{1203, true, 75, 0, 0}, {1201, true, 400, 1, 0}, {1202, true, 110, 2, 0}, {1299, false, 55, 3, 0}}},
        {container,
         {{1203, true, 75, 0, 0},
          {1201, true, 400, 1, 0},
          {1299, false, 55, 3, 0},
          {1202, false, 110, 5, container}}},
        // The defaults, and the user's own column with its general values.
        {DefaultLayout,
         {{1201, true, 400, 0, 0}, {1202, true, 110, 1, 0}, {1203, true, 60, 2, 0}, {1299, false, 55, 3, 0}}},
        {DefaultShortLayout,
         {{1201, true, 400, 0, 0}, {1202, true, 110, 1, 0}, {1203, true, 60, 2, 0}, {1299, false, 55, 3, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parent);
        RowView view(db.get(), 12);
        view.Load(c.parent);
        expectColumns(view, c.expected);
    }

    // A reset of the general layout: read the defaults, set the real container back and store.
    RowView reset(db.get(), 12);
    reset.Load(DefaultLayout);
    // Changing the parent marks the columns modified, so the store writes the defaults over the
    // general rows: 1203 goes from width 75 at position 0 back to width 60 at position 2. Without
    // it the freshly loaded columns would count as unchanged.
    reset.SetidParent(0);
    reset.Store();
    RowView after(db.get(), 12);
    after.Load(0);
    expectColumns(
        after,
        {{1201, true, 400, 0, 0}, {1202, true, 110, 1, 0}, {1203, true, 60, 2, 0}, {1299, false, 55, 3, 0}});
}

TEST_F(ViewBase, LayoutsAndViewParamsRoundTripPerUser)
{
    const qint64 container = newContainer();
    // Both users work on the same list and the same container, so the user is the one thing that
    // separates their rows.
    std::unique_ptr<TDB> second = openSecondUser();

    RowView mine(db.get(), 10);
    mine.Load(container);
    mine.Fields().FindField(1002)->SetWidth(333);
    // Setting replaces the whole key list and adding appends to it, which gives "-1003", "1002".
    // The minus sign means descending.
    mine.SetSortField(-1003);
    mine.AddSortFiled(1002);
    // Larger than 2147483647, so a 32-bit step anywhere on the way to the database and back would
    // change it.
    mine.SetSelectedID(123456789012345);
    mine.Store();
    EXPECT_FALSE(mine.Modified());
    EXPECT_FALSE(mine.Fields().Modified());

    RowView theirs(second.get(), 10);
    theirs.Load(container);
    theirs.Fields().FindField(1002)->SetWidth(44);
    theirs.Fields().FindField(1006)->SetVisible(true);
    theirs.SetSortField(1005);
    theirs.SetSelectedID(7);
    theirs.Store();

    // Read after the second user's store, so a shared row would show here as width 44 or as a
    // visible column 1006.
    RowView mineAgain(db.get(), 10);
    mineAgain.Load(container);
    EXPECT_EQ(mineAgain.Fields().FindField(1002)->Width(), 333);
    EXPECT_EQ(mineAgain.Fields().FindField(1002)->idParent(), container);
    EXPECT_FALSE(mineAgain.Fields().FindField(1006)->Visible());
    EXPECT_EQ(mineAgain.SortFields(), QStringList({"-1003", "1002"}));
    EXPECT_EQ(mineAgain.SelectedID(), 123456789012345);

    RowView theirsAgain(second.get(), 10);
    theirsAgain.Load(container);
    EXPECT_EQ(theirsAgain.Fields().FindField(1002)->Width(), 44);
    EXPECT_TRUE(theirsAgain.Fields().FindField(1006)->Visible());
    EXPECT_EQ(theirsAgain.SortFields(), QStringList({"1005"}));
    EXPECT_EQ(theirsAgain.SelectedID(), 7);

    // Storing again updates the one row instead of adding another.
    mineAgain.SetSelectedID(5);
    mineAgain.Store();
    // The second user has stored parameters for the same list and container as well, so a count of
    // 1 also means that this connection sees its own user's row alone.
    EXPECT_EQ(
        db->ReadFieldAsInteger(
            QStringLiteral("select count(*) from ViewParamView where idView=10 and idParent=:P0"), container),
        1);
    RowView third(db.get(), 10);
    third.Load(container);
    EXPECT_EQ(third.SelectedID(), 5);
}

TEST_F(ViewBase, ANewContainerTakesTheWholeLayoutOnStore)
{
    const qint64 from = newContainer();
    const qint64 to = newContainer();
    RowView view(db.get(), 10);
    view.Load(from);
    view.Fields().FindField(1004)->SetWidth(99);
    view.Store();
    // Until now one column was changed and stored. The new parent marks all six columns and the
    // view itself, so the next store copies the full layout rather than the one differing column.
    view.SetidParent(to);
    EXPECT_TRUE(view.Modified());
    for (int i = 0; i < view.Fields().Count(); ++i)
        EXPECT_TRUE(view.Fields().Get(i)->Modified());
    view.Store();
    // Six is the number of seeded columns in this list, hidden column 1006 included.
    EXPECT_EQ(db->ReadFieldAsInteger(
                  QStringLiteral("select count(*) from FieldEditView where idTable=10 and idParent=:P0"), to),
              6);
    RowView copy(db.get(), 10);
    copy.Load(to);
    EXPECT_EQ(copy.Fields().FindField(1004)->Width(), 99);
    EXPECT_EQ(copy.Fields().FindField(1004)->idParent(), to);
}

TEST_F(ViewBase, DeleteFieldRemovesOnlyColumnsWithAUserRowAndResetBringsDefaultsBack)
{
    const qint64 container = newContainer();
    RowView view(db.get(), 10);
    // DeleteField takes a list position, not a column id, hence the lookup through IndexOfField in
    // the calls below.
    view.Load(container);
    // Only a default row: nothing is deleted, the column stays.
    view.Fields().DeleteField(view.Fields().IndexOfField(1003));
    EXPECT_NE(view.Fields().FindField(1003), nullptr);

    TField *added = view.Fields().AddNew();
    added->SetidField(1099);
    added->SetWidth(50);
    added->SetIndex(6);
    view.Fields().FindField(1001)->SetWidth(31);
    view.Store();
    // Loading again makes the list reflect what is stored, so the deletion below acts on a column
    // that has a user row.
    view.Load(container);
    ASSERT_NE(view.Fields().FindField(1099), nullptr);
    view.Fields().DeleteField(view.Fields().IndexOfField(1099));
    EXPECT_EQ(view.Fields().FindField(1099), nullptr);

    // The stored width 31 of column 1001 must be gone as well: the comparison expects 28 and
    // parent 0.
    view.Fields().Reset();
    expectColumns(view, SearchDefaults);
}

TEST_F(ViewBase, ColumnStringSetsVisibilityWidthAndPosition)
{
    // Each entry is id=width. A width above zero shows the column, a negative one hides it and
    // keeps the absolute value, and 0 hides it with width 0. Known ids get positions 0, 1 and so
    // on: in the first text 1005 gets 0, 77 is passed over and 1003 gets 1. Columns not named keep
    // their values, as 1005 does in the second case.
    const struct
    {
        const char *text;
        std::vector<ColumnState> expected; // of columns 1003, 1005 (in list order)
        bool raises;
    } cases[] = {
        // Ids no column has take no position; hidden columns keep their width.
        {"1005=100,77=10,1003=-50", {{1003, false, 50, 1, 0}, {1005, true, 100, 0, 0}}, false},
        {"1003=0", {{1003, false, 0, 0, 0}, {1005, true, 90, 4, 0}}, false},
        {"\"1003=30\" 1005=-1", {{1003, true, 30, 0, 0}, {1005, false, 1, 1, 0}}, false},
        {"", {{1003, true, 100, 2, 0}, {1005, true, 90, 4, 0}}, false},
        // The entries before a broken one stay applied.
        {"1005=12,x=3,1003=40", {{1003, true, 100, 2, 0}, {1005, true, 12, 0, 0}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        RowView view(db.get(), 10);
        // Every case begins from the defaults, so no change carries over to the next text.
        view.Load(DefaultLayout);
        if (c.raises)
            EXPECT_THROW(view.Fields().LoadFromStr(QString::fromUtf8(c.text)), EConvertError);
        else
            view.Fields().LoadFromStr(QString::fromUtf8(c.text));
        // Checked after a throw too: with "1005=12,x=3,1003=40" column 1005 is already at width
        // 12, while 1003 still has its default 100.
        for (const ColumnState &e : c.expected) {
            const TField *f = view.Fields().FindField(e.id);
            SCOPED_TRACE(e.id);
            EXPECT_EQ(f->Visible(), e.visible);
            EXPECT_EQ(f->Width(), e.width);
            EXPECT_EQ(f->Index(), e.index);
        }
    }
}

TEST_F(ViewBase, SortKeysAddFlipAndFallBackToTheDefault)
{
    struct Step
    {
        char op; // 'a' AddSortFiled, 's' SetSortField
        int value;
    };
    // Adding a column already in the list flips its sign in place: "-4" becomes "4", and "3"
    // becomes "-3" without moving. A new column goes to the end. Setting the default key 5 empties
    // the list, and an empty list or an unreadable first key makes SortField return 5.
    const struct
    {
        QStringList start;
        std::vector<Step> steps;
        QStringList keys;
        int sortField;
    } cases[] = {
        {{"2", "-4"}, {{'a', 4}}, {"2", "4"}, 2},
        {{"2"}, {{'a', 4}}, {"2", "4"}, 2},
        {{}, {{'a', 4}, {'a', 4}}, {"-4"}, -4},
        {{"3", "-4"}, {{'a', -3}}, {"-3", "-4"}, -3},
        {{"7", "8"}, {{'s', 5}}, {}, 5},
        {{"7", "8"}, {{'s', 9}}, {"9"}, 9},
        {{}, {}, {}, 5},
        {{"abc"}, {}, {"abc"}, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start.join(u',').toStdString());
        RowView view(db.get(), 10);
        view.Load(newContainer());
        // The default key of this view is 5.
        view.SortFields() = c.start;
        // The flag starts clear, so the last check measures the steps alone. A case without steps
        // must stay unmodified, while one that empties the list counts as a change.
        view.SetModified(false);
        for (const Step &s : c.steps) {
            if (s.op == 'a')
                view.AddSortFiled(s.value);
            else
                view.SetSortField(s.value);
        }
        EXPECT_EQ(view.SortFields(), c.keys);
        EXPECT_EQ(view.SortField(), c.sortField);
        EXPECT_EQ(view.Modified(), !c.steps.empty());
    }
}

TEST_F(ViewBase, SortOrdersByKeysInPrecedenceThenTieBreaks)
{
    // Numbers and notes repeat on purpose so that later keys and the tie-break have something to
    // decide. The names all differ.
    const std::vector<Row> rows = {
        {"beta", 2, "x"}, {"Alpha", 2, "y"}, {"item 10", 1, "x"}, {"item 2", 1, "y"}, {"Ärger", 3, "x"},
    };
    // For {"3", "-2"} the x notes come first, by number descending: Ärger 3, beta 2, item 10 1;
    // then the y notes, Alpha 2 and item 2 1. With "-2" alone, equal numbers still follow the name
    // ascending, so a descending key does not turn the tie-break round.
    const struct
    {
        QStringList keys;
        QStringList expected;
    } cases[] = {
        // Case-insensitive, locale-aware, numbers inside texts by value.
        {{}, {"Alpha", "Ärger", "beta", "item 2", "item 10"}},
        {{"2"}, {"item 2", "item 10", "Alpha", "beta", "Ärger"}},
        {{"-2"}, {"Ärger", "Alpha", "beta", "item 2", "item 10"}},
        {{"3", "-2"}, {"Ärger", "beta", "item 10", "Alpha", "item 2"}},
        {{"-1"}, {"item 10", "item 2", "beta", "Ärger", "Alpha"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys.join(u',').toStdString());
        RowView view(db.get(), 10, rows);
        view.SortFields() = c.keys;
        view.Sort();
        // Since no two names are equal, the tie-break leaves no equal items. The order is fully
        // determined and each neighbouring pair must compare strictly below zero.
        EXPECT_EQ(view.names(), c.expected);
        // The single comparison agrees with the sort.
        for (int i = 0; i + 1 < view.DataCount(); ++i)
            EXPECT_LT(view.CompareItem(view.DataItem(i), view.DataItem(i + 1)), 0);
    }

    RowView broken(db.get(), 10, rows);
    // The first key is usable and the second is not a number. The sort must fail before it
    // reorders anything, so "beta" is still first.
    broken.SortFields() = QStringList{"2", "name"};
    EXPECT_THROW(broken.Sort(), EConvertError);
    EXPECT_EQ(broken.names().first(), "beta"); // untouched
    EXPECT_THROW(broken.CompareItem(broken.DataItem(0), broken.DataItem(1)), EConvertError);
    // Fewer than two items: nothing to compare, nothing raised.
    RowView single(db.get(), 10, {rows[0]});
    single.SortFields() = QStringList{"name"};
    EXPECT_NO_THROW(single.Sort());
}

TEST_F(ViewBase, HideEmptyFieldsAndFieldIDsByPosition)
{
    RowView view(db.get(), 10, {{"a", 1, ""}, {"b", 2, ""}});
    for (qint32 id : {1, 2, 3, 4}) {
        TField *f = view.Fields().AddNew();
        f->SetidField(id);
    }
    // Column 2 has text in both rows but was hidden beforehand. HideEmptyFields hides columns and
    // does not show one again.
    view.Fields().FindField(2)->SetVisible(false);
    view.HideEmptyFields();
    EXPECT_TRUE(view.Fields().FindField(1)->Visible());
    EXPECT_FALSE(view.Fields().FindField(2)->Visible());
    EXPECT_FALSE(view.Fields().FindField(3)->Visible()); // every note empty
    EXPECT_FALSE(view.Fields().FindField(4)->Visible()); // no text at all

    // Without items no column has text, so the whole layout ends up hidden.
    RowView empty(db.get(), 10);
    empty.Load(DefaultLayout);
    empty.HideEmptyFields();
    for (int i = 0; i < empty.Fields().Count(); ++i)
        EXPECT_FALSE(empty.Fields().Get(i)->Visible());

    EXPECT_EQ(empty.GetFieldID(-1), 0);
    // The count is one past the last position; like -1 it gives 0 instead of reading outside the
    // list.
    EXPECT_EQ(empty.GetFieldID(empty.Fields().Count()), 0);
    EXPECT_EQ(empty.GetFieldID(0), 1001);
    EXPECT_EQ(empty.Fields().IndexOfField(QStringLiteral("Column 1003")), 2);
    // A name set by hand replaces the one from GetFieldName. The lookup is case-sensitive and
    // returns -1 when nothing matches.
    empty.Fields().Get(2)->SetName(QStringLiteral("Size"));
    EXPECT_EQ(empty.Fields().IndexOfField(QStringLiteral("Size")), 2);
    EXPECT_EQ(empty.Fields().IndexOfField(QStringLiteral("size")), -1);
}

TEST_F(ViewBase, OneListsLayoutLeavesAnotherListWithTheSameColumnIdsAlone)
{
    // The contact groups (view 6) use contact column ids but have no default rows of their own.
    RowView groups(db.get(), 6);
    groups.Load(0);
    TField *tags = groups.Fields().AddNew();
    tags->SetidField(95);
    tags->SetWidth(333);
    groups.Store();

    RowView contacts(db.get(), 1);
    // Both the defaults and the general layout of the contact list are checked. A row of view 6
    // matched by column id alone would show as width 333 or change the column count.
    contacts.Load(DefaultLayout);
    const TField *contactTags = contacts.Fields().FindField(95);
    ASSERT_NE(contactTags, nullptr);
    EXPECT_EQ(contactTags->Width(), 120);
    contacts.Load(0);
    contactTags = contacts.Fields().FindField(95);
    ASSERT_NE(contactTags, nullptr);
    EXPECT_EQ(contactTags->Width(), 120);
    EXPECT_EQ(contacts.Fields().Count(), 39);
}

TEST_F(ViewBase, AFailedStoreKeepsWhatIsNotWrittenModified)
{
    const qint64 container = newContainer();
    // A width beyond the column's range fails the column store: nothing of it is written.
    {
        RowView view(db.get(), 10);
        view.Load(container);
        // This width is valid by itself. It must stay unwritten and marked modified because the
        // store fails on the other column, so the columns are written all or none.
        view.Fields().FindField(1001)->SetWidth(77);
        view.Fields().FindField(1002)->SetWidth(40000);
        EXPECT_ANY_THROW(view.Store());
        EXPECT_TRUE(view.Fields().FindField(1001)->Modified());
        EXPECT_TRUE(view.Fields().FindField(1002)->Modified());
        EXPECT_EQ(db->ReadFieldAsInteger(
                      QStringLiteral("select count(*) from FieldEditView where idTable=10 and idParent=:P0"),
                      container),
                  0);
    }
    // A sort list longer than its column is refused after the columns were written.
    RowView view(db.get(), 10);
    view.Load(container);
    view.Fields().FindField(1001)->SetWidth(77);
    // Fifteen keys of four digits and fourteen commas make 74 characters, over the limit of 60.
    for (int key = 1001; key <= 1015; ++key)
        view.AddSortFiled(key);
    ASSERT_GT(view.SortFields().join(u',').size(), 60);
    EXPECT_THROW(view.Store(), EViewError);
    // The two parts keep separate flags: the columns are written and clean, while the view's
    // parameters are still waiting for a store that succeeds.
    EXPECT_TRUE(view.Modified());
    EXPECT_FALSE(view.Fields().Modified());
    RowView again(db.get(), 10);
    again.Load(container);
    EXPECT_EQ(again.Fields().FindField(1001)->Width(), 77);
    EXPECT_TRUE(again.SortFields().isEmpty());

    // A list that fills the column exactly goes through on the next store.
    QStringList full{QStringLiteral("-1001")};
    // "-1001" takes 5 characters, the eleven further keys 44 and the commas 11, which makes
    // exactly 60.
    for (int key = 1002; key <= 1012; ++key)
        full << QString::number(key);
    ASSERT_EQ(full.join(u',').size(), 60);
    view.SortFields() = full;
    // The refused store left the view modified, so this call still has the parameters to write.
    view.Store();
    EXPECT_FALSE(view.Modified());
    again.Load(container);
    EXPECT_EQ(again.SortFields(), full);
}
