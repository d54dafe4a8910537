#pragma once

// Readable descriptions of parsed tag text, shared by the tests and the fuzz target.

#include <QString>

#include <iosfwd>
#include <string>

class TTagsList;

// One word per character of the first line: the character ("_" for a blank, "\r" and "\n"
// spelt out), then ":" and its formats: B I U S, "c" + RGB of a text colour other than 0,
// "g" + RGB of a background, "@" + link, "#" + ListItemID.
QString describeFormats(const TTagsList &list);

// Parses `text`, writes it back and parses that again. Empty when the plain text and every format
// the markup carries survived and writing again gives the same text; else what differs.
QString roundTripDifference(const QString &text);

// Lets failing comparisons show texts instead of bytes.
void PrintTo(const QString &text, std::ostream *out);

// A text for the message of a failed check.
inline std::string show(const QString &text)
{
    return text.toStdString();
}
