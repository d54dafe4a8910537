/*
 * Works out what the search box offers, stores and places, as plain functions with no state:
 * matching earlier entries, text without line breaks, and rectangles in client coordinates.
 */
#include "ui/common/search_edit_logic.h"

#include "app/widgets/colors.h"

QStringList FilterSearchEntries(const QStringList &entries, const QString &text)
{
    QStringList out;
    const QString upper = text.toUpper();
    for (const QString &e : entries)
        if (e.toUpper().startsWith(upper))
            out.append(e);
    return out;
}

QString FlattenSearchText(const QString &text)
{
    QString t = text;
    // Pairs go first: taken singly, the CR and LF of one break would leave two blanks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

TSearchEditRects AdjustSearchEditRects(int width, int height, int textTop, int searchWidth,
                                       int additionalWidth, int cancelWidth, bool hasPopup,
                                       bool buttonToTheRight, bool hasText)
{
    const int W = width;
    const int AW = additionalWidth;
    const auto S = ScaleToDPI;
    auto span = [height](int left, int right) { return QRect(left, 0, right - left, height); };
    TSearchEditRects r;
    if (hasPopup) {
        if (!buttonToTheRight)
            r.Button = span(S(2) + AW, searchWidth + S(8) + AW);
        else if (!hasText)
            r.Button = span(W - searchWidth - S(8), W);
        else
            r.Button = span(W - searchWidth / 4 - S(8), W);
    }
    // The cross is placed before the text because the text's right edge is measured from it.
    r.Cancel = buttonToTheRight ? span(W - cancelWidth - S(16), W - S(8)) : span(W - cancelWidth - S(10), W);
    const int crossLeft = r.Cancel.left();
    int left, right = crossLeft - S(3);
    if (buttonToTheRight) {
        left = S(8) + AW;
    } else if (r.Button.width() + AW < 1) {
        // No button and no extra area: with S(n) = n, width 200 and cancelWidth 16, the cross
        // starts at 174 and the text runs from 4 to 170.
        left = S(4);
        right = crossLeft - S(4);
    } else {
        left = r.Button.width() + S(8) + AW;
    }
    r.Text = QRect(left, textTop, right - left, height - textTop);
    r.Additional = QRect(0, 0, AW, height);
    return r;
}
