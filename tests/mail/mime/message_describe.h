#pragma once

// A message's part tree as comparable text, shared by the round-trip tests.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TIdMessage;
class TIdText;

// Text is compared without its line-end style and trailing line ends: the writer ends lines with
// CR LF, and the line end before a boundary belongs to the boundary.
QByteArray normalized(QByteArray bytes);
QString digestOf(const QByteArray &payload);
// One line per part: index, container index, media type, file name and a digest of the decoded
// payload ("-" for containers). Payloads are compared without line-end style except base64 ones
// when AKeepBase64 (Python's view); the round trip turns unencoded attachments into base64.
QStringList describe(const TIdMessage &msg, bool AKeepBase64 = false);
// The text part the writer puts in the message's own place, or null: a message of one text part
// (not a container) and no body is written as one-part MIME, and that text reads back as the
// message body.
const TIdText *TextWrittenAsTheBody(const TIdMessage &msg);
