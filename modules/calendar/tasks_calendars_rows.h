#pragma once

// The rows of the calendars list: adapters that let the shared tree show the module's calendars
// and accounts without copying them. The pool owns the adapters of one fill of the list.
//
// Each adapter keeps its object's id beside the pointer: the window reloads the calendar list
// before it refills the tree, and the refill still has to know which rows were selected.

#include "app/widgets/tree_model.h"
#include "items/core/accounts.h"
#include "items/modules/calendar_list.h"

#include <memory>
#include <vector>

// The kind byte of the add row (the last row of the list, no object behind it). Kept apart from the
// new-entry kinds and the section kinds so that no shared list rule mistakes it for one of them.
inline constexpr quint8 CalendarsAddRowKind = 50;

class TCalendarRowItem : public TTreeItem
{
public:
    qint64 idItem() const override { return ID; }
    // Calendars hang under their account's row; they have no item parent of their own.
    qint64 idParent() const override { return 0; }
    void setIdParent(qint64) override {}
    int Level() const override { return 0; }
    void setIndex(int Index) override
    {
        if (Calendar)
            Calendar->SetIndex(Index);
    }
    bool ReadOnly() const override { return Calendar && (Calendar->IsReadOnly() || Calendar->ReadOnly()); }
    bool HasReadOnlyChild() const override { return false; }
    bool HasParent(qint64) const override { return false; }
    QString Link() const override { return QString(); }
    void StoreLinkToStream(QByteArray &) const override {}

    TCalendar *Calendar = nullptr; // not owned: an item of the module's calendar list
    qint64 ID = 0;
};

class TAccountRowItem : public TTreeAccount
{
public:
    qint64 idAccount() const override { return ID; }

    TAccount *Account = nullptr; // not owned: an account of the window's account list
    qint32 ID = 0;
};

class TCalendarRowPool
{
public:
    TCalendarRowPool() = default;
    TCalendarRowPool(const TCalendarRowPool &) = delete;
    TCalendarRowPool &operator=(const TCalendarRowPool &) = delete;

    TCalendarRowItem *CalendarRow(TCalendar *Calendar)
    {
        m_calendars.push_back(std::make_unique<TCalendarRowItem>());
        TCalendarRowItem *row = m_calendars.back().get();
        row->Calendar = Calendar;
        row->ID = Calendar->idItem();
        return row;
    }
    TAccountRowItem *AccountRow(TAccount *Account)
    {
        m_accounts.push_back(std::make_unique<TAccountRowItem>());
        TAccountRowItem *row = m_accounts.back().get();
        row->Account = Account;
        row->ID = Account->idAccount();
        return row;
    }
    // Only after the tree let go of every row.
    void Clear()
    {
        m_calendars.clear();
        m_accounts.clear();
    }
    // The objects behind the rows are about to go (their lists reload): the rows keep their ids.
    void Forget()
    {
        for (auto &row : m_calendars)
            row->Calendar = nullptr;
        for (auto &row : m_accounts)
            row->Account = nullptr;
    }

private:
    std::vector<std::unique_ptr<TCalendarRowItem>> m_calendars;
    std::vector<std::unique_ptr<TAccountRowItem>> m_accounts;
};
