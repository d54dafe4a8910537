#include "services/web/web_services.h"

#include "app/start/settings.h"

#include <QBuffer>

#include <cmath>

TWebServicesEnvironment &WebServicesEnv()
{
    static TWebServicesEnvironment env;
    return env;
}

TWebAccess WebServicesAccess()
{
    if (WebServicesEnv().Access)
        return WebServicesEnv().Access();
    TWebAccess access;
    access.Proxy = TProxySettings{Settings::Proxy.Type, Settings::Proxy.Host, Settings::Proxy.Port,
                                  Settings::Proxy.Username, Settings::Proxy.Password};
    return access;
}

QDateTime WebServicesNow()
{
    return WebServicesEnv().Now ? WebServicesEnv().Now() : QDateTime::currentDateTime();
}

QString WebNumber(double Value, int Decimals)
{
    QString text = QString::number(Value, 'f', Decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString WebShortNumber(double Value)
{
    return QString::number(Value, 'g', 15);
}

bool WebDownloadText(const QString &Url, QString &Text)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!DownloadToStream(Url, buffer, WebServicesAccess()))
        return false;
    Text = QString::fromUtf8(buffer.data());
    return true;
}
