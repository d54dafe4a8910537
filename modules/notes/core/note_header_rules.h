#pragma once

// What the notes window's frame around the focused note shows, as plain values: the header's tag
// strip (its chips, the add button, shrinking when the title leaves too little room), the path bar
// of the note's ancestors (and how far it scrolls), the tab buttons, the history buttons' hints,
// the search result label, the customized-view bar and the main window's status bar panels.
// Pixels at 96 dpi. Text widths come from the caller (TTextWidth) so that nothing here needs a
// font. QtCore only; the language texts are read from the active language.

#include "app/core/datetime.h"
#include "app/utils/tag_strip_rules.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace Notes {

// The width a text takes in the font of the control that shows it.
using TTextWidth = std::function<int(const QString &Text)>;

// ---- the tag strip

struct TTagStripInput
{
    bool HasNote = false;  // a note is focused
    bool ReadOnly = false; // the focused note cannot be changed
    QString Tags;          // the note's comma list of tags
    bool SortTags = false; // [Tags] "Sort"
    int HeaderWidth = 0;   // the header panel's client width
    int TitleWidth = 0;    // the title's laid-out width in the header
    int AddButtonHeight = 0;
};
// The strip itself is the shared one; these names keep the notes code as it reads.
using TTagChip = TTagStripChip;
using ::tagRemoveButtonWidth;
using ::TagStripTags;
using ::TTagStripLayout;
// The strip at the header's right edge, leaving the title its width (at least 100 px for the strip).
// Shorten: the chip caption of a tag (the program's short tag name).
TTagStripLayout TagStripLayout(const TTagStripInput &Input, const TTextWidth &CaptionWidth,
                               const std::function<QString(const QString &Tag)> &Shorten);

// ---- the path bar

struct TPathNote
{
    qint64 ID = 0;
    qint64 ParentID = 0; // 0 or below: a top-level note
    QString Subject;
};
// The note and its ancestors, root first. Lookup gives a loaded note by id; an ancestor that is
// not loaded ends the chain there, as does a cycle in broken data.
std::vector<TPathNote> NotePathChain(qint64 NoteID,
                                     const std::function<std::optional<TPathNote>(qint64 ID)> &Lookup);
// The caption a new note's first text line gives: the first line, trimmed, at most 30 characters
// ending in "...".
QString NoteFirstLineCaption(const QString &PlainText);

struct TPathBarInput
{
    bool Navigation = true;       // [Notes] "Navigation"
    std::vector<TPathNote> Chain; // root first, the focused note last; empty: no focused note
    qint64 EditorNoteID = 0;      // the note the editor shows
    QString EditorFirstLine;      // its first text line's caption (NoteFirstLineCaption)
    int BarHeight = 0;            // the path box's client height
    int PanelWidth = 0;           // the path panel's client width
    int ScrollButtonsWidth = 0;   // both scroll buttons together
};
struct TPathButton
{
    qint64 NoteID = 0;      // 0 for a separator
    bool Separator = false; // the arrow between two notes
    QString Caption;
    QRect Geometry; // in the path box, before scrolling
    bool operator==(const TPathButton &) const = default;
};
struct TPathBarLayout
{
    std::vector<TPathButton> Buttons;
    int ScrollX = 0; // how far the box is scrolled left
    bool ScrollButtonsShown = false;
    bool LeftEnabled = false;
    bool RightEnabled = false;
    bool operator==(const TPathBarLayout &) const = default;
};
inline constexpr int pathSeparatorWidth = 16;
// The room a path button gives its caption beyond the text itself.
inline constexpr int pathButtonRoom = 8;
TPathBarLayout PathBarLayout(const TPathBarInput &Input, const TTextWidth &CaptionWidth);

// The scroll buttons step the path box by whole buttons. ViewWidth: the box's visible width, which
// runs under the right scroll button.
struct TPathScrollState
{
    int ScrollX = 0;
    bool LeftEnabled = false;
    bool RightEnabled = false;
    bool operator==(const TPathScrollState &) const = default;
};
// Brings in the nearest separator (or the first note) cut off at the left, its left edge at the
// box's left edge.
TPathScrollState PathBarScrollLeft(const std::vector<TPathButton> &Buttons, const TPathScrollState &Current);
// Brings in the first note cut off at the right, its right edge at the box's right edge; the last
// note also clears the right scroll button.
TPathScrollState PathBarScrollRight(const std::vector<TPathButton> &Buttons, const TPathScrollState &Current,
                                    int ViewWidth, int RightButtonWidth);

// ---- tab buttons

struct TTabButtonState
{
    int Width = 0;
    bool Pressed = false;
    bool Visible = true;
    bool operator==(const TTabButtonState &) const = default;
};
// ShownAsTab: the button's sheet is shown as a tab (only the attachments sheet can be hidden).
TTabButtonState TabButtonState(const QString &Caption, bool Active, bool ShownAsTab,
                               const TTextWidth &CaptionWidth);

// ---- history buttons

struct THistoryEntryFacts
{
    bool Loaded = false;        // the entry's note is in the window's note list
    bool HiddenPrivate = false; // a private note while private notes are hidden
    QString Subject;
};
struct TNavButtonsState
{
    QString BackHint;
    QString ForwardHint;
    bool BackEnabled = false;
    bool ForwardEnabled = false;
    bool DropEnabled = false;
    bool operator==(const TNavButtonsState &) const = default;
};
// History: note ids, oldest first; Index the current entry. Facts is asked per entry id.
TNavButtonsState NavButtonsState(const QStringList &History, int Index,
                                 const std::function<THistoryEntryFacts(const QString &ID)> &Facts);

// ---- search result label

struct TFindLabelState
{
    bool Visible = false;
    QString Text;
    bool NothingFound = false; // red, else green
    bool operator==(const TFindLabelState &) const = default;
};
// Loading: the tree is being rebuilt; ShowsNote: it holds a note row.
TFindLabelState FindLabelState(const QString &SearchText, bool Loading, bool ShowsNote,
                               int DisplayedNoteCount);
// The search box's text turns red when a search shows no note.
bool SearchBoxRed(const QString &SearchText, int DisplayedNoteCount);
// The search box's grey prompt: "Search" and the chosen field's menu caption without its "&",
// then "  <shortcut>" when the search command has one.
QString SearchBoxPrompt(const QString &FieldCaption, const QString &Shortcut);
// The add button: its caption, 48 px and one picture.
int AddButtonWidth(const QString &Caption, int ImageWidth, const TTextWidth &CaptionWidth);

// ---- customized-view bar

struct TCustomizedBarState
{
    bool Visible = false;
    QString Label; // rich text: a link "private" while private notes are hidden
    bool operator==(const TCustomizedBarState &) const = default;
};
TCustomizedBarState CustomizedBarState(bool ClosedByUser, bool ViewIsCustomized, bool PrivateHidden);

// ---- status bar panels

struct TStatusCountsInput
{
    bool ItemsInViewShow = true;    // [Statusbar] "ItemsInViewShow"
    bool SelectedInViewShow = true; // [Statusbar] "SelectedInViewShow"
    int DisplayedNoteCount = 0;
    int SearchParentCount = 0; // notes shown only as parents of search hits
    int SelectedCount = 0;
};
// The item panel's text, trimmed.
QString NotesStatusText(const TStatusCountsInput &Input);

struct TZoomPanelState
{
    bool Visible = false;
    bool SliderVisible = false;
    bool PercentVisible = false;
    int Width = 0;
    bool operator==(const TZoomPanelState &) const = default;
};
// [Statusbar] "ZoomSliderShow" and "ZoomShow".
TZoomPanelState ZoomPanelState(bool ZoomSliderShow, bool ZoomShow);

struct TStatusPanelText
{
    QString Text;
    int Width = 0;
    bool operator==(const TStatusPanelText &) const = default;
};
// The word count panel ([Statusbar] "WordCountShow"): text + 20 px, or empty and 0.
TStatusPanelText WordCountPanel(bool WordCountShow, int Words, int SelectedWords,
                                const TTextWidth &TextWidth);

struct TNoteDatesInput
{
    bool CreModDateShow = true; // [Statusbar] "CreModDateShow"
    bool HasNote = false;
    int StatusMode = 0; // [Notes] "StatusMode": 0 changed, 1 created, else both
    TDateTime Created = 0;
    TDateTime LastChanged = 0;
};
// The dates panel: text + 18 px, or empty and 0.
TStatusPanelText NoteDatesPanel(const TNoteDatesInput &Input, const TTextWidth &TextWidth);
// A date-time as the status bar writes it: the short date, and the time unless it is midnight.
QString StatusDateTimeText(TDateTime Value);

} // namespace Notes
