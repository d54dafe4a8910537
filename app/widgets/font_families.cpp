#include "app/widgets/font_families.h"

#include <QFontDatabase>
#include <QSet>

QString PlainFontFamily(const QString &Listed)
{
    if (!Listed.endsWith(QLatin1Char(']')))
        return Listed;
    const qsizetype open = Listed.lastIndexOf(QLatin1String(" ["));
    return open > 0 ? Listed.left(open) : Listed;
}

QStringList EditorFontFamilies()
{
    QStringList families;
    QSet<QString> seen;
    for (const QString &listed : QFontDatabase::families()) {
        const QString family = PlainFontFamily(listed);
        if (!seen.contains(family)) {
            seen.insert(family);
            families << family;
        }
    }
    return families;
}
