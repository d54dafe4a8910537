#pragma once

// A minimal kind for tests of the item base: a caption and a free text, streamed after the base
// record. Kind classes of the modules look the same, with more columns.

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_stream.h"

#include <QIODevice>

#include <stdexcept>

class TTestItem : public TQRVLItem
{
public:
    using TQRVLItem::TQRVLItem;

    QString Text;

    void SetSubject(const QString &value)
    {
        if (NetworkReadOnly() || value == FSubject)
            return;
        DoBeforeChange();
        FSubject = value;
        Touch();
    }
    void SetSubjectHTML(const QString &value)
    {
        FSubjectHTML = value;
        FSubjectHTMLLinksLoaded = false;
    }
    void SetHistory(bool value) { FHistory = value; }
    void SetEditor(qint32 id) { FidEditor = id; }
    void SetParentDirect(qint64 id) { FidParent = id; }
    void SetMasks(quint64 readAccess, quint64 writeAccess)
    {
        FReadAccess = readAccess;
        FWriteAccess = writeAccess;
    }
    const QString &SubjectOrig() const { return FSubjectOrig; }

    QString FullText() override { return FSubject + QLatin1String(": ") + Text; }
    void LoadFromSQL(TIBSQL &) override { throw std::logic_error("not a database kind"); }
    void Store(bool) override {}
    void StoreToStream(QIODevice &stream) override
    {
        TQRVLItem::StoreToStream(stream);
        WriteStreamString(stream, Text);
    }
    void LoadFromStream(QIODevice &stream) override
    {
        TQRVLItem::LoadFromStream(stream);
        Text = ReadStreamString(stream);
    }
};

class TTestItemList : public TQRVLItemList
{
public:
    explicit TTestItemList(TItemType type = itNote) : TQRVLItemList(nullptr, type) {}

    TTestItem *AddItem(const QString &subject, qint64 parent = 0)
    {
        auto item = std::make_unique<TTestItem>(this, ItemType());
        item->SetSubject(subject);
        item->SetParentDirect(parent);
        return static_cast<TTestItem *>(Add(std::move(item)));
    }
    TTestItem *Item(int index) const { return static_cast<TTestItem *>(Get(index)); }

    // Reading a list record is the kind list's part: new items, each reading its record.
    void LoadFromStream(QIODevice &stream)
    {
        Clear();
        const qint32 count = ReadStreamCount(stream, TQRVLItem::MinStreamRecordSize + 4);
        for (qint32 i = 0; i < count; ++i) {
            auto item = std::make_unique<TTestItem>(this, ItemType());
            item->LoadFromStream(stream);
            Add(std::move(item));
        }
    }

protected:
    void LoadFromSQL(TIBSQL &) override { throw std::logic_error("not a database kind"); }
};

// Puts the program-wide item state back to a local database's defaults after each test.
struct ItemStateGuard
{
    ItemStateGuard() { reset(); }
    ~ItemStateGuard() { reset(); }
    static void reset();
};
