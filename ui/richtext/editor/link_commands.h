#pragma once

// The frame's link, check-box and anchor commands and page steps: insert or edit the link at the
// caret (hyperlink dialog), remove it, copy it as a link record, put check boxes before the
// selected paragraphs or take them away; anchors collected before a page is stored and bound to
// the database's ids after it is read, pictures of check boxes made boxes again. Attached to every
// frame when it is made. User-interface thread.

class TRichEditFrame;

void AttachLinkCommands(TRichEditFrame &Frame);

// The commands themselves, for the frame's menus and the tests.
void InsHyperlinkBtnClick(TRichEditFrame &Frame);
void RemoveLinkMIClick(TRichEditFrame &Frame);
void CopyLinkExecute(TRichEditFrame &Frame);
void CheckBoxesExecute(TRichEditFrame &Frame);
void InsAnchorExecute(TRichEditFrame &Frame);
