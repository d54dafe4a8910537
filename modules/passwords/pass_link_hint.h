#pragma once

// The hints of links in the entry editor's grid and in the details pane's title. Both show what an
// item link of the open database leads to, read the same way, so the two never disagree about a
// link. User-interface thread (they read the database on the caller's connection).

#include <QString>

class TDB;

// The text of the item a link names, when the link is an item link of the open database (the full
// or the stored short form); empty for any other link, an item without text, one that is locked
// away, private or cannot be read.
QString PassLinkedItemText(TDB *DB, const QString &Link);
// The editor grid's hint: an item of the open database shows its first 8 lines, a blank line, two
// blanks and text 587 (nothing when it has no text); any other link itself, the same separator and
// text 416; nothing without a link.
QString PassGridLinkHint(TDB *DB, const QString &Link);
// The pane title's hint: the linked item's full text for an item of the open database (nothing
// when it has none), else the link.
QString PassTitleLinkHint(TDB *DB, const QString &Link);
