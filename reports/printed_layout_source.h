#pragma once

// The events of the printed list that touch a window of two weeks, in list order, as the source
// of the day layout. A printout asks the layout about the same few days many times, and the layout
// walks its whole source for every question; with a year of events that walk is the printout.
// Outside its window the source answers nothing, so the owner covers a day before asking about it.

#include "items/modules/day_layout.h"

#include <utility>
#include <vector>

class TQRVLItemList;

// The days a window holds: two weeks, so a printed week and the days beside it fit in one, and the
// day layouts worth keeping while it stays.
inline constexpr int PrintedWindowDays = 14;

class TPrintedLayoutSource : public TDayLayoutSource
{
public:
    // A new list (or the same one changed or reordered) empties the window; the list's events are
    // read once, at the first Cover.
    void SetList(TQRVLItemList *List);
    // Moves the window to hold Day unless it holds Day already: to start at Day, or when Day lies
    // past the window, to hold the week before it too. True when it moved, and the layout's cached
    // days are stale then.
    bool Cover(TDateTime Day);
    int LayoutEventCount() const override { return int(m_events.size()); }
    TDayLayoutEvent LayoutEvent(int Index) const override { return m_events.at(size_t(Index)); }
    // The list position of the window's event Index; -1 for an index outside the window.
    int ListIndex(int Index) const;

private:
    // Every event of the list once, with its list position: short ones by start, so a window
    // finds its own by a search; the few longer than a window are looked at every time.
    void readList();

    TQRVLItemList *m_list = nullptr;
    bool m_read = false;
    std::vector<TDayLayoutEvent> m_all;
    std::vector<int> m_byStart, m_long;
    bool m_covering = false;
    TDateTime m_from = 0, m_to = 0;
    std::vector<TDayLayoutEvent> m_events;
    std::vector<int> m_listIndex;
};

// The events of a list that touch a span of days, found from their starts instead of a walk of the
// whole list: a printout asks once per week row or month, and a year holds thousands of events.
class TPrintedTouchIndex
{
public:
    // Each event's calendar start and end, in list order.
    void Build(std::vector<std::pair<TDateTime, TDateTime>> Periods);
    // The list positions, ascending, of the events with End > From (or End == From == Start, one of
    // no length at From) and Start < To.
    std::vector<int> Touching(TDateTime From, TDateTime To) const;

private:
    std::vector<std::pair<TDateTime, TDateTime>> m_periods;
    // Events no longer than kTouchShortDays, by start; the longer ones are looked at every time.
    std::vector<int> m_byStart, m_long;
};
