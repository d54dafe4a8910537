#include "mail/discovery/discovery_settings.h"

#include "app/core/ini_file.h"
#include "app/core/program_folders.h"

namespace {

QStringList listOf(const QString &Text)
{
    QStringList items;
    for (const QString &item : Text.split(u','))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

// The kinds a mail exchanger can name (not "known settings" or "no domain", which come from
// other steps).
bool isExchangerKind(int Kind)
{
    return (Kind >= 1 && Kind <= 3) || (Kind >= 6 && Kind <= 9);
}

} // namespace

TDiscoverySettings::TDiscoverySettings()
    : PublicResolvers{QStringLiteral("8.8.8.8"), QStringLiteral("1.1.1.1")},
      MXClasses{{QStringLiteral("zoho.com"), 6},
                {QStringLiteral("zoho.eu"), 7},
                {QStringLiteral("google.com"), 1},
                {QStringLiteral("googlemail.com"), 1},
                {QStringLiteral("olc.protection.outlook.com"), 2},
                {QStringLiteral("mail.protection.outlook.com"), 3},
                {QStringLiteral("yandex.ru"), 9},
                {QStringLiteral("yandex.net"), 9},
                {QStringLiteral("yahoodns.net"), 8},
                {QStringLiteral("yahoo.com"), 8}},
      ZohoMailDomains{QStringLiteral("zoho.com"), QStringLiteral("zohomail.com"), QStringLiteral("zoho.eu"),
                      QStringLiteral("zohomail.eu")},
      Office365Host(QStringLiteral("outlook.office365.com"))
{
}

bool LoadDiscoverySettings(TDiscoverySettings &Settings, const QString &FileName)
{
    IniFile ini;
    if (!ini.load(FileName))
        return false;
    const auto text = [&ini](const char *section, const char *key, QString &field) {
        if (ini.hasKey(QString::fromLatin1(section), QString::fromLatin1(key)))
            field = ini.value(QString::fromLatin1(section), QString::fromLatin1(key)).trimmed();
    };
    const auto list = [&ini](const char *section, const char *key, QStringList &field) {
        if (ini.hasKey(QString::fromLatin1(section), QString::fromLatin1(key)))
            field = listOf(ini.value(QString::fromLatin1(section), QString::fromLatin1(key)));
    };
    list("DNS", "PublicResolvers", Settings.PublicResolvers);
    bool number = false;
    const int timeout = ini.value(QStringLiteral("DNS"), QStringLiteral("TimeoutMs")).toInt(&number);
    if (number && timeout > 0)
        Settings.DNSTimeoutMs = timeout;
    const QString exchangers = QStringLiteral("MailExchangers");
    if (ini.hasSection(exchangers)) {
        Settings.MXClasses.clear();
        for (const QString &part : ini.keys(exchangers)) {
            const int kind = ini.value(exchangers, part).toInt(&number);
            if (number && isExchangerKind(kind) && !part.trimmed().isEmpty())
                Settings.MXClasses.push_back({part.trimmed().toLower(), quint8(kind)});
        }
    }
    list("Zoho", "MailDomains", Settings.ZohoMailDomains);
    text("Services", "Office365Host", Settings.Office365Host);
    text("Services", "ISPDBBase", Settings.ISPDBBase);
    return true;
}

const TDiscoverySettings &DiscoverySettings()
{
    static const TDiscoverySettings settings = [] {
        TDiscoverySettings s;
        LoadDiscoverySettings(s, ProgramFolder() + QStringLiteral("Mail/discovery.ini"));
        return s;
    }();
    return settings;
}
