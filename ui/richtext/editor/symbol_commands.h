#pragma once

// The symbol insert of the note editor: the chosen character goes in at the caret in a text style
// like the caret's with the symbol's font, found in or added to the style sheet once.
// User-interface thread.

class TRichEditFrame;

void InsSymbolExecute(TRichEditFrame &Frame);
void AttachSymbolCommands(TRichEditFrame &Frame);
