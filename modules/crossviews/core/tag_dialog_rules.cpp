/*
 * Works out the decisions behind the tag dialogs as functions over plain lists. A picker session
 * starts with StartPickerTags, takes its mixed states from ApplyTagCounts, shows the rows
 * VisiblePickerTags picks, and is read out at the end by the functions that return names. Hidden
 * entries stay in the list with a negative state, so the end can still tell which tags to remove.
 * Tag names are compared ignoring case.
 */
#include "modules/crossviews/core/tag_dialog_rules.h"

#include "app/start/settings.h"

#include <algorithm>
#include <array>

namespace {

// Two greys occur twice, at 7 and 16 and at 8 and 15; FillTagColorList selects the first of each.
// The positions fix the entry numbers of the colour list, one higher for the clNone in front.
constexpr std::array<TColor, 22> tdrStandardColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xC0C0C0,
    0x808080, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0,
};

// Trims each part and drops the empty ones, so "a, ,b " gives "a" and "b"; blanks inside a name
// stay.
QStringList tdrSplitCommas(const QString &Text)
{
    QStringList result;
    for (const QString &part : Text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            result.append(name);
    }
    return result;
}

} // namespace

QString CleanTagName(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    for (QChar c : Text)
        if (c != QLatin1Char(' ') && c != QLatin1Char(','))
            result.append(c);
    return result;
}

std::span<const TColor> StandardTagColors()
{
    return tdrStandardColors;
}

TTagColorList FillTagColorList(TColor Color)
{
    TTagColorList list;
    list.Colors.append(clNone);
    // -1 means not found yet. The list ends up with 1 + 22 + 1 = 24 entries: 0x0000FF selects
    // entry 10, while 0x123456 is no standard colour and goes into entry 23, which is then
    // selected.
    list.Selected = Color == clNone ? 0 : -1;
    for (TColor standard : tdrStandardColors) {
        if (list.Selected < 0 && standard == Color)
            list.Selected = int(list.Colors.size());
        list.Colors.append(standard);
    }
    list.Colors.append(0);
    if (list.Selected < 0) {
        list.Selected = int(list.Colors.size()) - 1;
        list.Colors.back() = Color;
    }
    return list;
}

bool RenameNeedsMergeQuestion(const QString &Name, const QString &StartName, const QStringList &KnownTags)
{
    // A change of case only would find the tag itself among the known ones, so it is let through
    // first.
    if (Name.compare(StartName, Qt::CaseInsensitive) == 0)
        return false;
    return KnownTags.contains(Name, Qt::CaseInsensitive);
}

QList<TShortcutConflict> FindShortcutConflicts(int HotKey, const QString &OwnTag,
                                               std::span<const TShortcutRow> Table,
                                               const std::function<int(int Command)> &CommandShortcut,
                                               const TTagValueList &TagShortcuts)
{
    QList<TShortcutConflict> conflicts;
    if (HotKey == 0)
        return conflicts;
    int groupText = 0;
    for (const TShortcutRow &row : Table) {
        // A row without a command is a group heading; its text goes with the commands that follow
        // until the next heading.
        if (row.command == 0) {
            groupText = row.textId;
            continue;
        }
        if (CommandShortcut(row.command) == HotKey)
            conflicts.append({row.command, groupText, row.textId, {}});
    }
    // The tags' hot keys are held as decimal text, so the key is compared as text: 113 matches
    // "113".
    const QString wanted = QString::number(HotKey);
    for (int i = 0; i < TagShortcuts.Count(); ++i) {
        const QString tag = TagShortcuts.Name(i);
        if (tag.compare(OwnTag, Qt::CaseInsensitive) != 0 && TagShortcuts.ValueAt(i) == wanted) {
            conflicts.append({0, 0, 0, tag});
            break;
        }
    }
    return conflicts;
}

TPickerTagList StartPickerTags(const QStringList &KnownTags, const QString &Checked)
{
    TPickerTagList tags;
    for (const QString &name : KnownTags)
        tags.append({name, ptsUnchecked});
    for (const QString &name : tdrSplitCommas(Checked)) {
        const int at = FindPickerTag(tags, name);
        if (at >= 0)
            tags[at].State = ptsChecked;
        else
            tags.append({name, ptsUnchecked});
    }
    return tags;
}

int FindPickerTag(const TPickerTagList &Tags, const QString &Name)
{
    for (int i = 0; i < Tags.size(); ++i)
        if (Tags[i].State >= 0 && Tags[i].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ApplyTagCounts(TPickerTagList &Tags, const TTagCountList &Counts, int ItemsFound)
{
    if (ItemsFound <= 0)
        return;
    for (TPickerTag &tag : Tags) {
        if (tag.State < 0)
            continue;
        int count = 0;
        for (const TTagCount &c : Counts)
            if (c.Tag.compare(tag.Name, Qt::CaseInsensitive) == 0)
                count = c.Count;
        // With 3 items found, a count of 3 is checked, 1 or 2 mixed and 0 unchecked. A tag missing
        // from Counts has 0, so a check set by StartPickerTags is overwritten.
        tag.State = count >= ItemsFound ? ptsChecked : count > 0 ? ptsMixed : ptsUnchecked;
    }
}

QList<int> VisiblePickerTags(const TPickerTagList &Tags, const QString &Filter)
{
    // The results are indexes into Tags, not names, and hold only while that list keeps its order
    // and length.
    QList<int> rows;
    for (int i = 0; i < Tags.size(); ++i)
        if (Tags[i].State >= 0 && (Filter.isEmpty() || Tags[i].Name.contains(Filter, Qt::CaseInsensitive)))
            rows.append(i);
    return rows;
}

QString CheckedTagsText(const TPickerTagList &Tags)
{
    QStringList names;
    for (const TPickerTag &tag : Tags)
        if (tag.State == ptsChecked)
            names.append(tag.Name);
    return names.join(QLatin1Char(','));
}

QStringList PickerTagsInState(const TPickerTagList &Tags, int State)
{
    QStringList names;
    for (const TPickerTag &tag : Tags)
        if (tag.State == State)
            names.append(tag.Name);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QStringList DroppedPickerTags(const TPickerTagList &Tags)
{
    QStringList names;
    // FindPickerTag passes over negative entries, so a hidden entry cannot find itself here, only
    // a kept one of the same name.
    for (qsizetype i = Tags.size() - 1; i >= 0; --i)
        if (Tags[i].State < 0 && FindPickerTag(Tags, Tags[i].Name) < 0)
            names.append(Tags[i].Name);
    return names;
}

QStringList KeptPickerTags(const TPickerTagList &Tags)
{
    QStringList names;
    // Of names that differ only in case the first in the list is kept.
    for (const TPickerTag &tag : Tags)
        if (tag.State >= 0 && !names.contains(tag.Name, Qt::CaseInsensitive))
            names.append(tag.Name);
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString ItemTagsToPickerText(const QString &ItemTags)
{
    return tdrSplitCommas(ItemTags).join(QLatin1Char(','));
}

QString PickerTextToItemTags(const QString &PickerText)
{
    return tdrSplitCommas(PickerText).join(QStringLiteral(", "));
}
