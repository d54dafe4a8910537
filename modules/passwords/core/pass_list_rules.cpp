/*
 * Decides per entry and per cell what the list shows and allows, from the arguments alone.
 * EntryIsListed runs the filters as a chain in which the first one that fails rejects the entry,
 * with EntryHasFilteredTag answering for the tags. SearchNarrows goes with it: it tells whether a
 * changed search can be tested against the earlier finds only. The remaining functions map a field
 * id and its value to link text, edit permission, a column or a caption.
 */
#include "modules/passwords/core/pass_list_rules.h"

#include "app/core/language.h"
#include "app/tagtext/url_scan.h"
#include "items/modules/pass_entries.h"

#include <QRegularExpression>

#include <algorithm>

namespace Passwords {

namespace {

enum : int {
    passTxtSortBy = 6154,
    passTxtCustomOrder = 533,
};

bool isPseudoField(qint32 Field)
{
    return Field == pfCustomOrder || (Field >= pfGroupNames && Field <= pfLastUsed);
}

} // namespace

QString MaskedListText()
{
    return QString(8, QChar(0x2022));
}

bool EntryHasFilteredTag(const QString &Tags, const QStringList &TagFilter)
{
    const QStringList tags = Tags.split(u',', Qt::SkipEmptyParts);
    bool anyTag = false;
    for (const QString &raw : tags) {
        const QString tag = raw.trimmed();
        if (tag.isEmpty())
            continue;
        anyTag = true;
        if (TagFilter.contains(tag, Qt::CaseInsensitive))
            return true;
    }
    // anyTag is set only by a tag that is not blank after trimming, so a text of commas and spaces
    // still counts as untagged.
    return !anyTag && TagFilter.contains(UntaggedTag);
}

bool EntryIsListed(TPassEntry &Entry, const TEntryFilter &Filter,
                   const std::function<bool(const QString &Term)> &SearchMatch)
{
    if (Filter.AttachmentsOnly && Entry.AttachmentNames().isEmpty())
        return false;
    // One bound left at 0 switches the date test off. With bounds 100 and 101, a change at 100.0
    // is listed and one at 101.0 is not.
    if (Filter.ModifiedFrom != 0 && Filter.ModifiedTo != 0 &&
        (Entry.LastChanged() < Filter.ModifiedFrom || Entry.LastChanged() >= Filter.ModifiedTo))
        return false;
    if (!Filter.TagFilter.isEmpty() && !EntryHasFilteredTag(Entry.Tags(), Filter.TagFilter))
        return false;
    if (Filter.HidePrivate && Entry.Status() == isPrivate)
        return false;
    if (Filter.GroupMembers && !Filter.GroupMembers->contains(Entry.idItem()))
        return false;
    // KeepListed is looked up only here, after the other filters have passed. It overrides the
    // search, but not the attachment, date, tag, privacy or group filter.
    if (Filter.Search && !Filter.Search->IsEmpty() && !Filter.Search->Matches(SearchMatch))
        return Filter.KeepListed && Filter.KeepListed->contains(Entry.idItem());
    return true;
}

bool SearchNarrows(const QString &Old, const QString &New)
{
    const auto plain = [](const QString &Text) {
        if (Text.contains(u'"'))
            return false;
        const QStringList words = Text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Operators are compared as whole words, so "android" stays plain although it begins with
        // "and".
        return std::none_of(words.begin(), words.end(), [](const QString &Word) {
            return Word.compare(QLatin1String("NOT"), Qt::CaseInsensitive) == 0 ||
                   Word.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0 ||
                   Word.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0;
        });
    };
    if (!plain(Old) || !plain(New))
        return false;
    // Old "mail wo" and New "Mail work x" give true. Old "mail work" and New "work mail x" give
    // false, because only a prefix counts. An empty Old is a prefix of any New.
    return New.trimmed().startsWith(Old.trimmed(), Qt::CaseInsensitive);
}

QString CellLinkText(qint32 Field, const QString &Value, const QString &HTML)
{
    if (Field == pfTitle || Field == pfNotes)
        return HTML;
    const QString value = Value.trimmed();
    const QString shown = value.toHtmlEscaped();
    // This test comes before the web address test, so a value that both accept becomes a mail
    // link.
    if (LooksLikeEmail(value))
        return QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(shown);
    if (LooksLikeURL(value)) {
        const QString target = value.startsWith(QLatin1String("http"), Qt::CaseInsensitive)
                                   ? value
                                   : QStringLiteral("http://") + value;
        // target still holds the raw value and is escaped here, while shown was escaped above.
        // Both go in with one arg call, so a percent escape such as %1F in the address is not
        // taken for a placeholder.
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), shown);
    }
    return QString();
}

bool EntryCellEditable(qint32 Field)
{
    // Only the field is judged, so whether the entry itself is writable has to be settled
    // separately.
    return Field != pfPassword && Field != pfNotes && !isPseudoField(Field);
}

bool NewEntryCellEditable(qint32 Field)
{
    return Field != pfNotes && !(Field >= pfGroupNames && Field <= pfTags);
}

bool CopiesOnDoubleClick(qint32 Field, const QString &Value)
{
    return (Field == pfUserName || Field == pfPassword || Field == pfSecondPassword) && !Value.isEmpty();
}

int FirstTextColumn(const QList<qint32> &VisibleFields)
{
    // Visible fields 0, 895, 802 give index 2. With only 0 and 895 no column qualifies and the
    // result falls back to 0.
    for (int i = 0; i < VisibleFields.size(); ++i)
        if (VisibleFields[i] != pfCustomOrder &&
            !(VisibleFields[i] >= pfGroupNames && VisibleFields[i] <= pfTags))
            return i;
    return VisibleFields.isEmpty() ? -1 : 0;
}

QString CardSecondLine(const QString &URL, const QString &UserName)
{
    const QString url = URL.trimmed();
    return url.isEmpty() ? UserName.trimmed() : url;
}

QString SortButtonHint(int SortField, const QString &FieldName)
{
    if (SortField == pfCustomOrder)
        return LangText(passTxtCustomOrder);
    // The sign carries the direction: 801 puts the up arrow after the name, -801 the down arrow.
    return LangText(passTxtSortBy) + u' ' + FieldName +
           (SortField < 0 ? QStringLiteral(" \u2193") : QStringLiteral(" \u2191"));
}

} // namespace Passwords
