#pragma once

// Item links inside the RTF of note pages. The RTF is handled as single-byte text: a hyperlink is a
// field "{\field{\*\fldinst HYPERLINK "target"}{\fldrslt \plain ...visible text...}}". In memory
// a link to an item holds its full item URL as the target; in the database it holds the decimal id
// of one of the page's text links, so that a renamed or moved database keeps its links.
//
// Non-ASCII characters of a target are written as the stored files have them: characters below 256
// as one Windows-1252 byte, every other UTF-16 code unit as "\u" and its decimal code with no
// fallback character. Targets that are not item URLs (web addresses, files) are never touched.
//
// Plain functions, reentrant.

#include <QByteArray>
#include <QString>

#include <functional>

// "{\field{\*\fldinst HYPERLINK " and the opening double quote.
inline constexpr char RTFHyperlinkStart[] = "{\\field{\\*\\fldinst HYPERLINK \"";
// The end of the field instruction and the start of the visible text.
inline constexpr char RTFHyperlinkResultStart[] = "\"}{\\fldrslt \\plain ";

// Turns the target of every item hyperlink (a target beginning with "qrvl://") into the id that
// AddLink gives for its decoded text ("%20" as a space, "\u" escapes decoded, doubled backslashes
// undone). Returns whether anything was replaced; RTF is left untouched otherwise.
bool RTFURLsToLinkIDs(QByteArray &RTF, const std::function<qint64(const QString &Link)> &AddLink);
// The reverse: every hyperlink target that is a link id known to GetLink (a non-empty text) gets
// that text back, its backslashes escaped by EscapeRTFLinkBackslashes, encoded by
// EncodeRTFLinkText. Other targets stay.
bool RTFLinkIDsToURLs(QByteArray &RTF, const std::function<QString(qint64 idLink)> &GetLink);

// The decoding of one target of a field instruction (steps "%20", "\u", backslashes).
QString DecodeRTFLinkTarget(const QByteArray &Target);
// The backslashes of an item link as DecodeRTFLinkTarget undoes them: doubled, or four each when
// the link holds two in a row (a network path), since four in a row are read as one.
QString EscapeRTFLinkBackslashes(const QString &Link);
// Characters below 256 as Windows-1252 bytes, others, the braces and the "%" of a "%20" as "\u" +
// decimal code, with no fallback except before a blank or a digit, which would otherwise be read as
// part of the escape.
QByteArray EncodeRTFLinkText(const QString &Text);
// Visible text as the page editor writes it: "\", "{" and "}" escaped with a backslash, ASCII as
// is, other Windows-1252 characters as "\'hh", everything else as "\uN?".
QByteArray EncodeRTFText(const QString &Text);
// The same, appended to Out (writers of large pages avoid one buffer per run).
void EncodeRTFTextTo(QByteArray &Out, QStringView Text);

// The visible texts of hyperlinks to Link (an anchor URL) that read OrigName become NewName; texts
// the user wrote differently stay. Returns whether anything changed.
bool ReplaceAnchorLinkTextsRTF(QByteArray &RTF, const QString &Link, const QString &OrigName,
                               const QString &NewName);
// The same in tag-text HTML: link texts of <a href="Link..."> that equal OrigName once line breaks
// (CR LF) are removed.
bool ReplaceAnchorLinkTextsHTML(QString &HTML, const QString &Link, const QString &OrigName,
                                const QString &NewName);
