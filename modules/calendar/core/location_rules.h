#pragma once

// The event editor's location field without widgets: the entries it lists while the user types,
// after place suggestions arrived and when the history list opens, the entry heights and the
// list width. The field keeps a history of locations; while suggestions are shown the history is
// parked as text (one entry a line, a single space for an empty history).

#include <QString>
#include <QStringList>

namespace CalendarView {

// The parked history: its entries a line each, " " when there are none (so that parked and empty
// differ from not parked).
QString SavedLocationsText(const QStringList &Entries);
QStringList SavedLocationsEntries(const QString &Saved);

// What typing into the field does. Text: the new text; SuggestionMode: suggestions are shown;
// IsEntry: the text is one of the listed entries (a choice from the list).
enum class TLocationTyping {
    Nothing,   // blanks, or a choice from the list
    CloseList, // the text was emptied while suggestions were shown
    Suggest,   // list the text with room for suggestions and ask for them after a pause
};
TLocationTyping LocationTypingStep(const QString &Text, bool SuggestionMode, bool IsEntry);

// The entries while the request is under way: the text, then six empty ones keeping the list tall.
QStringList LocationTypingEntries(const QString &Text);

// Whether a result for Query still applies: the text is unchanged, not empty, and suggestions are
// still shown (a late result after the list closed must not replace the history).
bool LocationResultApplies(const QString &Query, const QString &Text, bool SuggestionMode);

// The history entries (trimmed) that begin with Query, ignoring the case of ASCII letters only.
QStringList LocationHistoryMatches(const QStringList &History, const QString &Query);

// The entries of a result: the query, the matching history entries, then the suggestions (one a
// line); Attribution marks that the service did answer, so the last entry carries its credit.
struct TLocationSuggestionList
{
    QStringList Entries;
    bool Attribution = false;
    bool operator==(const TLocationSuggestionList &) const = default;
};
TLocationSuggestionList LocationSuggestionEntries(const QString &Query, const QString &SavedHistory,
                                                  const QString &Suggestions);

// The history list as it opens: the typed text first when it is not blank and not an entry
// (TextInserted tells), then the history, then the entry opening the history editor.
QStringList LocationHistoryListEntries(const QStringList &History, const QString &Text,
                                       const QString &EditEntry, bool &TextInserted);

// The list is twice the field's width while it shows suggestions, else as wide as the field.
int LocationListWidth(int FieldWidth, bool SuggestionMode);

// The credit band under the last entry: only while suggestions are shown and on an entry with text.
bool LocationEntryHasBand(int Index, int Count, bool SuggestionMode, bool HasText);
// An entry's height: the text line with its margins, and room for the band where it is drawn.
int LocationEntryHeight(int TextHeight, int Index, int Count, bool SuggestionMode, bool HasText,
                        int BandHeight);

} // namespace CalendarView
