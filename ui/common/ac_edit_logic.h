#pragma once

// The word rules and sizes of the auto-complete edit (ac_edit.h), without widgets. Positions
// are 0-based character indexes.

#include <QSize>
#include <QString>

#include <optional>

struct TACWord
{
    int Start = 0; // where the word being completed begins
    QString Word;  // from Start to the end of the text
};
// The word before the caret: after the last separator and one blank. None when the character
// before the caret is the separator itself (a comma just typed opens nothing).
std::optional<TACWord> ACWordAt(const QString &text, int caret, QChar separator);
// The text with the word from wordStart replaced by the entry and followed by separator + blank.
QString ACInsertCompletion(const QString &text, int wordStart, const QString &entry, QChar separator);
// Line breaks removed without a blank in their place.
QString ACRemoveLineBreaks(const QString &text);
// Rows the list shows at once; more entries scroll.
constexpr int ACListMaxRows = 5;
// The list's size: widest entry + S(4), plus the scroll bar with more than five entries.
QSize ACListSize(int widestEntry, int entries, int itemHeight, int scrollBarWidth);
// Lines the automatic height shows: the text's lines, at least 1, at most maxLines.
inline int ACVisibleLines(int lines, int maxLines)
{
    return lines < 1 ? 1 : lines > maxLines ? maxLines : lines;
}
