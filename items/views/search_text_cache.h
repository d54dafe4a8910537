#pragma once

// Each item's upper-cased search text, made on the first search that needs it and kept until the
// item's change time or the searched field changes, so a search typed key by key over a long list
// does not build every item's text again at every key. Keyed by id; items that went stay until
// Clear (a merge or a new field set calls it). The thread of the items' list.

#include <QHash>
#include <QString>

class TQRVLItem;

class TSearchTextCache
{
public:
    // Field 0 stands for the item's full text, any other for the view's text of that field; Text
    // (any callable giving a QString) makes the text when the kept one is stale. A template, so that
    // a search over every item wraps no callable per item.
    template <class TText> const QString &UpperText(TQRVLItem &Item, qint32 Field, TText &&Text)
    {
        TEntry &entry = entryOf(Item, Field);
        if (!entry.Made) {
            entry.Made = true;
            entry.Upper = Text().toUpper();
        }
        return entry.Upper;
    }
    void Clear() { m_entries.clear(); }
    int Count() const { return int(m_entries.size()); }

private:
    struct TEntry;
    // The item's entry, marked not made when the item or the field changed since it was made.
    TEntry &entryOf(TQRVLItem &Item, qint32 Field);

    struct TEntry
    {
        bool Made = false;
        double LastChanged = 0;
        qint32 Field = 0;
        QString Upper;
    };
    QHash<qint64, TEntry> m_entries;
};
