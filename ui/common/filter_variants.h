#pragma once

// The working state of the column filter pop-up, apart from its window: the column's distinct
// values, the chosen ones, the list entries shown for a search, ticking, the date tree's grouping
// and the result that OK hands back. QtCore only.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

struct TFilterValue
{
    QString Text;
    qint32 Number = 0;
    bool operator==(const TFilterValue &) const = default;
};

// One entry of the value list; the first stands for all values (Number -2) or for all that the
// search shows (-3); the empty value has Number -1.
struct TFilterEntry
{
    QString Text;
    qint32 Number = 0;
    bool Checked = false;
    bool operator==(const TFilterEntry &) const = default;
};
using TFilterEntries = QList<TFilterEntry>;

inline constexpr qint32 FilterAllEntry = -2;
inline constexpr qint32 FilterSearchEntry = -3;
inline constexpr qint32 FilterEmptyEntry = -1;

// The texts the entries show (language texts 1980, 2025 and 1981).
struct TFilterTexts
{
    QString All, Found, Empty;
};

class TFilterVariants
{
public:
    // Both lists keep text order (case-sensitive) and ignore a text they hold already.
    void AddValue(const QString &Text, qint32 Number = 0);
    void AddChosen(const QString &Text, qint32 Number = 0);
    const QList<TFilterValue> &Values() const { return FValues; }
    const QList<TFilterValue> &Chosen() const { return FChosen; }
    QStringList ChosenTexts() const;

    bool FMatchByObject = false;
    // Chosen holds the values to show; false on entry means it holds those to hide, which the first
    // fill turns round.
    bool FIncluded = false;
    bool FSortByObject = false;
    bool FShowLogic = false;

    // The entries for the search text (upper-case containment), ticked from the chosen values.
    TFilterEntries FillVariants(const QString &SearchText, const TFilterTexts &Texts);
    // A click on an entry: the first entry passes its state to all; then Chosen follows the ticks.
    void ClickCheck(TFilterEntries &Entries, int Index, bool Checked);
    // The first entry's state from the others (0 none, 1 some, 2 all); OK needs a chosen value.
    static int FirstEntryState(const TFilterEntries &Entries);
    bool OKEnabled() const { return !FChosen.isEmpty(); }
    // List mode OK: values the search hid are dropped; all chosen gives nothing (no filter), else
    // the flag "~INCLUDE~" and, for all-of, "~AND~" join them.
    QStringList ListResult(const TFilterEntries &Shown, bool AllOf);

    // Date mode: the whole-day number of each value (0 for the empty or unreadable ones), values
    // in day order.
    struct TDayGroup
    {
        int Day = 0;
        QList<int> Values; // indexes into Values()
        bool Checked = false;
    };
    QList<TDayGroup> DayGroups();
    // Date mode OK: the values of the ticked days, with the flags as in list mode.
    QStringList DateResult(const QList<TDayGroup> &Groups);

private:
    int indexOfChosen(const TFilterEntry &Entry) const;
    void toggleChosen(const TFilterEntry &Entry);
    QStringList withFlags(bool AllOf);

    QList<TFilterValue> FValues, FChosen;
};

// Resizing the borderless pop-up by its edges: bit 1 left, 2 top, 4 right, 8 bottom.
int FilterEdgesAt(const QPoint &Pos, const QSize &Size);
// The pop-up's geometry while Edges are dragged with the mouse at Global (screen coordinates); a
// left or top drag that would go below the minimum size leaves that side as it was.
QRect FilterResized(const QRect &Geometry, int Edges, const QPoint &Global, const QSize &Minimum);
