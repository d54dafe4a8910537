#pragma once

// The page tab menu's copy, cut and link commands: a page goes to the clipboard as a one-page
// note with its anchors (pasted back as a page by the paste command) and as its full text; a link
// to the page goes as a link record and as text. User-interface thread.

#include <QString>

class TNote;
class TNoteTab;
class TRichEditFrame;

// The page's address: the note's item address, "/" and the page id; its title: the note's subject
// with the page's name in parentheses.
QString PageLinkTarget(TNote &Note, const TNoteTab &Page);
QString PageLinkTitle(const TNote &Note, const TNoteTab &Page);

// False when nothing was copied (no page, or the note is gone from the database).
bool TabCopyMIClick(TRichEditFrame &Frame);
// Copies the page, then moves it to the trash through the delete command (its question asked,
// Shift ignored); does nothing while the trash is off.
void TabCutMIClick(TRichEditFrame &Frame);
void TabCopyLinkClick(TRichEditFrame &Frame);

// Adds the three commands to the page tab menu.
void AttachPageCopyCommands(TRichEditFrame &Frame);
