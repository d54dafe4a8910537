/*
 * Turns a toolbar into a shown and a hidden list, edits the two and lays the toolbar out again
 * from the shown one. Reading and rebuilding both start at the toolbar's first separator; without
 * one, no command is listed and nothing is rebuilt. The rebuild gives commands group 3 before the
 * second-group mark and 2 after it, while 999 means hidden. The edits rely on what
 * FillToolbarLists sets up: the start entry at index 0 and a separator entry at the end of Hidden.
 */
#include "ui/common/toolbar_customizer_logic.h"

#include "app/utils/toolbar_layout_text.h"

#include <cstdlib>

namespace {

constexpr int HiddenGroup = 999;

// 825 passes and -825 does not, so the command that leads a companion is still listed.
bool isCompanionTag(int tag)
{
    return tag >= 825 && tag <= 827;
}

bool isMark(const TToolbarEntry &e)
{
    return e.Kind == TToolbarEntryKind::Start || e.Kind == TToolbarEntryKind::SecondGroup;
}

int groupOf(const TToolbarItems &toolbar, int index)
{
    return std::abs(toolbar.groupIndex(index));
}

int findTag(const TToolbarItems &toolbar, int tag)
{
    for (int i = 0; i < toolbar.count(); ++i)
        if (!toolbar.isSeparator(i) && toolbar.tag(i) == tag)
            return i;
    return -1;
}

int firstSeparator(const TToolbarItems &toolbar)
{
    for (int i = 0; i < toolbar.count(); ++i)
        if (toolbar.isSeparator(i))
            return i;
    return -1;
}

void clearSelection(TToolbarEntries &list)
{
    for (TToolbarEntry &e : list)
        e.Selected = false;
}

int firstSelected(const TToolbarEntries &list)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].Selected)
            return i;
    return -1;
}

// Moves the item to position and gives it the group; returns the position after it.
int place(TToolbarItems &toolbar, int index, int position, int group)
{
    toolbar.setGroupIndex(index, toolbar.groupIndex(index) < 0 ? -group : group);
    toolbar.setVisible(index, true);
    toolbar.move(index, position);
    // An item taken from before position leaves a hole that shifts the rest down: from 2 to 5 it
    // lands at 4 and 5 is next; from 8 to 5 it lands at 5 and 6 is next.
    return (index < position ? position - 1 : position) + 1;
}

const TToolbarEntry separatorEntry{TToolbarEntryKind::Separator, 0, false};

} // namespace

void FillToolbarLists(const TToolbarItems &Toolbar, TToolbarEntries &Shown, TToolbarEntries &Hidden)
{
    Shown.clear();
    Hidden.clear();
    Shown.append({TToolbarEntryKind::Start, 0, false});
    bool secondGroup = false;
    const int n = Toolbar.count();
    const int start = firstSeparator(Toolbar);
    for (int i = start < 0 ? n : start + 1; i < n; ++i) {
        const bool separator = Toolbar.isSeparator(i);
        if (!separator && isCompanionTag(Toolbar.tag(i)))
            continue;
        if (separator) {
            // A gap at the end or right before a hidden command is not listed. The end test also
            // guards the reads of i + 1 below.
            if (i == n - 1 || groupOf(Toolbar, i + 1) == HiddenGroup)
                continue;
            // Only the first gap with a group 2 command right behind it becomes the mark; later
            // ones are plain gaps.
            if (!Toolbar.isSeparator(i + 1) && groupOf(Toolbar, i + 1) == 2 && !secondGroup) {
                Shown.append({TToolbarEntryKind::SecondGroup, 0, false});
                secondGroup = true;
            } else {
                Shown.append(separatorEntry);
            }
        } else if (groupOf(Toolbar, i) == HiddenGroup) {
            Hidden.append({TToolbarEntryKind::Command, Toolbar.tag(i), false});
        } else {
            Shown.append({TToolbarEntryKind::Command, Toolbar.tag(i), false});
        }
    }
    if (!secondGroup)
        Shown.append({TToolbarEntryKind::SecondGroup, 0, false});
    Hidden.append(separatorEntry);
}

int IncludeToolbarEntries(TToolbarEntries &Shown, TToolbarEntries &Hidden)
{
    int at = -1;
    // A selected start entry counts, so new entries can go in at index 1. With 1 and 3 selected,
    // two taken entries land at 4 and 5, and 5 becomes current.
    for (int i = 0; i < Shown.size(); ++i)
        if (Shown[i].Selected && Shown[i].Kind != TToolbarEntryKind::SecondGroup)
            at = i;
    TToolbarEntries taken;
    for (const TToolbarEntry &e : Hidden)
        if (e.Selected && !isMark(e))
            taken.append({e.Kind, e.Tag, false});
    if (taken.isEmpty())
        return -1;
    const int firstHidden = firstSelected(Hidden);
    int current;
    if (at < 0) {
        current = int(Shown.size());
        Shown.append(taken);
    } else {
        for (const TToolbarEntry &e : taken)
            Shown.insert(++at, e);
        current = at;
    }
    // The last entry is the separator entry, which stays whether or not it was taken.
    for (int i = int(Hidden.size()) - 2; i >= 0; --i)
        if (Hidden[i].Selected)
            Hidden.removeAt(i);
    clearSelection(Hidden);
    // The selection stays at the place of the first entry taken: in A, B, separator with B taken,
    // index 1 is now the separator.
    Hidden[std::min(firstHidden, int(Hidden.size()) - 1)].Selected = true;
    clearSelection(Shown);
    Shown[current].Selected = true;
    return current;
}

int ExcludeToolbarEntries(TToolbarEntries &Shown, TToolbarEntries &Hidden)
{
    const int firstShown = firstSelected(Shown);
    if (firstShown < 0)
        return -1;
    int firstMoved = -1;
    for (int i = 1; i < Shown.size(); ++i)
        if (Shown[i].Selected && Shown[i].Kind == TToolbarEntryKind::Command) {
            // The new entry sits just before the closing separator, hence size - 2 below: a list
            // of 3 grows to 4 and the entry is at 2.
            Hidden.insert(Hidden.size() - 1, {TToolbarEntryKind::Command, Shown[i].Tag, false});
            if (firstMoved < 0)
                firstMoved = int(Hidden.size()) - 2;
        }
    for (int i = int(Shown.size()) - 1; i >= 1; --i)
        if (Shown[i].Selected && !isMark(Shown[i]))
            Shown.removeAt(i);
    clearSelection(Shown);
    const int current = std::min(firstShown, int(Shown.size()) - 1);
    Shown[current].Selected = true;
    clearSelection(Hidden);
    if (firstMoved >= 0)
        Hidden[firstMoved].Selected = true;
    return current;
}

TToolbarCustomizerButtons ToolbarCustomizerButtonStates(const TToolbarEntries &Shown,
                                                        const TToolbarEntries &Hidden, int Current)
{
    TToolbarCustomizerButtons b;
    int selected = 0;
    for (const TToolbarEntry &e : Shown)
        if (e.Selected) {
            ++selected;
            b.Exclude = b.Exclude || !isMark(e);
        }
    b.Include = firstSelected(Hidden) >= 0;
    // Index 1 is the highest place, as 0 belongs to the start entry.
    b.MoveUp = selected == 1 && Current > 1;
    b.MoveDown = selected == 1 && Current > 0 && Current < Shown.size() - 1;
    return b;
}

// With the second-group entry at 4, coming from 6 gives 3 and coming from 2 gives 5. With it at 1
// only the start entry lies above, so a move up goes back to LastIndex.
int ShownEntryAfterClick(const TToolbarEntries &Shown, int Index, int LastIndex)
{
    if (Index == 0)
        return 1;
    if (Index < 0 || Index >= Shown.size() || Shown[Index].Kind != TToolbarEntryKind::SecondGroup ||
        LastIndex < 0)
        return Index;
    if (Index < LastIndex)
        return Index - 1 == 0 ? LastIndex : Index - 1;
    return Index == Shown.size() - 1 ? LastIndex : Index + 1;
}

void RebuildToolbar(TToolbarItems &Toolbar, const TToolbarEntries &Shown)
{
    int i = firstSeparator(Toolbar);
    if (i < 0)
        return;
    int group = 3;
    for (const TToolbarEntry &e : Shown) {
        if (e.Kind != TToolbarEntryKind::Command) {
            // New separators go in ahead of the old ones, which are pushed back and removed by the
            // last loop.
            Toolbar.insertSeparator(i++, true);
            if (e.Kind == TToolbarEntryKind::Start)
                group = 3;
            else if (e.Kind == TToolbarEntryKind::SecondGroup)
                group = 2;
            continue;
        }
        const int index = findTag(Toolbar, e.Tag);
        if (index < 0)
            continue;
        i = place(Toolbar, index, i, group);
        // For tag -825 the companion 825 is placed right behind it, in the same group.
        if (isCompanionTag(std::abs(e.Tag)))
            if (const int companion = findTag(Toolbar, std::abs(e.Tag)); companion >= 0)
                i = place(Toolbar, companion, i, group);
    }
    // From i on lies what no entry claimed. Going backwards keeps the indexes still to be visited
    // right when a separator is removed.
    for (int k = Toolbar.count() - 1; k >= i; --k) {
        if (Toolbar.isSeparator(k)) {
            Toolbar.remove(k);
        } else {
            Toolbar.setGroupIndex(k, Toolbar.groupIndex(k) < 0 ? -HiddenGroup : HiddenGroup);
            Toolbar.setVisible(k, false);
        }
    }
}

QString DefaultToolbarLayout(const QString &Section)
{
    struct Default
    {
        const char *section, *layout;
    };
    static const Default defaults[] = {
        {"Contacts", "-228,-229,2,-1924"},
        {"Notes", "-413,-415,-1922,-1923,-1936,-1937,2,-4000,-527,-469,-6042"},
        {"ToDos", "-1907,-1908,-1922,-1923,-1936,-1937,0,-2312,2,-1995,0,-527,-1924"},
        {"Tasks", "-831,-832,0,-824,-825,-850,-826,-827,-1919,2,-1924,-6042"},
        {"Mail", "-6036,-6019,-6020,-6054,2,-6067,-4700,-6165,-6142,-1924,-6069"},
        {"Trash", "-180,-2805,2,-1924,-6042"},
        {"Passwords", "-6807,-6808,2,-6809,-6810,-6831,-1924,-6042"},
    };
    // The section name must match exactly, case included.
    for (const Default &d : defaults)
        if (Section == QLatin1String(d.section))
            return QString::fromLatin1(d.layout);
    return QString();
}

// The texts are compared as they are; the same layout written differently counts as a change.
QString ToolbarLayoutSetting(const QString &Layout, const QString &DefaultLayout)
{
    return Layout == DefaultLayout ? QString() : Layout;
}
