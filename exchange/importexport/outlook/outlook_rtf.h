#pragma once

// The compressed RTF body a data file keeps for mail, and the text a mail body takes from it. Both
// read outside input: they never read past their input, never throw, and cap what they produce.

#include <QByteArray>
#include <QString>

// The RTF of a compressed body ("LZFu", or stored as is: "MELA"); empty for a damaged, unknown or
// truncated stream (a truncated one gives what it held).
QByteArray DecompressRtf(const QByteArray &Compressed);

struct TRtfBody
{
    QString Text;
    bool Html = false; // the RTF carried an HTML body, given back as the HTML
};
// Plain text of the RTF (paragraphs as CR LF), or the HTML it carries when it was made from HTML.
TRtfBody RtfBodyText(const QByteArray &Rtf);
