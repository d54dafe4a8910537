#pragma once

// The page editor's clipboard and small editing commands: what a copy puts on the clipboard
// (our own stream, RTF, plain text and HTML whose pictures travel inside it as data: URIs, so no
// picture file is ever left behind), the paste routes chosen by what the clipboard holds, the
// linkifying paste shared with the other rich-text editors, the case cycle, the horizontal line
// and the context menu's link and anchor entries. User-interface thread.

#include "ui/richtext/document/html_import.h"

#include <QString>

class QMimeData;
class QPoint;
class QTextCursor;
class TRVDocument;
class TRichEditFrame;

// The MIME type of our own rich-text stream on the clipboard.
QString RVFClipboardFormat();

// The clipboard data of the selection; nullptr without a selection. KeepCheckpoints: the stream
// and RTF keep the anchors of the source (the HTML never has them).
QMimeData *SelectionMimeData(const TRVDocument &Doc, const QTextCursor &Selection, bool KeepCheckpoints);
// HTML of a whole document with every picture and check box as a data: URI picture.
QString HTMLWithEmbeddedPictures(TRVDocument &Doc);
// Removes every anchor of the document (table cells too).
void RemoveCheckpoints(TRVDocument &Doc);

// Copy to the system clipboard; false (clipboard unchanged) without a selection. The first is the
// copy of the other rich-text editors and keeps anchors in the stream and RTF; the page editor's
// own copy leaves them out of every format.
bool CopyRichTextWithHTML(const TRVDocument &Doc, const QTextCursor &Selection);
bool CopyPageViewWithHTML(const TRVDocument &Doc, const QTextCursor &Selection);

enum TPasteRoute { prItemLinks, prBitmap, prHTML, prGeneral };
TPasteRoute ChoosePasteRoute(const QMimeData &Data);
// Pastes Data at the cursor by its route; true when something was inserted.
// ImportPicture: where pictures the pasted HTML names come from (none: they stay out).
bool RichViewEditPaste(TRVDocument &Doc, QTextCursor &Cursor, const QMimeData &Data,
                       const TImportPicture &ImportPicture = {});
// The general paste: through a scratch document whose addresses become links, whose anchors are
// dropped and whose styles lose their protection, inserted as one undo step. PlainText takes only
// the text (in the paragraph style at the cursor).
bool PasteLinkified(TRVDocument &Doc, QTextCursor &Cursor, const QMimeData &Data, bool PlainText);

// Shift+F3 on the selection (or on the word at the caret, the caret staying where it was): all
// lower case becomes capitalised words when whole words are selected, else upper case; all upper
// case becomes lower case; mixed becomes upper case. So whole words cycle lower → Capitalised →
// UPPER → lower. Runs keep their formats; the selection is kept. One undo step.
void ChangeCaseExecute(TRVDocument &Doc, QTextCursor &Cursor);
// A paragraph break at the caret, then a horizontal line as a paragraph of its own; the caret goes
// below the line. One undo step.
void InsHorLineExecute(TRVDocument &Doc, QTextCursor &Cursor);

// Before the context menu opens at Pos (viewport coordinates): shows the link and anchor entries
// that fit the caret and the mouse.
void EditPMPopup(TRichEditFrame &Frame, const QPoint &Pos);
// Binds the commands and clipboard handling to a new frame.
void AttachEditCommands(TRichEditFrame &Frame);
