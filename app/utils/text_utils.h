#pragma once

// Small text routines used all over the program: language and country names of dictionary codes,
// hex pairs, delimited lists, shortening texts for display, history lists and command texts.
// Positions given to and returned by the Extract… routines count from 1, as the stored formats
// that are parsed with them were written that way. All routines are reentrant.

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct TCodeName
{
    const char *Code;
    const char *Name;
};

// Two-letter ISO 639-1 codes (lower case) with English language names, in code order.
extern const TCodeName LanguageNames[];
extern const int LanguageNameCount;
// Two-letter ISO 3166-1 codes (upper case) with English country names, ordered by name.
extern const TCodeName CountryNames[];
extern const int CountryNameCount;

// Codes are matched exactly; an unknown code gives "Unknown" / "UNKNOWN".
QString LanguageNameOfCode(const QString &code);
QString CountryNameOfCode(const QString &code);
// "de" gives the German language name, "de_CH" adds " (Switzerland)"; codes of 6 or more
// characters are already readable names and come back unchanged.
QString DictionaryDisplayName(const QString &code);
// The language part of the web pages' addresses for the active language ("de", "fr" …), empty
// for languages that have no own pages.
QString SiteLanguageCode();

// Control characters (below 32) become blanks. HasControlChars tells beforehand whether that
// changes anything.
bool HasControlChars(QStringView text);
QString ReplaceControlChars(const QString &text);

int HexDigitValue(char c);
// Pairs of hex digits, most significant first; an unpaired last digit is ignored and the result
// wraps like the 32-bit integer it is stored in.
qint32 HexPairsToInt(const QByteArray &text);
QByteArray HexPairsToBytes(const QByteArray &text);

// The text from pos up to the delimiter; pos moves one past the delimiter (or past the end).
QString ExtractDelimited(const QString &text, int &pos, QChar delimiter);
QString ExtractDelimitedText(const QString &text, int &pos, const QString &delimiter);

// Leading empty lines vanish without separators.
QString JoinStrings(const QStringList &list, const QString &separator);
// Clears the list and adds every trimmed, non-empty part.
void SplitCommaList(QStringList &list, const QString &text);
void SplitDelimitedList(QStringList &list, const QString &text, const QString &delimiter);

// Trimmed; when longer than maxLength, the first maxLength - 3 characters without trailing
// blanks followed by "...".
QString EllipsizeText(const QString &text, int maxLength);
// The text before the count-th line-break character; CR and LF each count as one break.
QString LeadingLines(const QString &text, int count);

// The size a text takes when drawn; the widget layer passes its font metrics.
using TextExtentFn = std::function<QSize(const QString &)>;
// The text shortened (and with multiLine wrapped at blanks, tabs and line breaks into lines joined
// by CR LF) so that it fits rect; text that does not fit ends with "...".
QString FitTextToRect(const TextExtentFn &extent, const QString &text, const QRect &rect, bool multiLine);

// Moves the text to the top of a most-recently-used list (matching ignores case). The caller
// limits the list's length.
void PushHistoryItem(QStringList &list, const QString &text);

// A command text "program.ext arguments": the arguments, and the program without them. Only a
// three-letter extension followed by a blank marks where the program name ends.
QString ExtractCommandParams(const QString &command);
QString FileNameWithoutParams(const QString &command);

// Stored texts of "Key=value" lines (saved views and the like): takes the value of the first line
// that names Key (without regard to case or blanks around the key) out of Lines; false when no line
// names it. The Int form reads the value as a whole number; none when absent or not a number.
bool TakeKeyLine(QStringList &Lines, QLatin1String Key, QString &Value);
std::optional<int> TakeKeyLineInt(QStringList &Lines, QLatin1String Key);
