#pragma once

// What the rich-text editor frame decides, without widgets: how a page's stored formatted text is
// read, when a handed note is taken anew, when a note needs storing, the title a new note takes
// from its first line, which page-tab commands are offered, the state of the frame's controls, the
// drop indicator of a tab drag and the page numbering after a move. Plain functions over plain
// values, tested as tables.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class TRVStyle;

// How the stored formatted text of a page is read.
enum TPageContentKind {
    pckPlainText, // 0 or 1 byte: the page is built from its plain text
    pckRTF,       // starts with "{\rtf1", even when the rest is damaged
    pckNative,    // anything else: the native stream (ours, or one made by the old program)
};
TPageContentKind PageContentKind(const QByteArray &FormatedText);

// A change time counts as later only when it lies more than one millisecond after the other.
bool ChangedLaterThan(TDateTime Newer, TDateTime Older);

struct TShownNote
{
    bool Shown = false;
    qint64 ID = 0;
    TDateTime LastChanged = 0;
};
// Whether LoadNote takes the handed note anew (HandedIn false: no note handed in).
bool MustTakeNote(const TShownNote &Current, bool HandedIn, qint64 HandedID, TDateTime HandedChanged,
                  bool ForceReload, int GoToAnchorID);

struct TSaveNoteState
{
    bool NoteShown = false;
    bool NoteModified = false;
    int PageCount = 0;
    bool EditorModified = false;
    int TabIndex = -1;
    bool SearchEmpty = true;
    qint64 NoteSelectedTab = 0;
    qint64 SelectedPageID = 0;
};
// SaveNote does nothing unless this holds.
bool SaveNoteNeeded(const TSaveNoteState &State);
// The page to remember as the note's selected page, 0 when SaveNote keeps the old one.
qint64 SelectedTabToStore(const TSaveNoteState &State);

// The title a note called by the new-note text takes from its page: the first line, trimmed; when
// longer than 30 characters its first 27 without trailing blanks and "...". Empty for an empty line.
QString NoteTitleFromText(const QString &Text);

// Every text style larger than 200 points takes the size of style 0, and no style stays protected.
void NormalizeLoadedStyles(TRVStyle &Style);

// The page-tab context menu.
struct TTabMenuState
{
    bool RenameEnabled = false;
    bool ColorEnabled = false;
    bool DeleteEnabled = false;
    bool CutEnabled = false;
    bool PasteEnabled = false;
    bool StatusVisible = false;
    bool StatusEnabled = false;
    bool ReadOnlyEnabled = false;
    bool ReadOnlyChecked = false;
};
struct TTabMenuInput
{
    bool HasPage = false;
    bool PageReadOnly = false;
    // The page is read-only through the access rights of a shared database (or is history).
    bool NetworkReadOnly = false;
    bool StatusReadOnly = false;
    int PageCount = 0;
    bool ClipboardHasNotes = false;
    bool EditorCanPaste = false;
};
TTabMenuState TabMenuState(const TTabMenuInput &In);

// UpdateControlState.
struct TControlInput
{
    bool NoteShown = false;
    bool HasPage = false;
    bool PageReadOnly = false;
    bool ReadOnlyOverride = false; // the program-wide switch that allows editing read-only pages
    bool NetworkReadOnly = false;
    bool NoteReadOnly = false;
    // The page's formatted text could not be read (made by the old program): shown from its plain
    // text and never written back.
    bool ContentUnreadable = false;
};
struct TControlState
{
    bool FrameEnabled = false;
    bool Locked = true;
    bool EditorReadOnly = false;
    bool AddButton = false;
    bool ScaleEnabled = false;
};
TControlState ControlState(const TControlInput &In);

// A drag of a page tab over the strip. Target: the tab under the pointer (-1 none).
struct TTabDragOver
{
    bool Accept = false;
    int IndicatorPos = -1;
};
TTabDragOver TabDragOverState(bool FromThisStrip, int Target, int Selected, int TabCount, bool Ctrl,
                              bool Leaving);

// The Index values of the pages after the selected page moved to NewIndex: Indexes are the pages'
// Index values in their new list order; pages from NewIndex on are numbered from the Index of the
// page before NewIndex (0 at the front) plus one.
QList<int> RenumberedPageIndexes(const QList<int> &Indexes, int NewIndex);

// The page colour shown: the page's unless clNone, else the default unless clNone, else clNone,
// which stands for the window colour.
int PageColorShown(int PageColor, int DefaultColor);

// The words a search highlights and filters pages by: the query's terms (AND, OR and NOT
// written out or not), upper-cased, a quoted phrase as one word; no empty word.
QStringList SearchWordsFromQuery(const QString &Query);
