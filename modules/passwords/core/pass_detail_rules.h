#pragma once

// What the entry's details pane decides without widgets: which fields get a row, what editor and
// buttons a row carries, and when the fields page splits into two columns. QtCore only.

#include <QList>
#include <QString>

namespace Passwords {

// One field definition of the entry list with the focused entry's plain value.
struct TDetailFieldValue
{
    qint32 Field = 0;
    bool Enabled = true;
    bool Masked = false;
    QString Value;
};

// The fields that get a row, in the definitions' order: enabled, with a value that is not blank,
// never the second password nor the notes (the notes have their own editor).
QList<qint32> DetailRowFields(const QList<TDetailFieldValue> &Fields);

// A lone row is the title the header already shows, so the rows panel needs two.
inline bool DetailRowsShown(int RowCount)
{
    return RowCount >= 2;
}

// The password and every masked field are edited as a plain line that hides its text; the others
// as tag text with links.
inline bool DetailRowIsSecret(qint32 Field, bool Masked)
{
    return Masked || Field == 803;
}

// The buttons right of a row's editor.
enum TDetailButton : unsigned { dbNone = 0, dbCopy = 1, dbMask = 2, dbGenerate = 4 };
unsigned DetailRowButtons(qint32 Field, bool ReadOnly);

// A pane wider than this (at 96 dpi) shows its panels in two columns.
inline constexpr int DetailTwoColumnWidth = 800;
inline bool DetailTwoColumns(int ScaledWidth, int ScaledLimit)
{
    return ScaledWidth > ScaledLimit;
}

// The row height: the default, or two and a half lines of the user's font size when taller.
int DetailRowHeight(int ScaledDefault, int FontSize);

// The width of the captions of the pane's field rows, one for all rows so that the values line up:
// the widest caption's text (TextWidths), never below Minimum nor above Maximum; a caption wider
// than that wraps over more lines and its row grows with it, so that every caption shows whole.
int DetailCaptionWidth(const QList<int> &TextWidths, int Minimum, int Maximum);

// The notes editor's height on the fields page: its whole content plus the frame around the text
// (Chrome) and two pixels, so that the page scrolls rather than the editor; never below MinHeight,
// so that a short note still offers room to type.
int DetailNotesHeight(int ContentHeight, int Chrome, int MinHeight);

// The header's tag buttons: each as wide as its text (TextWidths) plus Padding; when the strip,
// with Fixed for its other buttons and gaps, is wider than Room, every text's share shrinks by the
// one ratio that makes it fit, so that the add button stays in sight.
QList<int> DetailTagWidths(const QList<int> &TextWidths, int Padding, int Fixed, int Room);

// The pane's own pages; a page that cannot be filled gives way to the fields page.
enum TDetailPage { dpFields, dpAttachments, dpReferences };
TDetailPage DetailPageShown(TDetailPage Asked, bool AttachmentsPage, bool References);

// The last build of the pane's rows: the entry (0: none yet) and the tick it ran at (ms).
struct TDetailBuild
{
    qint64 Entry = 0;
    qint64 Tick = 0;
};
// A build of the same entry less than DetailRebuildPause ms after the last one is left out while
// the focus is not in the search box (whose typing changes the highlights) — unless it is Forced
// because what the rows show has changed.
inline constexpr qint64 DetailRebuildPause = 2000;
bool DetailBuildSkipped(const TDetailBuild &Last, qint64 Entry, qint64 Now, bool Forced, bool SearchFocused);

} // namespace Passwords
