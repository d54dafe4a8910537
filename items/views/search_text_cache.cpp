#include "items/views/search_text_cache.h"

#include "items/core/item.h"

const QString &TSearchTextCache::UpperText(TQRVLItem &Item, qint32 Field,
                                           const std::function<QString()> &Text)
{
    TEntry &entry = m_entries[Item.idItem()];
    const double changed = Item.LastChanged();
    if (!entry.Made || entry.LastChanged != changed || entry.Field != Field) {
        entry.Made = true;
        entry.LastChanged = changed;
        entry.Field = Field;
        entry.Upper = Text().toUpper();
    }
    return entry.Upper;
}
