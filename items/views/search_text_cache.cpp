#include "items/views/search_text_cache.h"

#include "items/core/item.h"

TSearchTextCache::TEntry &TSearchTextCache::entryOf(TQRVLItem &Item, qint32 Field)
{
    TEntry &entry = m_entries[Item.idItem()];
    const double changed = Item.LastChanged();
    if (entry.LastChanged != changed || entry.Field != Field) {
        entry.Made = false;
        entry.LastChanged = changed;
        entry.Field = Field;
    }
    return entry;
}
