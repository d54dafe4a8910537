#pragma once

// The paste and link commands of an HTML body in edit mode, shared by the composer and the small
// HTML editor. Pictures never enter a body by a file address: each is read at once into a "cid:"
// part of the attachment list, which the editor shows through its "cid:" resolver and the message
// carries. UI thread only.

#include <QStringList>

class TAttachmentsFrame;
class TWebBrowser;

// Pastes the clipboard at the selection: local files (pictures inline as parts of Frame's list,
// other files attached to Frame), a bitmap without text as a JPEG part named by 16 hexadecimal
// digits, HTML as its fragment, anything else by the engine's own paste. Without Frame, files are
// left out and a bitmap takes the engine's paste.
void PasteIntoHTMLEditor(TWebBrowser &Editor, TAttachmentsFrame *Frame);

// Reads each picture file (by its extension) into a new "cid:" part of Frame's list and inserts it
// at the caret, 96 % wide when it is as wide as the editor. The files it left out: those without a
// picture extension, and pictures it could not read or that are too large to go inline.
QStringList InsertPictureFilesIntoHTMLEditor(TWebBrowser &Editor, TAttachmentsFrame &Frame,
                                             const QStringList &Files);

// The link dialog for the selection: a new link over the selected text (one undo step), the text
// and address of the link at the caret to change, or, with an empty address, the link removed and
// its text kept. The dialog opens once the editor answered; the change follows an OK.
void EditHyperlinkInHTMLEditor(TWebBrowser &Editor);
