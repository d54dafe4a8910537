#include "modules/passwords/pass_link_hint.h"

#include "modules/contacts/core/field_grid_rules.h"

#include "db/database.h"
#include "items/core/item_url.h"
#include "items/modules/item_texts.h"

#include <exception>

namespace {

// The link as a full item URL of DB's database, empty when it names no item of it.
QString plhOwnItemURL(TDB *DB, const QString &Link)
{
    if (!DB || Link.isEmpty())
        return QString();
    const QString url = IsShortItemLink(Link) ? StoredToItemLink(Link, DB->DatabaseName()) : Link;
    return IsItemURL(url) && ItemURLMatchesDatabase(url, DB) ? url : QString();
}

} // namespace

QString PassLinkedItemText(TDB *DB, const QString &Link)
{
    const QString url = plhOwnItemURL(DB, Link);
    if (url.isEmpty())
        return QString();
    try {
        return ItemFullTextByURL(*DB, url);
    } catch (const std::exception &) {
        // A row that cannot be read has no hint.
        return QString();
    }
}

QString PassGridLinkHint(TDB *DB, const QString &Link)
{
    const bool ownItem = !plhOwnItemURL(DB, Link).isEmpty();
    return Contacts::GridLinkHint(Link, ownItem, ownItem ? PassLinkedItemText(DB, Link) : QString());
}

QString PassTitleLinkHint(TDB *DB, const QString &Link)
{
    if (!plhOwnItemURL(DB, Link).isEmpty())
        return PassLinkedItemText(DB, Link);
    return Link;
}
