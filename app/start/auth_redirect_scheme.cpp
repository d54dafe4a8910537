#include "app/start/auth_redirect_scheme.h"

#include "app/core/ini_file.h"
#include "app/core/program_folders.h"

#include <QStringList>

#include <algorithm>

QString GoogleSchemeRedirect(const QString &ClientId)
{
    QStringList labels = ClientId.split(u'.');
    std::reverse(labels.begin(), labels.end());
    return labels.join(u'.') + QStringLiteral(":/auth");
}

QString GoogleRedirectSchemeOf(const QString &RegistrationFile)
{
    IniFile ini;
    ini.load(RegistrationFile);
    const QString google = QStringLiteral("Google");
    QString redirect = ini.value(google, QStringLiteral("RedirectURI")).trimmed();
    const QString clientId = ini.value(google, QStringLiteral("ClientId")).trimmed();
    if (redirect.isEmpty() && !clientId.isEmpty())
        redirect = GoogleSchemeRedirect(clientId);
    const QString scheme = redirect.section(u':', 0, 0).toLower();
    // A web address is the loopback road, which never comes back through a start-up.
    return scheme.isEmpty() || scheme == QLatin1String("http") || scheme == QLatin1String("https") ? QString() : scheme;
}

const QString &GoogleRedirectScheme()
{
    static const QString scheme = GoogleRedirectSchemeOf(ProgramFolder() + QStringLiteral("Mail/oauth.ini"));
    return scheme;
}
