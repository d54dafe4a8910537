// The program's date formats as the field grid uses them; apart because the formats' header and
// the tag-text header both name a TTags of their own.

#include "modules/contacts/field_grid.h"

#include "app/start/environment.h"

#include <QDate>
#include <QFontMetrics>

QString FieldGridDateHint()
{
    return DateTimeFormats.ShortDateFormat;
}

QString FieldGridDateMask()
{
    // The program writes "0" for a digit needed and "9" for one that may be left out; the line
    // editor's letters are the other way round.
    QString mask;
    for (const QChar c : DateTimeFormats.DateEditMask)
        mask += c == u'0' ? u'9' : c == u'9' ? u'0' : c;
    return mask.isEmpty() ? QString() : mask + QStringLiteral(";_");
}

int FieldGridDateWidth(const QFontMetrics &Metrics)
{
    return Metrics.horizontalAdvance(QDate(1899, 12, 31).toString(DateTimeFormats.ShortDateFormat)) + 4;
}
