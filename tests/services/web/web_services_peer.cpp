#include "tests/services/web/web_services_peer.h"

#include "app/start/settings.h"
#include "app/start/startup.h"
#include "app/utils/internet_http.h"

#include <QBuffer>
#include <QJsonDocument>

WebServicesPeer::WebServicesPeer()
    : m_process(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/web_services_peer.py"),
                                 QStringLiteral(QRVL_FIXTURES_DIR "/web_services")})
{
    const QString base = Base();
    Settings::TWebServicesSection &web = Settings::WebServices;
    web.WeatherURL = web.USWeatherURL = web.DEWeatherURL = web.PlacesURL = web.IPInfoURL = base;
    web.TranslationURL = base;
    web.PlacesKey = QString::fromLatin1(Key);
    web.TranslationKey = QString::fromLatin1(TranslationKey);
    web.WeatherContact = QStringLiteral("weather-desk@example.org");
    WeatherFileName = m_folder.filePath(QStringLiteral("Weather.dat"));
    GeoCacheFileName = m_folder.filePath(QStringLiteral("GeoCache.dat"));
}

WebServicesPeer::~WebServicesPeer()
{
    Settings::WebServices = {};
}

QString WebServicesPeer::Base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_process.Port(QStringLiteral("port")));
}

void WebServicesPeer::Control(const QJsonObject &control) const
{
    THTTPClient client;
    QBuffer answer;
    answer.open(QIODevice::WriteOnly);
    client.Post(Base() + "/__control", QJsonDocument(control).toJson(), QStringLiteral("application/json"),
                answer);
}

QJsonArray WebServicesPeer::Requests(const QString &path) const
{
    THTTPClient client;
    const QJsonArray all = QJsonDocument::fromJson(client.GetText(Base() + "/__log").toUtf8()).array();
    QJsonArray found;
    for (int i = m_seen; i < all.size(); ++i)
        if (all[i].toObject().value("path").toString().startsWith(path))
            found.append(all[i]);
    return found;
}

void WebServicesPeer::Forget()
{
    THTTPClient client;
    m_seen = int(QJsonDocument::fromJson(client.GetText(Base() + "/__log").toUtf8()).array().size());
}

QJsonObject GeocodeAnswer(const QString &place, const QString &country)
{
    return QJsonObject{
        {"results", QJsonArray{QJsonObject{
                        {"address_components",
                         QJsonArray{QJsonObject{{"short_name", country}, {"types", QJsonArray{"country"}}}}},
                        {"formatted_address", place}}}},
        {"status", "OK"}};
}
