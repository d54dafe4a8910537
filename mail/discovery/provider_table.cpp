#include "mail/discovery/provider_table.h"

#include "app/core/program_folders.h"

#include <QFile>

TProviderTable ParseProviderTable(const QByteArray &Text)
{
    TProviderTable table;
    TProviderKeys *current = nullptr;
    for (const QByteArray &raw : Text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            current = end > 1 ? &table[line.mid(1, end - 1).trimmed().toLower()] : nullptr;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (current && eq > 0)
            current->insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return table;
}

const TProviderTable &ProviderTable()
{
    static const TProviderTable table = [] {
        QFile file(ProgramFolder() + QStringLiteral("Mail/providers.ini"));
        return file.open(QIODevice::ReadOnly) ? ParseProviderTable(file.readAll()) : TProviderTable();
    }();
    return table;
}

bool ProviderTableSection(const QString &Name, TProviderKeys &Keys)
{
    const auto it = ProviderTable().constFind(Name.toLower());
    if (it == ProviderTable().cend())
        return false;
    Keys = *it;
    return true;
}
