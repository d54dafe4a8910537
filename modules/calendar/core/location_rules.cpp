/*
 * Decides what the location field lists and how large the list is, as plain functions that hold no
 * state. Typing first gives a placeholder list; when a result arrives, LocationResultApplies
 * screens it and LocationSuggestionEntries merges the query, the parked history and the
 * suggestions. SavedLocationsText and SavedLocationsEntries are a pair and must agree on the line
 * break and on the blank text for an empty history.
 */
#include "modules/calendar/core/location_rules.h"

#include <algorithm>

namespace CalendarView {

namespace {

constexpr int locationRoomEntries = 6;

QChar locationAsciiLower(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + 32) : c;
}

// An empty prefix matches every text. The length test comes first because the loop indexes Text by
// the prefix's positions.
bool locationStartsWithAscii(const QString &Text, const QString &Prefix)
{
    if (Prefix.size() > Text.size())
        return false;
    for (qsizetype i = 0; i < Prefix.size(); ++i)
        if (locationAsciiLower(Text.at(i)) != locationAsciiLower(Prefix.at(i)))
            return false;
    return true;
}

} // namespace

QString SavedLocationsText(const QStringList &Entries)
{
    return Entries.isEmpty() ? QStringLiteral(" ") : Entries.join(QLatin1Char('\n'));
}

QStringList SavedLocationsEntries(const QString &Saved)
{
    // Splitting a blank text would yield one blank entry instead of an empty history.
    if (Saved.trimmed().isEmpty())
        return {};
    return Saved.split(QLatin1Char('\n'));
}

TLocationTyping LocationTypingStep(const QString &Text, bool SuggestionMode, bool IsEntry)
{
    // Must precede the blank test below, which an empty text would also meet, leaving the
    // suggestion list open.
    if (SuggestionMode && Text.isEmpty())
        return TLocationTyping::CloseList;
    if (Text.trimmed().isEmpty() || IsEntry)
        return TLocationTyping::Nothing;
    return TLocationTyping::Suggest;
}

QStringList LocationTypingEntries(const QString &Text)
{
    QStringList entries{Text};
    for (int i = 0; i < locationRoomEntries; ++i)
        entries << QString();
    return entries;
}

bool LocationResultApplies(const QString &Query, const QString &Text, bool SuggestionMode)
{
    return SuggestionMode && !Text.isEmpty() && Text == Query;
}

QStringList LocationHistoryMatches(const QStringList &History, const QString &Query)
{
    QStringList kept;
    for (const QString &entry : History)
        if (locationStartsWithAscii(entry, Query))
            kept << entry.trimmed();
    return kept;
}

// With query "Par", history "Paris", "Rome" and suggestion "Parma" the entries are "Par", "Paris",
// "Parma". The final trim drops the line break left when there are no suggestions, which would
// otherwise add an empty entry.
TLocationSuggestionList LocationSuggestionEntries(const QString &Query, const QString &SavedHistory,
                                                  const QString &Suggestions)
{
    const QStringList kept = LocationHistoryMatches(SavedLocationsEntries(SavedHistory), Query);
    QString text = Query + QLatin1Char('\n');
    if (!kept.isEmpty())
        text += kept.join(QLatin1Char('\n')) + QLatin1Char('\n');
    text += Suggestions;
    TLocationSuggestionList result;
    result.Entries = text.trimmed().split(QLatin1Char('\n'));
    result.Attribution = !Suggestions.trimmed().isEmpty();
    return result;
}

QStringList LocationHistoryListEntries(const QStringList &History, const QString &Text,
                                       const QString &EditEntry, bool &TextInserted)
{
    QStringList entries = History;
    // The comparison is exact, so a text differing from an entry only in case or outer spaces is
    // still put in front.
    TextInserted = !Text.trimmed().isEmpty() && !History.contains(Text);
    if (TextInserted)
        entries.prepend(Text);
    entries << EditEntry;
    return entries;
}

int LocationListWidth(int FieldWidth, bool SuggestionMode)
{
    return SuggestionMode ? 2 * FieldWidth : FieldWidth;
}

bool LocationEntryHasBand(int Index, int Count, bool SuggestionMode, bool HasText)
{
    return SuggestionMode && HasText && Index == Count - 1;
}

// Text height 16 and band height 14 give 20 for an ordinary entry and 34 for the last one with the
// band.
int LocationEntryHeight(int TextHeight, int Index, int Count, bool SuggestionMode, bool HasText,
                        int BandHeight)
{
    const int line = TextHeight + 2 + 2;
    return LocationEntryHasBand(Index, Count, SuggestionMode, HasText) ? line + BandHeight : line;
}

} // namespace CalendarView
