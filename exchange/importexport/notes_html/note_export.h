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

class TAttachment;
class TAttachmentList;
class TDB;

// Collects the pictures of an HTML mail body as inline attachments: each picture becomes a new
// attachment whose CID "cid:<id>" is also the picture's location in the HTML.
class TImageExport
{
public:
    explicit TImageExport(TAttachmentList &Attachments) : m_attachments(Attachments) {}
    // Answers the picture's location in the HTML.
    QString SaveImage(const QByteArray &Data, const QByteArray &Format);

private:
    TAttachmentList &m_attachments;
};

// The notes NoteIDs (a comma list; absent ones skipped) as a mail body, HTML or plain text, with
// their pictures and file attachments added to Attachments. PageIDs: empty for every page, else a
// comma list of the page ids to include (whole ids, not substrings). SeparateNotes puts a line
// between notes.
QString NotesToMailBody(TDB *DB, const QString &NoteIDs, const QString &PageIDs, bool AsHTML,
                        TAttachmentList &Attachments, bool SeparateNotes);
