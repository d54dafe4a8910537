/*
 * Turns plain values into print HTML, font sizes, tag lists and button widths, keeping no state
 * between calls. For a printout, PlainBodyToPrintHTML and PrintHeaderHTML make the pieces and
 * PrintDocument joins them. PrintDocument escapes nothing, so what it gets must be HTML already.
 */
#include "modules/message/core/window_commands.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace WindowCommands {

QString PlainBodyToPrintHTML(const QString &Text)
{
    // CR LF comes first in the alternation, so it counts as one break and not as two.
    static const QRegularExpression winLineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Text.split(winLineBreak);
    for (QString &line : lines)
        line = line.toHtmlEscaped();
    // pre-wrap keeps blanks and tabs as typed and still wraps long lines on the page.
    return QStringLiteral("<div style=\"white-space:pre-wrap\">") + lines.join(QStringLiteral("<br>")) +
           QStringLiteral("</div>");
}

QString PrintHeaderHTML(const TPrintHeader &Header)
{
    const QString cc = Header.CcHTML.isEmpty() ? QString()
                                               : Header.CcLabel.toHtmlEscaped() + QStringLiteral(": ") +
                                                     Header.CcHTML + QStringLiteral("<br>");
    // One arg() call fills all places in a single pass, so a "%1" inside a subject or an address
    // stays text.
    return QStringLiteral("%1: %2<br>%3: %4<br>%5%6: %7<br>%8: %9<br><br>")
        .arg(Header.FromLabel.toHtmlEscaped(), Header.FromHTML, Header.ToLabel.toHtmlEscaped(), Header.ToHTML,
             cc, Header.DateLabel.toHtmlEscaped(), Header.DateText.toHtmlEscaped(),
             Header.SubjectLabel.toHtmlEscaped(), Header.Subject.toHtmlEscaped());
}

QString PrintDocument(const QString &Header, const QString &BodyHTML, bool BodyIsFragment)
{
    if (BodyIsFragment)
        return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>") + Header +
               BodyHTML + QStringLiteral("</body></html>");
    static const QRegularExpression winBodyTag(QStringLiteral("<body(\\s[^>]*)?>"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch body = winBodyTag.match(BodyHTML);
    // Without a body tag there is no place to insert at, so the header goes in front.
    if (!body.hasMatch())
        return Header + BodyHTML;
    QString document = BodyHTML;
    document.insert(body.capturedEnd(), Header);
    return document;
}

int ZoomedStyleSize(int Size, int Step)
{
    return std::max(1, Size + Step);
}

QStringList TagList(const QString &CommaList, bool Sort)
{
    QStringList tags;
    for (const QString &part : CommaList.split(QLatin1Char(',')))
        if (const QString tag = part.trimmed(); !tag.isEmpty())
            tags << tag;
    if (Sort)
        tags.sort(Qt::CaseInsensitive);
    return tags;
}

// For example, captions of 40 and 60 with the default paddings end at 162. In a row of 100 the
// fixed part is 62, so the captions share 38 and get 15 and 22; the buttons become 42 and 49 wide
// and the row ends at 99.
std::vector<int> TagButtonWidths(const TTagRowInput &In)
{
    std::vector<int> widths;
    long long right = 0, texts = 0;
    for (const int text : In.TextWidths) {
        widths.push_back(text + In.Padding + In.CloseWidth);
        right += In.Gap + widths.back();
        texts += text;
    }
    // The division below needs texts above zero.
    if (right <= In.RowWidth || texts <= 0)
        return widths;
    // What the row holds besides the captions stays; the captions share the rest.
    const long long fixed = right - texts;
    const long long room = std::max<long long>(0, In.RowWidth - fixed);
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = int(In.TextWidths[i] * room / texts) + In.Padding + In.CloseWidth;
    return widths;
}

} // namespace WindowCommands
