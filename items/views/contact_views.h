#pragma once

// The contact list (view 1) and the password-entry list (view 8): a column per field definition
// of their items plus the columns every item has (groups, status, attachments, creation and change
// time, tags, notes). Loading adds a column for each enabled field that has none and drops the
// columns of fields that are gone or disabled, so a field the user adds becomes a column.
//
// Masked password fields show a fixed mask in the list; only the export form carries the value.

#include "items/views/view.h"

#include <memory>

class TContact;
class TContactList;
class TPassEntry;
class TPassEntryList;

class TContactView : public TItemListView
{
public:
    // CollectedAdr and Deleted choose the address book the list reads (collected addresses, the trash).
    TContactView(TDB *DB, bool CollectedAdr, bool Deleted);
    ~TContactView() override;

    TContactList &Contacts() const { return *FContacts; }
    TQRVLItemList &DataList() const override;
    QString GetFieldName(qint32 idField) override;
    QString GetFieldText(void *Item, qint32 idField, bool ExportFormat) override;
    void Load(qint64 idParent) override;

protected:
    TSortValue SortValue(void *Item, qint32 idField) override;

private:
    std::unique_ptr<TContactList> FContacts;
};

class TPassEntryView : public TItemListView
{
public:
    explicit TPassEntryView(TDB *DB);
    ~TPassEntryView() override;

    TPassEntryList &PassEntries() const { return *FPassEntries; }
    TQRVLItemList &DataList() const override;
    QString GetFieldName(qint32 idField) override;
    QString GetFieldText(void *Item, qint32 idField, bool ExportFormat) override;
    void Load(qint64 idParent) override;

protected:
    TSortValue SortValue(void *Item, qint32 idField) override;

private:
    std::unique_ptr<TPassEntryList> FPassEntries;
};

// What a list shows for a masked value that is not empty.
QString MaskedCellText();
