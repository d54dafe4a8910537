#pragma once

// What the menu builders and selection combo boxes need of the item model: accounts, and the
// containers grouped under them (calendars, to-do lists, note trees), categories and tags. The
// item model implements these sources; the widgets only read them. UI thread.

#include "app/core/calendar_type.h"
#include "app/widgets/colors.h"

#include <QString>

#include <functional>
#include <vector>

struct TAccountInfo
{
    qint64 idAccount = 0;
    QString Name;
};

// A calendar, to-do list or note tree.
struct TContainerInfo
{
    qint64 id = 0;
    QString Name;
    TColor Color = clNone;
    bool ReadOnly = false;
    TCalendarType CalendarType = ctTasks; // calendars only
    qint64 idAccount = 0;
};

// The containers of one module with their accounts, in display order.
class TContainerSource
{
public:
    virtual ~TContainerSource() = default;
    virtual std::vector<TAccountInfo> accounts() = 0;
    virtual std::vector<TContainerInfo> containers() = 0;
    // Creates a container with the default name, stores it and returns it; lists are never left
    // without one.
    virtual TContainerInfo addNewStored() = 0;
};

// Walks the containers by account, in account order: those listed (and the current one, whatever
// it is), each account's header announced before its first listed container.
void ForEachContainerByAccount(const std::vector<TAccountInfo> &accounts,
                               const std::vector<TContainerInfo> &containers, qint64 currentId,
                               const std::function<bool(const TContainerInfo &)> &listed,
                               const std::function<void(const TAccountInfo &)> &onHeader,
                               const std::function<void(const TContainerInfo &)> &onContainer);

struct TCategoryInfo
{
    qint64 idCategory = 0;
    QString Name;
    TColor Color = clNone;
};

// An item whose tags a menu shows.
class TTaggedItem
{
public:
    virtual ~TTaggedItem() = default;
    virtual qint64 idItem() const = 0;
    virtual bool HasTag(const QString &tag) const = 0;
};
