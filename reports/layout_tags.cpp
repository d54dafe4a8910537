/*
 * Parses placement tags into object geometry and writes such tags for rows of columns.
 * RegisterLayoutCallbacks files the callbacks under names; when one runs for an object,
 * ApplyOwnLayoutTag passes that object's TagStr and the engine's printable size to ApplyLayoutTag,
 * which changes the object in place. In the other direction MakeLayoutTag builds tags out of
 * PositionToText, and its caller carries Position and Percent from one column to the next.
 */
#include "reports/layout_tags.h"

#include "reports/engine/report.h"
#include "reports/engine/report_engine.h"

namespace {

// Reads unsigned decimal digits at pos; false when there are none.
bool layoutReadNumber(const QString &tag, qsizetype &pos, double &value)
{
    const qsizetype start = pos;
    value = 0;
    // The bound of 128 keeps to ASCII digits: isDigit also accepts digits of other scripts, for
    // which subtracting '0' gives a wrong value.
    while (pos < tag.size() && tag[pos].isDigit() && tag[pos].unicode() < 128)
        value = value * 10 + (tag[pos++].unicode() - '0');
    return pos > start;
}

} // namespace

// Items act in order on the object's current fields, so a width or height must come before the
// right or bottom edge that depends on it. With PageWidth 200, "W=25%;R=100%-10" gives Width 50
// and then Left 190 - 50 = 140.
void ApplyLayoutTag(TReportObject &Object, const QString &Tag, double PageWidth, double PageHeight)
{
    qsizetype pos = 0;
    while (pos < Tag.size()) {
        const qsizetype equals = Tag.indexOf(QLatin1Char('='), pos);
        if (equals < 0)
            return;
        const QString name = Tag.mid(pos, equals - pos);
        if (name.isEmpty() || name[0] < QLatin1Char('A') || name[0] > QLatin1Char('Z'))
            return;
        pos = equals + 1;
        const QChar letter = name[0];
        double value = 0;
        if (!layoutReadNumber(Tag, pos, value))
            continue; // the next name then begins with the unread value, which ends the tag
        if (pos < Tag.size() && Tag[pos] == QLatin1Char('%')) {
            const bool horizontal =
                letter == QLatin1Char('L') || letter == QLatin1Char('R') || letter == QLatin1Char('W');
            value = (horizontal ? PageWidth : PageHeight) * value / 100;
            ++pos;
        }
        if (pos < Tag.size() && (Tag[pos] == QLatin1Char('+') || Tag[pos] == QLatin1Char('-'))) {
            const bool minus = Tag[pos] == QLatin1Char('-');
            ++pos;
            double offset = 0;
            layoutReadNumber(Tag, pos, offset);
            value += minus ? -offset : offset;
        }
        // Only the first letter of the name counts. An unknown capital still has its value read,
        // so the items after it are applied.
        switch (letter.unicode()) {
        case 'L':
            Object.Left = value;
            break;
        case 'T':
            Object.Top = value;
            break;
        case 'R':
            Object.Left = value - Object.Width;
            break;
        case 'B':
            Object.Top = value - Object.Height;
            break;
        case 'W':
            Object.Width = value;
            break;
        case 'H':
            Object.Height = value;
            break;
        default:
            break;
        }
        ++pos; // the separator
    }
}

void ApplyOwnLayoutTag(TReportCallbackArgs &Args)
{
    if (Args.Object)
        ApplyLayoutTag(*Args.Object, Args.Object->TagStr, Args.Engine->PageWidth(),
                       Args.Engine->PageHeight());
}

void RegisterLayoutCallbacks(TReport &Report)
{
    Report.SetCallback(QStringLiteral("OnAfterData"), ApplyOwnLayoutTag);
    Report.SetCallback(QStringLiteral("HeaderOnAfterCalcHeight"), [](TReportCallbackArgs &Args) {
        if (!Args.Band)
            return;
        for (const auto &object : Args.Band->Objects())
            if (object->Kind == TObjectKind::Picture)
                object->Height = Args.Band->Height;
    });
}

QString PositionToText(int Offset, int Percent)
{
    if (Offset == 0 && Percent == 0)
        return {};
    QString text;
    if (Percent != 0)
        text = QString::number(Percent) + QLatin1Char('%');
    if (Offset < 0)
        text += QString::number(Offset);
    else if (Offset > 0)
        text += (Percent != 0 ? QStringLiteral("+") : QString()) + QString::number(Offset);
    return text;
}

// Start a row with Position and Percent at 0 and call once per column from left to right. For a
// flexible, a 40 wide and another flexible column (FixedTotal 40, Count 2) the tags are
// "W=50%-20", "L=50%-20;" and "L=50%+20;W=50%-20"; on a page 200 wide the columns start at 0, 80
// and 120.
void MakeLayoutTag(QString &Tag, int &Position, int &Percent, int Width, int FixedTotal, int Count)
{
    Tag = PositionToText(Position, Percent);
    if (!Tag.isEmpty())
        Tag = QStringLiteral("L=") + Tag + QLatin1Char(';');
    // A fixed column gets no W item, so its object must already have its width.
    if (Width != 0) {
        Position += Width;
    } else if (Count != 0) {
        // Whole-number division: three flexible columns get 33% each.
        const int share = 100 / Count;
        Tag += QStringLiteral("W=") + PositionToText(-(FixedTotal / Count), share);
        Position -= FixedTotal / Count;
        Percent += share;
    }
}

QString RemoveSpaces(const QString &Text)
{
    QString out = Text;
    out.remove(QLatin1Char(' '));
    return out;
}
