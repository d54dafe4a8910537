#pragma once

// The date inserts of the note editor: the quick insert in the default format and the one that
// asks through the date/time dialog. User-interface thread.

class TRichEditFrame;

// ShowDialog: the dialog command; the text goes in at the caret when there is one.
void InsDateTimeExecute(TRichEditFrame &Frame, bool ShowDialog);
void AttachDateInsertCommands(TRichEditFrame &Frame);
