#pragma once

// What the page editor makes of its text for the rest of the program: a new event or to-do from
// the selection that links back to the page, a page turned into a note of its own, the list of
// items that link to a clicked anchor, and word and character counts. User-interface thread.

#include <QString>

class QPoint;
class TRichEditFrame;

// The new item's title: a link to the page with the note's title and the page's name.
QString SelectionItemTitleHTML(const QString &PageURL, const QString &NoteTitle, const QString &PageName);
// The selected plain text, whichever direction the selection was made in.
QString SelectedPlainText(TRichEditFrame &Frame);
void CreateEventExecute(TRichEditFrame &Frame);
void CreateToDoExecute(TRichEditFrame &Frame);
// The current page becomes a new note in the note's tree; the page leaves this note unless the note
// or the page is read-only. Answers the new note's id (0: none made).
qint64 ConvertToNoteExecute(TRichEditFrame &Frame);

// Counts of a text: characters other than CR and LF, and those other than blanks, tabs, CR and LF.
void CountTextChars(const QString &Text, int &Chars, int &CharsNoSpaces);

// The anchor whose mark lies within 8 pixels of the viewport point: its checkpoint tag; "" when
// none (anchors inside table cells give none).
QString AnchorTagAt(TRichEditFrame &Frame, const QPoint &ViewportPoint);
// The list of the items that link to the anchor, under the click; true when it opened.
bool ShowAnchorBacklinks(TRichEditFrame &Frame, const QPoint &ViewportPoint);

// Copies the link of the anchor on the item at Position (the one under the context menu) as a link
// record and as text, after the page was stored so that the anchor has its id. False when the
// item carries no anchor.
bool AnchorMIClick(TRichEditFrame &Frame, int Position);

// Binds CreateEvent, CreateToDo and ConvertToNote and the anchor clicks to the frame.
void AttachTextItemCommands(TRichEditFrame &Frame);
