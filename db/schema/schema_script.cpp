/*
 * Reads the script from the embedded resource on each call; a failed open yields empty text.
 */
#include "db/schema/schema_script.h"

#include <QFile>

namespace schema {

QString newDbScript()
{
    QFile f(QStringLiteral(":/sql/newdb.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace schema
