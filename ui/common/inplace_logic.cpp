/*
 * Maps values to combo entries and back, sizes the text editor and rounds times with plain
 * arithmetic. The index functions come in pairs that must change together.
 */
#include "ui/common/inplace_logic.h"

#include "ui/common/inplace_editor.h"

#include <QRegularExpression>

#include <algorithm>

QStringList InPlaceItemLines(const QString &Text)
{
    // CR LF stands first, so the pair counts as one break; an empty text still gives one empty
    // line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return Text.split(lineBreak);
}

int PriorityItemIndex(int Priority)
{
    return 3 - Priority;
}

int PriorityOfItem(int Index)
{
    return 3 - Index;
}

// 60 gives 85 / 25 = 3, the 50% entry, which CompletionOfItem turns back into 50, not 60.
int CompletionItemIndex(int Completion)
{
    // Division towards zero, as -1 + 25 must land on the "none" entry.
    return std::clamp((Completion + 25) / 25, 0, CompletionItemCount - 1);
}

int CompletionOfItem(int Index)
{
    return Index <= 0 ? -1 : (Index - 1) * 25;
}

QStringList CompletionStepTexts()
{
    return {QStringLiteral("0%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
            QStringLiteral("100%")};
}

int InPlaceEditWidth(int TextWidth)
{
    const int width = TextWidth + 2 * TreeTextMargin + 2;
    return width < 28 ? 30 : width;
}

bool IsSentenceStart(const QString &TextBefore)
{
    int end = int(TextBefore.size());
    while (end > 0 && TextBefore.at(end - 1).isSpace())
        --end;
    if (end == 0)
        return true;
    const QChar mark = TextBefore.at(end - 1);
    return end < TextBefore.size() && (mark == u'.' || mark == u'!' || mark == u'?');
}

QTime RoundedToTenMinutes(const QTime &Time)
{
    // 23:57 is 1437 minutes; plus 5, cut to tens, that is 1440, which the cap lowers to 1430, or
    // 23:50.
    const int minutes = std::min((Time.hour() * 60 + Time.minute() + 5) / 10 * 10, 23 * 60 + 50);
    return QTime(minutes / 60, minutes % 60);
}
