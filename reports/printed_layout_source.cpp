#include "reports/printed_layout_source.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPrintedWindowDays = PrintedWindowDays;
constexpr double kTouchShortDays = 14;

// The positions that Touches keeps among ByStart (sorted by StartOf) from the first starting at
// Earliest up to the last starting before To, and among Long, in list order.
template <typename StartOf, typename Touches>
void touchingPositions(const std::vector<int> &ByStart, const std::vector<int> &Long, TDateTime Earliest,
                       TDateTime To, StartOf startOf, Touches touches, std::vector<int> &Out)
{
    auto it = std::lower_bound(ByStart.begin(), ByStart.end(), Earliest,
                               [&startOf](int i, TDateTime t) { return startOf(i) < t; });
    for (; it != ByStart.end() && startOf(*it) < To; ++it)
        if (touches(*it))
            Out.push_back(*it);
    for (int i : Long)
        if (touches(i))
            Out.push_back(i);
    std::sort(Out.begin(), Out.end());
}

} // namespace

void TPrintedLayoutSource::SetList(TQRVLItemList *List)
{
    m_list = List;
    m_read = false;
    m_covering = false;
    m_events.clear();
    m_listIndex.clear();
    m_all.clear();
    m_byStart.clear();
    m_long.clear();
}

void TPrintedLayoutSource::readList()
{
    // Read on the first question: most printouts never ask the day layout anything.
    m_read = true;
    const TItemListLayoutSource source(m_list);
    m_all.reserve(size_t(source.LayoutEventCount()));
    for (int i = 0; i < source.LayoutEventCount(); ++i) {
        m_all.push_back(source.LayoutEvent(i));
        const TDayLayoutEvent &e = m_all.back();
        (e.CalendarEndTime - e.CalendarStartTime > kPrintedWindowDays ? m_long : m_byStart).push_back(i);
    }
    std::stable_sort(m_byStart.begin(), m_byStart.end(), [this](int a, int b) {
        return m_all[size_t(a)].CalendarStartTime < m_all[size_t(b)].CalendarStartTime;
    });
}

bool TPrintedLayoutSource::Cover(TDateTime Day)
{
    if (m_covering && Day >= m_from && Day < m_to)
        return false;
    if (!m_read)
        readList();
    // A printout walks forward a week at a time and asks about each week's days over and over:
    // moving on past the window, the window keeps the week before the asked day.
    const bool onward = m_covering && Day >= m_to;
    m_covering = true;
    m_from = std::floor(Day) - (onward ? kPrintedWindowDays / 2 : 0);
    m_to = m_from + kPrintedWindowDays;
    m_events.clear();
    m_listIndex.clear();
    // Every question of the layout about a day D of the window concerns events ending at or after
    // D and starting before D + 1: these are all of them, in list order, so its answers stay those
    // of the whole list. A short event touching the window starts at most a window's length before it.
    touchingPositions(
        m_byStart, m_long, m_from - kPrintedWindowDays, m_to,
        [this](int i) { return m_all[size_t(i)].CalendarStartTime; },
        [this](int i) {
            const TDayLayoutEvent &e = m_all[size_t(i)];
            return e.CalendarEndTime >= m_from && e.CalendarStartTime < m_to;
        },
        m_listIndex);
    m_events.reserve(m_listIndex.size());
    for (int i : m_listIndex)
        m_events.push_back(m_all[size_t(i)]);
    return true;
}

int TPrintedLayoutSource::ListIndex(int Index) const
{
    return Index >= 0 && size_t(Index) < m_listIndex.size() ? m_listIndex[size_t(Index)] : -1;
}

void TPrintedTouchIndex::Build(std::vector<std::pair<TDateTime, TDateTime>> Periods)
{
    m_periods = std::move(Periods);
    m_byStart.clear();
    m_long.clear();
    for (int i = 0; i < int(m_periods.size()); ++i) {
        const auto &[start, end] = m_periods[size_t(i)];
        (end - start > kTouchShortDays ? m_long : m_byStart).push_back(i);
    }
    std::stable_sort(m_byStart.begin(), m_byStart.end(), [this](int a, int b) {
        return m_periods[size_t(a)].first < m_periods[size_t(b)].first;
    });
}

std::vector<int> TPrintedTouchIndex::Touching(TDateTime From, TDateTime To) const
{
    std::vector<int> out;
    // A short event that touches the span ends at From or later, so it starts at most its length
    // before From.
    touchingPositions(
        m_byStart, m_long, From - kTouchShortDays, To, [this](int i) { return m_periods[size_t(i)].first; },
        [this, From, To](int i) {
            const auto [start, end] = m_periods[size_t(i)];
            return (end > From || (end == From && end == start)) && start < To;
        },
        out);
    return out;
}
