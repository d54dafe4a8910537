#pragma once

// What the toolbar customizer decides apart from its window: the two lists it builds from a
// toolbar (the hidden commands, and the layout of the shown ones with its start and second-group
// marks), the moves between them, which buttons work, and the toolbar rebuilt from the layout list.
// Commands are known by their tag; companions (825 to 827) are never listed and travel with the
// command tagged with their negative.

#include <QList>
#include <QString>

class TToolbarItems;

enum class TToolbarEntryKind { Separator, Start, SecondGroup, Command };

struct TToolbarEntry
{
    TToolbarEntryKind Kind = TToolbarEntryKind::Command;
    int Tag = 0;
    bool Selected = false;
    bool operator==(const TToolbarEntry &) const = default;
};
using TToolbarEntries = QList<TToolbarEntry>;

// Shown: the start entry, then commands, gaps and the second-group entry in toolbar order (the
// second-group entry appended when no gap opens group 2). Hidden: the hidden commands, then one
// separator entry, which always stays.
void FillToolbarLists(const TToolbarItems &Toolbar, TToolbarEntries &Shown, TToolbarEntries &Hidden);

// Moves the selected hidden entries behind the last selected shown entry (other than the
// second-group entry), or to the end; the separator entry is copied, not moved. Returns the shown
// entry to make current: the last inserted, or the first appended one.
int IncludeToolbarEntries(TToolbarEntries &Shown, TToolbarEntries &Hidden);
// Moves the selected shown commands to the hidden list (before its separator entry) and drops the
// selected gaps; the start and second-group entries stay. Returns the shown entry to make current.
int ExcludeToolbarEntries(TToolbarEntries &Shown, TToolbarEntries &Hidden);

struct TToolbarCustomizerButtons
{
    bool Include = false, Exclude = false, MoveUp = false, MoveDown = false;
    bool operator==(const TToolbarCustomizerButtons &) const = default;
};
// Current: the current shown entry, -1 for none.
TToolbarCustomizerButtons ToolbarCustomizerButtonStates(const TToolbarEntries &Shown,
                                                        const TToolbarEntries &Hidden, int Current);

// Where a click on the shown list may land: the start entry passes to entry 1, the second-group
// entry to its neighbour in the direction of travel from LastIndex (-1: no earlier click; the
// second-group entry is then left current), or back to LastIndex at either end.
int ShownEntryAfterClick(const TToolbarEntries &Shown, int Index, int LastIndex);

// Lays the toolbar out as the shown list says (its update begun and ended by the caller): gaps for
// the marks and separators, commands in order with their group; what is left behind is hidden.
void RebuildToolbar(TToolbarItems &Toolbar, const TToolbarEntries &Shown);

// The default layout of each module's toolbar, by the settings section that keeps its layout
// ("Contacts", "Notes", "ToDos", "Tasks", "Mail", "Trash", "Passwords"); empty for another name.
QString DefaultToolbarLayout(const QString &Section);
// What the module stores after OK: an empty text when the layout is the default.
QString ToolbarLayoutSetting(const QString &Layout, const QString &DefaultLayout);
