#pragma once

// What the passwords window's entry list decides without widgets: its layout, which entries it
// lists, what a cell shows and opens, which cells are edited in place, and the card's second line. QtCore
// only; the window owns the entries.

#include "app/core/datetime.h"
#include "app/utils/search_query.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TPassEntry;

namespace Passwords {

// The entry fields the window treats apart.
enum : qint32 {
    pfCustomOrder = 0,
    pfTitle = 801,
    pfUserName = 802,
    pfPassword = 803,
    pfSecondPassword = 804,
    pfURL = 805,
    pfGroupNames = 890,
    pfAccess = 891,
    pfAttachments = 892,
    pfCreated = 893,
    pfLastChanged = 894,
    pfTags = 895,
    pfLastUsed = 896,
    pfNotes = 899,
};

// Row kinds of the entry list: an entry, the new-entry line's placeholder at rest, the line while
// the user types into it.
enum : quint8 { prEntry = 0, prNewEntry = 1, prNewEntryEditing = 2 };
inline bool IsNewEntryKind(quint8 Kind)
{
    return Kind == prNewEntry || Kind == prNewEntryEditing;
}

// Two-line cards without a header with the details beside the list, else a table.
inline bool CardMode(bool VerticalSplit, bool VertEntryMode)
{
    return VerticalSplit && VertEntryMode;
}

// What a masked value with content shows in the list: the same eight bullets whatever its length.
QString MaskedListText();

// The pseudo tag that stands for the entries without tags in the tag filter.
inline constexpr QLatin1String UntaggedTag("_$_untagged_$_");
// The entry carries one of the chosen tags (case aside), or has none while the untagged one is chosen.
bool EntryHasFilteredTag(const QString &Tags, const QStringList &TagFilter);

// What the list is rebuilt against, made once per rebuild.
struct TEntryFilter
{
    bool AttachmentsOnly = false;
    // Both set: only entries changed from From up to (not including) To.
    TDateTime ModifiedFrom = 0;
    TDateTime ModifiedTo = 0;
    QStringList TagFilter;
    bool HidePrivate = false;
    // The focused group's members; null for the all-entries row.
    const QSet<qint64> *GroupMembers = nullptr;
    // Null or empty: no search.
    const qrvl::TSearchQuery *Search = nullptr;
    // Entries kept although the search rejects them (a rebuild that keeps what was listed).
    const QSet<qint64> *KeepListed = nullptr;
};
// Whether the entry is listed; SearchMatch answers one upper-cased term of the search.
bool EntryIsListed(TPassEntry &Entry, const TEntryFilter &Filter,
                   const std::function<bool(const QString &Term)> &SearchMatch);

// Whether every entry the search New finds is found by Old as well, so that New need test only what
// Old found: New is Old typed on (its last word lengthened, words added), and neither holds quotes
// or an operator word, which could widen it.
bool SearchNarrows(const QString &Old, const QString &New);

// A click on a cell of the table opens this link text (tag text), when it holds a link under the
// mouse: the field's own tag text for the title and notes, a "mailto:" link for an address, a web
// link (with "http://" before a value that does not start with "http") for a web address; empty
// for a value that is neither.
QString CellLinkText(qint32 Field, const QString &Value, const QString &HTML);

// In-place edits: cells of an entry (the table only, a writable entry, not the password, the
// pseudo fields and the notes) and cells of the new-entry line (everything but the pseudo fields
// and the notes).
bool EntryCellEditable(qint32 Field);
bool NewEntryCellEditable(qint32 Field);
// A double click on a cell with a value of these copies it instead of opening the editor.
bool CopiesOnDoubleClick(qint32 Field, const QString &Value);

// The first column of the prompt and the card's title line: the first visible column whose field
// is no pseudo field; the first visible column when there is none; -1 without visible columns.
int FirstTextColumn(const QList<qint32> &VisibleFields);

// The card's second line: the web address, else the user name, trimmed.
QString CardSecondLine(const QString &URL, const QString &UserName);

// The hint of the card mode's sort button: "Sort by" and the field's name with the direction's
// arrow, or the custom order's text.
QString SortButtonHint(int SortField, const QString &FieldName);

} // namespace Passwords
