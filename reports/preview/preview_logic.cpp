/*
 * Holds the number and text rules of the preview window as plain functions without state, so that
 * they work without a widget.
 */
#include "reports/preview/preview_logic.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

QString ZoomText(double Factor)
{
    return QString::number(std::lround(Factor * 100)) + QLatin1Char('%');
}

std::optional<double> ZoomFromText(const QString &Text, QChar DecimalSeparator)
{
    QString cleaned;
    // With a comma as separator, "12,5 %" is cleaned to "12,5", becomes "12.5" for the C locale
    // and gives 0.125.
    for (const QChar c : Text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.'))
            cleaned += DecimalSeparator;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            cleaned += c;
    }
    if (cleaned.isEmpty())
        return std::nullopt;
    if (DecimalSeparator != QLatin1Char('.'))
        cleaned.replace(DecimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double percent = QLocale::c().toDouble(cleaned, &ok);
    if (!ok)
        return std::nullopt;
    return percent / 100;
}

double ZoomStep(double Factor, bool In)
{
    // Zooming out from 0.4 would give 0.15 and stops at 0.25.
    return std::max(0.25, Factor + (In ? 0.25 : -0.25));
}

bool PageBoxAccepts(QChar Typed)
{
    return Typed >= QLatin1Char('0') && Typed <= QLatin1Char('9');
}

std::optional<int> PageFromText(const QString &Text)
{
    bool ok = false;
    const int page = Text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return page;
}

bool PreviewSizeRemembered(const QSize &NewSize, const QSize &Screen)
{
    // On a screen 1920 wide, 1926 still counts and 1927 does not.
    return NewSize.width() <= Screen.width() + 6 && NewSize.height() <= Screen.height() + 6;
}

QString FormatNumbers(const QString &Format, int First, int Second)
{
    QString out = Format;
    const int numbers[] = {First, Second};
    for (const int n : numbers) {
        // Each round finds the next placeholder, as the one before is now digits. Spare numbers
        // are ignored.
        const qsizetype at = out.indexOf(QLatin1String("%d"));
        if (at < 0)
            break;
        out.replace(at, 2, QString::number(n));
    }
    return out;
}
