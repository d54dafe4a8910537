// Putting a part of a view's items in order (TView::SortItems) without a database: the order Sort
// gives the whole list, for keys in precedence, descending keys, texts equal but for case, numbers
// inside texts, and many ties left to the later columns.

#include "items/views/task_view.h"
#include "items/views/view.h"

#include "tests/items/views/formatted_view_database.h"

#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SortItemsRow
{
    QString name;
    qint64 number;
    QString group;
    int id; // tells rows with equal values apart
};

// Column 1 the name, 2 the number, 3 the group (texts but for 2), 4 the number for even ids and
// the name for odd ones; ties broken by the group, then the name.
class SortItemsView : public TView
{
public:
    explicit SortItemsView(std::vector<SortItemsRow> Rows) : TView(nullptr, 0), rows(std::move(Rows))
    {
        FTieBreaks = {3, 1};
    }
    QString GetFieldName(qint32 idField) override { return QString::number(idField); }
    QString GetFieldText(void *Item, qint32 idField, bool) override
    {
        const SortItemsRow &row = *static_cast<SortItemsRow *>(Item);
        return idField == 1 ? row.name : idField == 3 ? row.group : QString::number(row.number);
    }
    int DataCount() const override { return int(rows.size()); }
    void *DataItem(int Index) const override { return const_cast<SortItemsRow *>(&rows[size_t(Index)]); }
    void ReorderData(const std::vector<int> &Order) override
    {
        std::vector<SortItemsRow> sorted;
        for (int i : Order)
            sorted.push_back(rows[size_t(i)]);
        rows = sorted;
    }
    std::vector<void *> items()
    {
        std::vector<void *> out;
        for (SortItemsRow &row : rows)
            out.push_back(&row);
        return out;
    }

    std::vector<SortItemsRow> rows;
    // The numbers (2) and groups (3) ranked a whole batch at once instead of one value at a time.
    bool ranked = false;

protected:
    bool SortRanks(void *const *Items, size_t Count, qint32 idField, qint64 *Ranks) override
    {
        if (!ranked || (idField != 2 && idField != 3))
            return false;
        std::vector<QString> groups;
        for (size_t k = 0; k < Count; ++k) {
            const SortItemsRow &row = *static_cast<SortItemsRow *>(Items[k]);
            if (idField == 2)
                Ranks[k] = row.number;
            else
                groups.push_back(row.group);
        }
        if (idField == 3) {
            const std::vector<qint64> groupRanks = RankTexts(groups);
            std::copy(groupRanks.begin(), groupRanks.end(), Ranks);
        }
        return true;
    }
    TSortValue SortValue(void *Item, qint32 idField) override
    {
        const SortItemsRow &row = *static_cast<SortItemsRow *>(Item);
        if (idField == 2 || (idField == 4 && row.id % 2 == 0))
            return TSortValue::Number(row.number);
        if (idField == 4)
            return TSortValue::Text(row.name);
        return TView::SortValue(Item, idField);
    }
};

std::vector<int> sortItemsIds(const std::vector<void *> &Items)
{
    std::vector<int> ids;
    for (void *item : Items)
        ids.push_back(static_cast<SortItemsRow *>(item)->id);
    return ids;
}

std::vector<int> sortItemsIds(const std::vector<SortItemsRow> &Rows)
{
    std::vector<int> ids;
    for (const SortItemsRow &row : Rows)
        ids.push_back(row.id);
    return ids;
}

} // namespace

TEST(ViewSortItems, SmallListByKeysInPrecedence)
{
    const std::vector<SortItemsRow> rows = {
        {"beta", 2, "x", 0},   {"Alpha", 2, "y", 1}, {"item 10", 1, "x", 2},
        {"item 2", 1, "y", 3}, {"BETA", 3, "x", 4},  {"alpha", 2, "y", 5},
    };
    const struct
    {
        QStringList keys;
        std::vector<int> expected;
    } cases[] = {
        // No keys: group, then name; "Alpha" and "alpha" are equal and keep their places.
        {{}, {0, 4, 2, 1, 5, 3}},    {{"1"}, {1, 5, 0, 4, 3, 2}},        {{"-1"}, {2, 3, 0, 4, 1, 5}},
        {{"2"}, {2, 3, 0, 1, 5, 4}}, {{"-2", "-1"}, {4, 0, 1, 5, 2, 3}}, {{"3", "-2"}, {4, 0, 2, 1, 5, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys.join(u',').toStdString());
        SortItemsView view(rows);
        view.SortFields() = c.keys;
        std::vector<void *> items = view.items();
        view.SortItems(items);
        EXPECT_EQ(sortItemsIds(items), c.expected);
    }
}

// Many rows sharing names, numbers and groups (texts repeated as copies and as shared strings,
// some differing only in case; numbers far apart and negative; a column of numbers and texts): a
// part of the list, and all of it (long enough to be ordered by bytes), come out as Sort orders it,
// with some columns' values read one at a time or ranked for all tied rows at once.
TEST(ViewSortItems, AgreesWithTheWholeListSortOnManyTies)
{
    QRandomGenerator random(7);
    const QString names[] = {"Meeting 2", "meeting 2", "Meeting 10", "Call", "call", "", "Zebra"};
    const QString groups[] = {"Home", "home", "Work"};
    std::vector<SortItemsRow> rows;
    const qint64 numbers[] = {-(qint64(1) << 40), -3, 0, 1, 2, 300, qint64(1) << 50};
    for (int i = 0; i < 3000; ++i) {
        QString name = names[random.bounded(int(std::size(names)))];
        if (random.bounded(2))
            name = QString(name.constData(), name.size()); // a copy, not the shared text
        rows.push_back({name, numbers[random.bounded(int(std::size(numbers)))],
                        groups[random.bounded(int(std::size(groups)))], i});
    }
    const QStringList keyLists[] = {{},     {"1"},  {"-1", "2"}, {"2", "-3"},
                                    {"-2"}, {"-4"}, {"4", "1"},  {"3", "1", "-2"}};
    for (const bool ranked : {false, true})
        for (const QStringList &keys : keyLists) {
            SCOPED_TRACE(keys.join(u',').toStdString() + (ranked ? " ranked" : ""));
            SortItemsView whole(rows);
            whole.SortFields() = keys;
            whole.Sort();

            SortItemsView view(rows);
            view.ranked = ranked;
            view.SortFields() = keys;
            std::vector<void *> all = view.items();
            view.SortItems(all);
            EXPECT_EQ(sortItemsIds(all), sortItemsIds(whole.rows));

            // Every third row: the same relative order.
            std::vector<void *> part;
            for (size_t i = 0; i < view.rows.size(); i += 3)
                part.push_back(&view.rows[i]);
            view.SortItems(part);
            std::vector<int> expected;
            for (int id : sortItemsIds(whole.rows))
                if (id % 3 == 0)
                    expected.push_back(id);
            EXPECT_EQ(sortItemsIds(part), expected);
            EXPECT_EQ(sortItemsIds(view.rows), sortItemsIds(rows)); // the list keeps its order
        }
}

TEST(ViewSortItems, TextValuesCompareWithoutCaseAndNumbersByValue)
{
    const struct
    {
        TSortValue a, b;
        int expected;
    } cases[] = {
        {TSortValue::Text("Meeting"), TSortValue::Text("meeting"), 0},
        {TSortValue::Text("item 9"), TSortValue::Text("item 10"), -1},
        {TSortValue::Text("b"), TSortValue::Text("A"), 1},
        {TSortValue::Number(5), TSortValue::Text(""), -1},
        {TSortValue::Text(""), TSortValue::Number(-5), 1},
        {TSortValue::Number(3), TSortValue::Number(3), 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.a.Compare(c.b), c.expected);
        EXPECT_EQ(c.b.Compare(c.a), -c.expected);
    }
}

namespace {

class SortItemsEventView : public FormattedViewDatabaseTest
{
protected:
    qint32 calendar(const QString &name)
    {
        TCalendarList list(db.get());
        TCalendar *cal = list.AddNew();
        cal->SetName(name);
        cal->SetSelected(true);
        list.Store(false);
        return cal->idCalendar();
    }
    static std::vector<QString> titles(const std::vector<void *> &Items)
    {
        std::vector<QString> out;
        for (void *item : Items)
            out.push_back(static_cast<TBaseTask *>(static_cast<TQRVLItem *>(item))->Title());
        return out;
    }
};

} // namespace

// Events over calendars whose names differ only in case, and without a calendar, with shared
// starts, ends and lengths: a part of the view's events comes out in the order Sort gives them.
TEST_F(SortItemsEventView, EventsComeOutAsTheWholeListSortOrdersThem)
{
    const qint32 calendars[] = {calendar("work"), calendar("Home"), calendar("Work"), 0};
    const TDateTime day = qrvl::EncodeDate(2024, 5, 6);
    QRandomGenerator random(11);
    TTaskList list(db.get(), false);
    for (int i = 0; i < 300; ++i) {
        TTask *event = list.AddNew();
        event->SetidCalendar(calendars[random.bounded(4)]);
        event->SetTitle(QStringLiteral("event %1").arg(i));
        const double start = day + random.bounded(4) / 24.0;
        event->SetStartTime(start);
        event->SetEndTime(start + (1 + random.bounded(3)) / 48.0);
        event->Store(false);
    }
    const QStringList keyLists[] = {{},      {"219"}, {"-219", "-205"}, {"-212", "-219"}, {"201", "-204"},
                                    {"-206"}};
    for (const QStringList &keys : keyLists) {
        SCOPED_TRACE(keys.join(u',').toStdString());
        TTaskView whole(db.get());
        whole.Tasks().Load(list.GetID());
        whole.SortFields() = keys;
        whole.Sort();
        std::vector<void *> expected;
        for (int i = 0; i < whole.Tasks().Count(); ++i)
            if (whole.Tasks().Get(i)->Title().section(u' ', 1).toInt() % 2 == 0)
                expected.push_back(static_cast<TQRVLItem *>(whole.Tasks().Get(i)));
        ASSERT_EQ(expected.size(), 150u);

        TTaskView view(db.get());
        view.Tasks().Load(list.GetID());
        view.SortFields() = keys;
        std::vector<void *> part;
        for (int i = view.Tasks().Count() - 1; i >= 0; --i)
            if (view.Tasks().Get(i)->Title().section(u' ', 1).toInt() % 2 == 0)
                part.push_back(static_cast<TQRVLItem *>(view.Tasks().Get(i)));
        view.SortItems(part);
        EXPECT_EQ(titles(part), titles(expected));
    }
}
