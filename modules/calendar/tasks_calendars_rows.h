#pragma once

// The rows of the calendars list: adapters that let the shared tree show the module's calendars
// and accounts without copying them. The pool owns the adapters of one fill of the list.

class TCalendarRowPool
{
public:
    TCalendarRowPool() = default;
    TCalendarRowPool(const TCalendarRowPool &) = delete;
    TCalendarRowPool &operator=(const TCalendarRowPool &) = delete;
};
