#pragma once

// What the tag property box and the tag picker decide without a display: how a typed name is
// cleaned, the colour list and its selection, which command or other tag already holds a hot key,
// and the picker's own list of tags with their check states from opening to closing.

#include "app/core/colors.h"
#include "items/core/tags.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

struct TShortcutRow;

// Tags are stored as comma lists and never hold a blank, so both leave a typed or pasted name.
QString CleanTagName(const QString &Text);

// The 22 standard colours of the colour list, in list order.
std::span<const TColor> StandardTagColors();

// The colour list: entry 0 no colour (clNone), the standard colours, and last the custom entry,
// which holds the tag's colour when it is none of the others (else 0).
struct TTagColorList
{
    QList<TColor> Colors;
    int Selected = 0;
};
TTagColorList FillTagColorList(TColor Color);

// OK on a name that another tag already has asks first, as the rename merges the two.
bool RenameNeedsMergeQuestion(const QString &Name, const QString &StartName, const QStringList &KnownTags);

// A holder of the hot key the user just gave a tag: a command (group and command texts) or
// another tag.
struct TShortcutConflict
{
    int Command = 0; // 0 for a tag
    int GroupTextId = 0;
    int CommandTextId = 0;
    QString Tag;
};
// The commands whose current shortcut (CommandShortcut) equals HotKey, in table order, then the
// first other tag whose stored hot key equals it. None for a hot key of 0.
QList<TShortcutConflict> FindShortcutConflicts(int HotKey, const QString &OwnTag,
                                               std::span<const TShortcutRow> Table,
                                               const std::function<int(int Command)> &CommandShortcut,
                                               const TTagValueList &TagShortcuts);

// The picker's states of a tag; negative ones are hidden and leave every item when the picker
// closes.
enum TPickerTagState : int {
    ptsUnchecked = 0,
    ptsChecked = 1,
    ptsMixed = 2,
    ptsDeleted = -1,
    ptsReplaced = -2,
};
struct TPickerTag
{
    QString Name;
    int State = ptsUnchecked;
};
using TPickerTagList = QList<TPickerTag>;

// The known tags, then those of the comma list Checked that are not known yet; the listed ones
// checked, the new ones unchecked.
TPickerTagList StartPickerTags(const QStringList &KnownTags, const QString &Checked);
int FindPickerTag(const TPickerTagList &Tags, const QString &Name);
// Over several items: a tag every found item carries is checked, one some carry mixed, others
// unchecked. Nothing changes when no item was found.
void ApplyTagCounts(TPickerTagList &Tags, const TTagCountList &Counts, int ItemsFound);
// The tags whose rows show: not deleted or replaced, and holding the filter text (ignoring case).
QList<int> VisiblePickerTags(const TPickerTagList &Tags, const QString &Filter);
// The checked tags joined by "," in list order.
QString CheckedTagsText(const TPickerTagList &Tags);
// The names in one state, sorted.
QStringList PickerTagsInState(const TPickerTagList &Tags, int State);
// After the picker: the names to remove from every item (last to first) and the new known tags.
// A name that a kept entry still holds is not removed: a tag renamed only in case ("work" to
// "Work") leaves its old entry behind, and removing that name would take the tag off every item.
QStringList DroppedPickerTags(const TPickerTagList &Tags);
QStringList KeptPickerTags(const TPickerTagList &Tags);

// An item's tags are read with ", " between them and the picker takes plain commas.
QString ItemTagsToPickerText(const QString &ItemTags);
QString PickerTextToItemTags(const QString &PickerText);
