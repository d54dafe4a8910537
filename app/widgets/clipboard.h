#pragma once

// All clipboard traffic of the program: plain text, the program's own item-stream formats and the
// HTML that browsers and word processors offer. The program's formats travel as MIME types
// "application/x-qrvl-…" carrying the same bytes as the item streams. UI thread only.

#include <QByteArray>
#include <QString>
#include <QStringList>

// MIME types of the program's formats, set by RegisterClipboardFormats.
extern QString ToDoClipboardFormat;
extern QString TaskClipboardFormat;
extern QString NoteClipboardFormat;
extern QString ContactClipboardFormat;
extern QString MessageClipboardFormat;
extern QString PassEntryClipboardFormat;
extern QString LinkClipboardFormat;
extern QString HTMLClipboardFormat; // "text/html"
// Rich text: "text/rtf" is what other programs offer and read; the same bytes also travel under
// the program's own name ("application/x-qrvl-richtextformat"), and the rich-text editor reads
// either.
extern QString RTFClipboardFormat;
extern QString RTFClipboardQRVLFormat;

void RegisterClipboardFormats();
// The rich-text formats in the order a paste looks for them.
QStringList RTFClipboardFormats();
// The MIME type of one of the program's format names ("QRVL ToDo" → "application/x-qrvl-todo").
QString ClipboardFormatMimeType(const QString &formatName);

bool ClearClipboardContent();
// emptyFirst false keeps what an earlier put of the same copy placed, so that all formats of
// one copy stand together.
bool PutStreamOnClipboard(const QByteArray &stream, const QString &format, bool emptyFirst);
bool PutTextOnClipboard(const QString &text, bool emptyFirst);
QString GetClipboardText();
// Appends the data of the format; false when the clipboard does not hold it.
bool GetClipboardStream(QByteArray &stream, const QString &format);
QString GetClipboardHTMLFragment();

// The cleaned-up fragment of clipboard HTML data, with or without the "StartFragment"/"EndFragment"
// header of the exchange format. Offsets outside the data are ignored (the data comes from other
// programs and cannot be trusted).
QString HTMLFragmentFromClipboardData(const QByteArray &data);
