#pragma once

// The table properties command of the note editor (context menu and table menu): shown only while
// the caret is in a table of a writable page; its answer changes the table as one undo step.

class TRichEditFrame;

void TablePropertMIClick(TRichEditFrame &Frame);
// Adds the command to the editor's context menu and the table button's menu.
void AttachTablePropsCommand(TRichEditFrame &Frame);
