#pragma once

// The calendars and to-do lists of a database with their accounts, as plain rows for the
// selection combo boxes (kept apart from the widget headers, whose calendar kinds share names
// with the item model's).

#include <QString>

#include <vector>

class TDB;

struct TContainerRow
{
    qint64 id = 0;
    QString Name;
    quint32 Color = 0;
    bool ReadOnly = false;
    int CalendarType = 0;
    qint64 idAccount = 0;
};

struct TAccountRow
{
    qint64 idAccount = 0;
    QString Name;
};

std::vector<TAccountRow> LoadContainerAccounts(TDB &DB, bool ToDoLists);
std::vector<TContainerRow> LoadContainerRows(TDB &DB, bool ToDoLists);
// A new calendar or to-do list of account 1 with the default name, stored.
TContainerRow AddStoredContainer(TDB &DB, bool ToDoLists);
