/*
 * Walks the indices from 0 to a count in timed slices, keeping the position between calls. Start
 * must come first, and after Run returns false, NextSlice must precede the next Run, or it yields
 * again at once.
 */
#include "modules/contacts/core/sliced_scan.h"

#include <QElapsedTimer>

#include <memory>

namespace Contacts {

TSlicedScan::TSlicedScan(TClock Clock) : m_clock(std::move(Clock))
{
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        // The lambda shares ownership of the timer, so copies of the clock stay valid.
        m_clock = [timer] { return timer->elapsed(); };
    }
}

void TSlicedScan::Start(int Count)
{
    m_count = Count;
    m_position = 0;
    m_yields = 0;
    m_sliceFirst = 0;
    m_sliceStart = m_clock();
}

bool TSlicedScan::Run(const std::function<void(int Index)> &Visit)
{
    while (m_position < m_count) {
        // Every slice gets past its first item, however slow the clock says it is.
        if (m_position % CheckEvery == 0 && m_position != m_sliceFirst &&
            m_clock() - m_sliceStart > SliceMs) {
            ++m_yields;
            return false;
        }
        Visit(m_position++);
    }
    return true;
}

void TSlicedScan::NextSlice()
{
    m_sliceFirst = m_position;
    m_sliceStart = m_clock();
}

} // namespace Contacts
