#pragma once

// Notes with their loaded pages out to one file: HTML (pictures as "Img..." files beside it),
// RTF, or plain text (UTF-8 with a BOM, which the text import reads back), by the extension.
//
// User-interface thread; the caller has opened the progress window.

#include <QString>

class TNoteList;

// Notes: the notes to export in order, each with the pages to export loaded. WithHeaders adds the
// contents (links to the anchors "Note<n>"), a title and information line per note and a title
// line per page ("<|>Name:" when the lower-cased file name holds ".rtf"). Returns the number of
// notes, or -1 when cancelled (nothing written). A file that cannot be written raises.
int ExportNotesToFile(TNoteList &Notes, const QString &FileName, bool WithHeaders);
