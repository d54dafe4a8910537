/*
 * Fetches the forecast for the configured position on a worker thread and hands the parsed data to
 * a receiver. run decides whether the cache file may still be used, calls download if not, and
 * then reads the forecast back from that file, whose first two letters choose the parser. The file
 * and the expiry fields in Settings::Tasks belong together and are used under one lock. The
 * receiver is called on the worker thread, after the lock is released.
 */
#include "services/web/weather_download.h"

#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/start/startup.h"
#include "services/web/places.h"
#include "services/web/web_services.h"

#include <nlohmann/json.hpp>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <mutex>

namespace {

// No latitude or longitude reaches 999, so it can mark a position that is not set.
constexpr double WdNone = 999;
constexpr int WdTimeout = 1000;
// Repeats after the first attempt, so up to six attempts in all.
constexpr int WdRetries = 5;

std::mutex &wdDownloadLock()
{
    static std::mutex lock;
    return lock;
}

void wdWriteCache(const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the old one at commit, so a short write
    // leaves the former cache whole.
    QSaveFile file(WeatherFileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

void wdPrepare(THTTPClient &client)
{
    client.HandleRedirects = true;
    client.ConnectTimeout = WdTimeout;
    client.ReadTimeout = WdTimeout;
    ConfigureHTTPClient(client, WebServicesAccess().Proxy);
}

TDateTime wdExpires(const THTTPClient &client)
{
    // HTTP dates name their zone "GMT", which the mail-date reader does not take.
    QString text = client.ResponseHeader(QStringLiteral("Expires")).trimmed();
    if (text.endsWith(QLatin1String(" GMT")))
        text = text.chopped(4) + QStringLiteral(" +0000");
    const QDateTime expires = QDateTime::fromString(text, Qt::RFC2822Date);
    // 0, for a missing or unreadable date, lies before the present time, so run treats the cache
    // as expired.
    return expires.isValid() ? qrvl::QDateTimeToDateTime(expires.toLocalTime()) : 0;
}

// The forecast address the points answer links to; empty when it has none.
QString wdForecastAddress(const QByteArray &points)
{
    // An empty or broken answer gives a discarded value instead of an exception. The is_object
    // test is needed because value throws on anything but an object.
    const auto doc = nlohmann::json::parse(points.begin(), points.end(), nullptr, false);
    const auto forecast =
        doc.is_object() ? doc.value("/properties/forecast"_json_pointer, nlohmann::json()) : nlohmann::json();
    return forecast.is_string() ? QString::fromStdString(forecast.get<std::string>()) : QString();
}

TDateTime wdNow()
{
    return qrvl::QDateTimeToDateTime(WebServicesNow());
}

} // namespace

TWeatherDataGetThread::TWeatherDataGetThread(TWeatherReceived OnReceived) : FOnReceived(std::move(OnReceived))
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void StartWeatherDownload(TWeatherReceived OnReceived)
{
    new TWeatherDataGetThread(std::move(OnReceived));
}

void TWeatherDataGetThread::run()
{
    std::shared_ptr<TWeatherData> result;
    try {
        // A second request waits here until the first has finished and can then use the cache it
        // wrote. The guard ends with the try block, before the receiver is called.
        std::lock_guard<std::mutex> guard(wdDownloadLock());
        const Settings::TTasksSection &tasks = Settings::Tasks;
        if (tasks.WeatherEnabled && tasks.WeatherWeatherLat != WdNone && tasks.WeatherWeatherLng != WdNone) {
            QFileInfo cache(WeatherFileName);
            if (cache.exists() && cache.lastModified() < WebServicesNow().addSecs(-60 * 60))
                QFile::remove(WeatherFileName);
            if (!QFile::exists(WeatherFileName)) {
                // Both values describe a file that is gone. The old expiry would keep run from
                // downloading, and the old date would ask only for changes to a forecast no longer
                // kept.
                Settings::Tasks.WeatherExpires = 0;
                Settings::Tasks.WeatherLastModified.clear();
            }
            if (wdNow() > Settings::Tasks.WeatherExpires && !WebServicesAccess().Offline) {
                // A failed download is swallowed so that a cache file still in place is parsed
                // below.
                try {
                    download();
                } catch (...) {
                }
            }
            QFile file(WeatherFileName);
            if (file.open(QIODevice::ReadOnly)) {
                const QString text = QString::fromUtf8(file.readAll());
                file.close();
                result = std::make_shared<TWeatherData>();
                if (text.startsWith(QLatin1String("US"))) {
                    // The false passed to defaultForecast keeps the expiry belonging to the cached
                    // US answer. A non-empty return replaces the cache, with "US" put back in
                    // front so that the next run picks the same parser.
                    const QString kept =
                        result->ParseUS(text.mid(2), [this] { return defaultForecast(false); });
                    if (!kept.isEmpty())
                        wdWriteCache("US" + kept.toUtf8());
                } else if (text.startsWith(QLatin1String("DE"))) {
                    result->ParseDE(text.mid(2), wdNow());
                } else {
                    result->Parse(text);
                }
            }
        }
    } catch (...) {
        // A failed symbol look-up of the US periods: the periods read so far go to the receiver.
    }
    // result is null when the weather is off, the position is unset or no cache file could be
    // opened. The receiver must pass user-interface work on to the user-interface thread.
    if (FOnReceived)
        FOnReceived(std::move(result));
}

void TWeatherDataGetThread::download()
{
    const Settings::TTasksSection &tasks = Settings::Tasks;
    FCountryCode.clear();
    const bool localOn = tasks.WeatherLocalProviders.contains(QLatin1String("US")) ||
                         tasks.WeatherLocalProviders.contains(QLatin1String("DE"));
    {
        // Without a receiver the look-up is not started as a thread; JustExecute works right here.
        // Its cache steps run on the user-interface thread, which therefore must not block waiting
        // for a weather download.
        TGooglePlacesReverseThread reverse(nullptr, tasks.WeatherWeatherLat, tasks.WeatherWeatherLng,
                                           GeoCacheFileName);
        reverse.JustExecute();
        FCountryCode = reverse.CountryCode();
        // The cache keeps no country: a cached place would never reach a local service.
        if (FCountryCode.isEmpty() && localOn && !reverse.Result().isEmpty()) {
            reverse.JustExecute(true);
            FCountryCode = reverse.CountryCode();
        }
    }
    if (tasks.WeatherLocalProviders.contains(QLatin1String("US")) && FCountryCode == QLatin1String("US"))
        downloadLocal(QStringLiteral("US"));
    else if (tasks.WeatherLocalProviders.contains(QLatin1String("DE")) && FCountryCode == QLatin1String("DE"))
        downloadLocal(QStringLiteral("DE"));
    // With a cache file in place the default service is not asked. If defaultForecast throws,
    // nothing is written and run catches the exception.
    if (!QFile::exists(WeatherFileName)) {
        const QString body = defaultForecast(true);
        wdWriteCache(body.toUtf8());
    }
}

void TWeatherDataGetThread::downloadLocal(const QString &Prefix)
{
    const Settings::TTasksSection &tasks = Settings::Tasks;
    for (int attempt = 0;; ++attempt) {
        THTTPClient client;
        wdPrepare(client);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (Prefix == QLatin1String("US")) {
            // Request errors are swallowed; the size test at the end of the loop tells whether a
            // forecast arrived.
            try {
                client.Get(Settings::WebServices.USWeatherURL + QStringLiteral("/points/") +
                               WebNumber(tasks.WeatherWeatherLat, 4) + u',' +
                               WebNumber(tasks.WeatherWeatherLng, 4),
                           buffer);
            } catch (const Exception &) {
            }
            const QString forecast = wdForecastAddress(buffer.data());
            if (!forecast.isEmpty()) {
                // setData has no effect on an open QBuffer, hence the close. Reopening with Append
                // keeps "US" in front of the forecast.
                buffer.close();
                buffer.setData("US");
                buffer.open(QIODevice::Append);
                try {
                    client.Get(forecast + (tasks.WeatherTempUnits == 1 ? QStringLiteral("?units=us")
                                                                       : QStringLiteral("?units=si")),
                               buffer);
                } catch (const Exception &) {
                }
            }
            wdWriteCache(buffer.data());
            Settings::Tasks.WeatherExpires = wdExpires(client);
        } else {
            buffer.write("DE");
            const QDateTime now = WebServicesNow();
            try {
                client.Get(Settings::WebServices.DEWeatherURL + QStringLiteral("/weather?lat=") +
                               WebNumber(tasks.WeatherWeatherLat, 2) + QStringLiteral("&lon=") +
                               WebNumber(tasks.WeatherWeatherLng, 2) + QStringLiteral("&date=") +
                               now.date().toString(QStringLiteral("yyyy-MM-dd")) +
                               QStringLiteral("&last_date=") +
                               now.date().addDays(14).toString(QStringLiteral("yyyy-MM-dd")),
                           buffer);
            } catch (const Exception &) {
            }
            wdWriteCache(buffer.data());
            // The expiry here is one hour after the request time and does not depend on a response
            // header.
            Settings::Tasks.WeatherExpires = qrvl::QDateTimeToDateTime(now.addSecs(60 * 60));
        }
        Settings::Tasks.WeatherLastModified.clear();
        // A file of 2 bytes is a bare "US" or "DE" without a forecast and leads to another attempt
        // a second later. A missing file ends the loop and leaves the work to defaultForecast.
        if (attempt >= WdRetries || !QFile::exists(WeatherFileName) || QFileInfo(WeatherFileName).size() > 2)
            break;
        QThread::msleep(1000);
    }
}

QString TWeatherDataGetThread::defaultForecast(bool Conditional)
{
    const Settings::TTasksSection &tasks = Settings::Tasks;
    THTTPClient client;
    wdPrepare(client);
    client.UserAgent = QStringLiteral("QuorvantelixMail/") + ProgramVersionText + u' ' +
                       Settings::WebServices.WeatherContact;
    if (Conditional && !tasks.WeatherLastModified.isEmpty())
        client.RequestHeaders = {QStringLiteral("If-Modified-Since: ") + tasks.WeatherLastModified};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    client.Get(Settings::WebServices.WeatherURL +
                   QStringLiteral("/weatherapi/locationforecast/2.0/complete?lat=") +
                   WebNumber(tasks.WeatherWeatherLat, 4) + QStringLiteral("&lon=") +
                   WebNumber(tasks.WeatherWeatherLng, 4),
               buffer);
    // Without Conditional the stored expiry and date stay as they are. An exception from Get
    // leaves them untouched too.
    if (Conditional) {
        Settings::Tasks.WeatherExpires = wdExpires(client);
        Settings::Tasks.WeatherLastModified = client.ResponseHeader(QStringLiteral("Last-Modified"));
    }
    return QString::fromUtf8(buffer.data());
}
