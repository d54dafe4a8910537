#pragma once

// The printed form of a message: one HTML document with a header block (From, To, Cc and Bcc
// when the message has them, the date, the subject), the body as the preview prepares it and the
// list of the attached files. The mail view prints it and the PDF export lays it out. Nothing of
// the message runs when the document is shown: its scripts are gone, and its remote pictures
// keep the blocking prefix unless the message may load them. User-interface thread only.

#include <QString>

class TDB;
class TMessage;

// The document; empty when the message's body is not local. With BlockImages every remote picture
// carries the blocking prefix. A plain-text body prints its lines separated by line breaks.
// Subject, addresses and file names are escaped.
QString BuildMessagePrintDocument(TMessage &Message, bool BlockImages);

// Whether a print of the message keeps its remote pictures away, as its preview would: always
// while offline; drafts and templates are the user's own; others unless the sender or the
// message is allowed.
bool PrintBlocksImages(TDB *DB, TMessage &Message);

// The printed form with the blocking the message's preview has, on the database of the message's
// list (none: blocked): the PDF export's renderer.
QString MessagePrintDocument(TMessage &Message);
