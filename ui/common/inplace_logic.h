#pragma once

// The rules of the in-place cell editors that need no widgets: which combo entry shows a value,
// which value an entry stands for, the width of a text editor, sentence starts for capitalisation.

#include <QString>
#include <QStringList>
#include <QTime>

// The lines of an entry text; CR, LF and CR LF all break lines.
QStringList InPlaceItemLines(const QString &Text);

// Priority entries run from the highest (3) down to the lowest (-3).
int PriorityItemIndex(int Priority);
int PriorityOfItem(int Index);

// Completion entries: "none" (-1), then 0 %, 25 %, 50 %, 75 %, 100 %. A value between two steps
// shows the step below it; values outside the range show the nearest end.
inline constexpr int CompletionItemCount = 6;
int CompletionItemIndex(int Completion);
int CompletionOfItem(int Index);
// The texts of the completion steps after the "none" entry.
QStringList CompletionStepTexts();

// The width of the one-line cell editor for a text of that width: the cell's text margins on both
// sides plus 2, and never under 28 (then 30).
int InPlaceEditWidth(int TextWidth);

// Whether a letter typed after this text begins a sentence: nothing but blanks before it, or an
// end-of-sentence mark followed by at least one blank.
bool IsSentenceStart(const QString &TextBefore);

// The current time for an empty date-time field: to the nearest 10 minutes, at most 23:50 so
// that rounding never wraps into the night before.
QTime RoundedToTenMinutes(const QTime &Time);
