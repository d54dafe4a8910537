#pragma once

// A pass over a long list in slices: the contacts window tests every contact against the search
// and the filters, and on a long list hands the event loop back now and then, so that typing goes
// on and a newer search can start the pass over. The pass looks at the time only before every
// 1000th item and yields there once a slice has run 200 ms, so short lists pay nothing for it.
// The clock can be set by tests. QtCore only; one pass at a time.

#include <QtGlobal>

#include <functional>

namespace Contacts {

class TSlicedScan
{
public:
    // Milliseconds of a steady clock.
    using TClock = std::function<qint64()>;
    explicit TSlicedScan(TClock Clock = {});

    static constexpr int CheckEvery = 1000;
    static constexpr qint64 SliceMs = 200;

    // A new pass over Count items; the first slice starts now.
    void Start(int Count);
    // Visits the items from the current position on, until the pass is done (true) or the slice's
    // time is up (false: call NextSlice, then Run again once the event loop has run).
    bool Run(const std::function<void(int Index)> &Visit);
    void NextSlice();

    int Position() const { return m_position; }
    int Count() const { return m_count; }
    bool Done() const { return m_position >= m_count; }
    // How many times the pass yielded.
    int Yields() const { return m_yields; }

private:
    TClock m_clock;
    int m_count = 0;
    int m_position = 0;
    int m_yields = 0;
    int m_sliceFirst = 0;
    qint64 m_sliceStart = 0;
};

} // namespace Contacts
