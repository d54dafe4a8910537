/*
 * Describes parsed tag text in readable words and compares two parses of it character by
 * character. A round trip parses, writes, parses and writes again; formats are compared only after
 * both plain texts and both written forms agree. The comparison leaves room for what each parse
 * decides for itself, namely link colours and list numbers. Both public functions look at formats
 * of the first line only.
 */
#include "tag_format.h"

#include "app/tagtext/text_tags.h"

#include <QStringList>

#include <ostream>

namespace {

// TColor holds red in its lowest byte, so the channels are reassembled as RRGGBB. Padding keeps
// leading zeros: blue gives 0000FF, not FF.
QString rgb(TColor color)
{
    const TColor c = ResolveColor(color);
    return QString::number((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c), 16)
        .rightJustified(6, u'0')
        .toUpper();
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The colour a reader assigns to a link is its own choice, so link colours compare as one.
bool sameColor(const TTagsList &a, const TTag &x, const TTagsList &b, const TTag &y)
{
    auto linkColor = [](const TTagsList &l, const TTag &t) {
        return !t.URL.isEmpty() &&
               (t.Color == l.FURLColor || t.Color == l.FMissedURLColor || t.Color == clBlue);
    };
    // Both sides must qualify. A link coloured lime that reads back in the link colour is still
    // compared by value and reported.
    if (linkColor(a, x) && linkColor(b, y))
        return true;
    return ResolveColor(x.Color) == ResolveColor(y.Color);
}

bool sameBackground(const TTag &x, const TTag &y)
{
    // clNone means no background, so it is settled before any colour is resolved.
    if ((x.BgColor == clNone) != (y.BgColor == clNone))
        return false;
    return x.BgColor == clNone || ResolveColor(x.BgColor) == ResolveColor(y.BgColor);
}

// Where a character stands in a list, relative to the character kept before it: list numbers are
// given afresh by each parse, so only kind and grouping can be compared.
QString listShape(int id, int before)
{
    if (id == 0)
        return QStringLiteral("none");
    // The sign gives the kind, the upper bits the list and the lower 16 bits the item: 65537 is
    // item 1 of numbered list 1. Shifting a negative id rounds down, so -65537 and -65538 both
    // give -2 and count as one list.
    QString shape = id < 0 ? QStringLiteral("bullet") : QStringLiteral("number");
    if (id == before)
        shape += QStringLiteral(" same item");
    else if (before != 0 && (before < 0) == (id < 0) && (before >> 16) == (id >> 16))
        shape += QStringLiteral(" same list");
    return shape;
}

} // namespace

QString describeFormats(const TTagsList &list)
{
    QStringList words;
    if (list.Count() == 0)
        return QString();
    const TTags &line = list[0];
    // An empty text still has one tag, so the shorter of the two lengths counts.
    for (int i = 0; i < qMin(int(list.Text().size()), line.Count()); ++i) {
        const QChar c = list.Text()[i];
        const TTag &t = line[i];
        QString word = c == u' '    ? QStringLiteral("_")
                       : c == u'\r' ? QStringLiteral("\\r")
                       : c == u'\n' ? QStringLiteral("\\n")
                                    : QString(c);
        word += u':';
        if (t.Style.testFlag(fsBold))
            word += u'B';
        if (t.Style.testFlag(fsItalic))
            word += u'I';
        if (t.Style.testFlag(fsUnderline))
            word += u'U';
        if (t.Style.testFlag(fsStrikeOut))
            word += u'S';
        // Tests the raw value: a system colour that resolves to black is still shown, as c000000.
        if (t.Color != 0)
            word += QStringLiteral("c") + rgb(t.Color);
        if (t.BgColor != clNone)
            word += QStringLiteral("g") + rgb(t.BgColor);
        if (!t.URL.isEmpty())
            word += u'@' + t.URL;
        if (t.ListItemID != 0)
            word += u'#' + QString::number(t.ListItemID);
        words << word;
    }
    return words.join(u' ');
}

QString roundTripDifference(const QString &text)
{
    TTagsList first;
    first.SetTagText(text);
    const QString written = first.TagText();
    TTagsList second;
    second.SetTagText(written);
    // The loop below uses one index for both lists, which needs equal texts.
    if (second.Text() != first.Text())
        return QStringLiteral("plain text changed: written as ") + written;
    if (second.TagText() != written)
        return QStringLiteral("writing is not stable: ") + written + QStringLiteral(" then ") +
               second.TagText();
    int before1 = 0;
    int before2 = 0;
    for (int i = 0; i < first.Text().size(); ++i) {
        // Skipped before the ids are remembered, so the characters around a break are compared as
        // neighbours.
        if (isLineBreak(first.Text()[i]))
            continue;
        const TTag &x = first[0][i];
        const TTag &y = second[0][i];
        QString what;
        if (x.Style != y.Style)
            what = QStringLiteral("style");
        else if (!sameColor(first, x, second, y))
            what = QStringLiteral("colour");
        else if (!sameBackground(x, y))
            what = QStringLiteral("background");
        else if (x.URL != y.URL)
            what = QStringLiteral("link");
        else if (listShape(x.ListItemID, before1) != listShape(y.ListItemID, before2))
            what = QStringLiteral("list");
        // The three texts go in with one call, so a percent marker inside one of them is not
        // replaced by the next.
        if (!what.isEmpty())
            return QStringLiteral("%1 of character %2 changed: %3 written as %4 reads %5")
                .arg(what)
                .arg(i)
                .arg(describeFormats(first), written, describeFormats(second));
        before1 = x.ListItemID;
        before2 = y.ListItemID;
    }
    return QString();
}

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
