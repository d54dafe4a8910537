/*
 * Names the columns of the reminder lists and puts their rows in order. Sort asks CompareItem,
 * which walks the view's sort keys and lets CompareRemindersByField judge each one by column kind.
 * Sorting and reordering move only the row pointers; the records stay where they are.
 */
#include "modules/crossviews/core/reminder_view.h"

#include "app/core/language.h"
#include "items/core/item_types.h"

#include <QCollator>

#include <algorithm>
#include <cstdlib>

namespace RemSched {

namespace {

template <class T> int remViewCompare(T A, T B)
{
    return A < B ? -1 : (B < A ? 1 : 0);
}

} // namespace

TReminderView::TReminderView(TDB *DB, int idView) : TView(DB, idView)
{
}

QString TReminderView::GetFieldName(qint32 idField)
{
    const int kind = idField % 100;
    if (kind == 1)
        return LangText(2800);
    // Kinds 2 to 5 take parts 0 to 3 of text 848, so an id ending in 04 reads part 2.
    if (kind >= 2 && kind <= 5)
        return LangTextPart(848, kind - 2);
    return {};
}

int CompareRemindersByField(const TReminder &A, const TReminder &B, int Kind)
{
    switch (Kind) {
    case 1:
        return remViewCompare(static_cast<int>(ItemTypeOfID(A.idTask)),
                              static_cast<int>(ItemTypeOfID(B.idTask)));
    case 3: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const int c = collator.compare(A.DisplayText, B.DisplayText);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 4:
        return remViewCompare(A.ShowTime, B.ShowTime);
    // Kinds 2 and 5 have no case of their own and sort by the start time.
    default:
        return remViewCompare(A.StartTime, B.StartTime);
    }
}

int TReminderView::CompareItem(void *Item1, void *Item2)
{
    if (!Item1 || !Item2)
        return 0;
    const TReminder &a = *static_cast<TReminder *>(Item1);
    const TReminder &b = *static_cast<TReminder *>(Item2);
    for (const QString &key : SortFields()) {
        bool ok = false;
        const int id = key.toInt(&ok);
        if (!ok || id == 0)
            continue;
        // A negative key sorts backwards: -4 compares by show time and flips the sign. A tie moves
        // on to the next key.
        const int c = CompareRemindersByField(a, b, std::abs(id) % 100);
        if (c != 0)
            return id < 0 ? -c : c;
    }
    return remViewCompare(a.StartTime, b.StartTime);
}

void TReminderView::ReorderData(const std::vector<int> &Order)
{
    std::vector<TReminder *> rows;
    rows.reserve(Order.size());
    // Each entry is the old index of the row that lands here: rows A, B, C with the order 2, 0, 1
    // become C, A, B.
    for (int old : Order)
        rows.push_back(FRows[old]);
    FRows.swap(rows);
}

void TReminderView::Sort()
{
    std::stable_sort(FRows.begin(), FRows.end(),
                     [this](TReminder *A, TReminder *B) { return CompareItem(A, B) < 0; });
}

} // namespace RemSched
