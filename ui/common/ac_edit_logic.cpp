/*
 * Pure text and size rules that TACEdit uses to find, replace and list the word being completed.
 */
#include "ui/common/ac_edit_logic.h"

#include "app/widgets/colors.h"

#include <algorithm>

std::optional<TACWord> ACWordAt(const QString &text, int caret, QChar separator)
{
    caret = std::clamp(caret, 0, int(text.size()));
    if (caret >= 1 && text[caret - 1] == separator)
        return std::nullopt;
    // In "Ann, Bo" with the caret at 7, p stops at 4, skips the blank and gives Start 5 and Word
    // "Bo".
    int p = caret;
    while (p > 0 && text[p - 1] != separator)
        --p;
    if (p < text.size() && text[p] == u' ')
        ++p;
    return TACWord{p, text.mid(p)};
}

QString ACInsertCompletion(const QString &text, int wordStart, const QString &entry, QChar separator)
{
    return text.left(wordStart) + entry + separator + u' ';
}

QString ACRemoveLineBreaks(const QString &text)
{
    QString t = text;
    t.remove(QStringLiteral("\r\n"));
    t.remove(u'\n');
    t.remove(u'\r');
    t.remove(QChar::ParagraphSeparator);
    t.remove(QChar::LineSeparator);
    return t;
}

QSize ACListSize(int widestEntry, int entries, int itemHeight, int scrollBarWidth)
{
    // 8 entries, 100 wide and 18 high, with a 16 pixel bar and ScaleToDPI(4) giving 4, make 124 by
    // 94.
    const int w = widestEntry + ScaleToDPI(4);
    const int rows = std::min(entries, ACListMaxRows);
    return QSize(w + 4 + (entries > rows ? scrollBarWidth : 0), rows * itemHeight + 4);
}
