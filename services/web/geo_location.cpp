/*
 * Finds the user's position in two separate ways: by a request to the device's position source, or
 * by asking a web service about the public network address. GetGeoPositionAsync resets the shared
 * coordinates and hands the source to a TGeoPositionRequest, whose thread stores the result in
 * them before it calls OnDone. GetGeoPosition wraps this in a blocking wait. TIPInfoThread
 * downloads the service's answer, has ReadIPInfo fill its record and then calls the receiver.
 */
#include "services/web/geo_location.h"

#include "app/core/run_on_ui_thread.h"
#include "app/start/settings.h"
#include "services/web/web_services.h"

#include <nlohmann/json.hpp>

#include <QEventLoop>
#include <QGeoPositionInfoSource>
#include <QTimer>

#include <condition_variable>
#include <mutex>

std::atomic<double> GeoLatitude{GeoNoCoordinate};
std::atomic<double> GeoLongitude{GeoNoCoordinate};

namespace {

QGeoPositionInfoSource *glMakeSource(QObject *parent)
{
    if (auto &factory = GeoPositionSourceFactory())
        return factory(parent);
    return QGeoPositionInfoSource::createDefaultSource(parent);
}

// One position request on a thread of its own, whose event loop carries the source's signals.
class TGeoPositionRequest : public QThread
{
public:
    // The source must come without a parent, because moveToThread refuses an object that has one;
    // GetGeoPositionAsync therefore makes it with nullptr.
    TGeoPositionRequest(std::unique_ptr<QGeoPositionInfoSource> Source, TGeoPositionDone OnDone)
        : m_source(std::move(Source)), m_onDone(std::move(OnDone))
    {
        m_source->moveToThread(this);
        connect(this, &QThread::finished, this, &QObject::deleteLater);
    }

protected:
    void run() override
    {
        QEventLoop loop;
        // The first of answer, error and time-out decides the result; finish ignores whatever
        // follows.
        bool done = false;
        auto finish = [&](double lat, double lng) {
            if (done)
                return;
            done = true;
            GeoLatitude = lat;
            GeoLongitude = lng;
            loop.quit();
        };
        QGeoPositionInfoSource *source = m_source.get();
        QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, &loop,
                         [&](const QGeoPositionInfo &info) {
                             const QGeoCoordinate c = info.coordinate();
                             if (c.isValid())
                                 finish(c.latitude(), c.longitude());
                             else
                                 finish(GeoNoCoordinate, GeoNoCoordinate);
                         });
        QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, &loop,
                         [&](QGeoPositionInfoSource::Error) { finish(GeoNoCoordinate, GeoNoCoordinate); });
        // Our own limit too: a source that neither answers nor fails must not hold the caller.
        QTimer::singleShot(GeoPositionTimeout().load(), &loop,
                           [&] { finish(GeoNoCoordinate, GeoNoCoordinate); });
        // Posted, so that the request starts inside loop.exec. A source failing at once before
        // that would call quit on a loop not yet running, which has no effect, and with done
        // already set not even the time-out could end the loop.
        QTimer::singleShot(0, &loop, [&] { source->requestUpdate(GeoPositionTimeout().load()); });
        loop.exec();
        // Destroyed here because the source lives on this thread, and before the callback is told
        // that the request is over.
        m_source.reset();
        // True also after an error or a time-out: it says that a request was made, and the
        // coordinates tell whether a position came.
        if (m_onDone)
            m_onDone(true);
    }

private:
    std::unique_ptr<QGeoPositionInfoSource> m_source;
    TGeoPositionDone m_onDone;
};

} // namespace

std::function<QGeoPositionInfoSource *(QObject *Parent)> &GeoPositionSourceFactory()
{
    static std::function<QGeoPositionInfoSource *(QObject *)> factory;
    return factory;
}

std::atomic<int> &GeoPositionTimeout()
{
    static std::atomic<int> timeout{GeoPositionTimeoutMs};
    return timeout;
}

void GetGeoPositionAsync(TGeoPositionDone OnDone)
{
    // Reset first, so that no position of an earlier request is taken for the new one.
    GeoLatitude = GeoNoCoordinate;
    GeoLongitude = GeoNoCoordinate;
    std::unique_ptr<QGeoPositionInfoSource> source(glMakeSource(nullptr));
    if (!source) {
        if (OnDone)
            OnDone(false);
        return;
    }
    auto *request = new TGeoPositionRequest(std::move(source), std::move(OnDone));
    request->start();
}

bool GetGeoPosition(double &Lat, double &Lng)
{
    struct TWait
    {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Done = false;
        bool FromService = false;
    };
    // Shared with the callback, which may still run after the wait below has given up and this
    // function has returned.
    auto wait = std::make_shared<TWait>();
    // Without a source the callback runs inside this call, so the lock may only be taken
    // afterwards; holding it here would deadlock.
    GetGeoPositionAsync([wait](bool fromService) {
        std::lock_guard<std::mutex> guard(wait->Lock);
        wait->Done = true;
        wait->FromService = fromService;
        wait->Changed.notify_all();
    });
    std::unique_lock<std::mutex> guard(wait->Lock);
    // The request keeps its own time-out; a little more here covers its start.
    const bool ended = wait->Changed.wait_for(
        guard, std::chrono::milliseconds(GeoPositionTimeout().load() + 2000), [&] { return wait->Done; });
    if (ended && !wait->FromService) {
        Lat = Lng = GeoNoCoordinate;
        return false;
    }
    // With the default limit of 30000 ms the wait ends after 32000 ms at the latest; the result is
    // then 999/999 but still true, since a source existed.
    Lat = ended ? GeoLatitude.load() : GeoNoCoordinate;
    Lng = ended ? GeoLongitude.load() : GeoNoCoordinate;
    return true;
}

void ReadIPInfo(const QString &JSonText, TIPInfo &Info)
{
    const QByteArray utf8 = JSonText.toUtf8();
    // With exceptions off, malformed text gives a discarded value, which is no object, and Info
    // stays as it was.
    const auto doc = nlohmann::json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (!doc.is_object())
        return;
    const auto lat = doc.find("lat"), lon = doc.find("lon"), country = doc.find("countryCode");
    // Both or nothing: an answer with a numeric lat but no lon leaves Found false and both
    // coordinates untouched. The country below is read regardless.
    if (lat != doc.end() && lon != doc.end() && lat->is_number() && lon->is_number()) {
        Info.Lat = lat->get<double>();
        Info.Lng = lon->get<double>();
        Info.Found = true;
    }
    if (country != doc.end() && country->is_string())
        Info.CountryCode = QString::fromStdString(country->get<std::string>());
}

TIPInfoThread::TIPInfoThread(TResultEvent OnResult)
    : FOnResult(std::move(OnResult)), m_info(std::make_unique<TIPInfo>())
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void TIPInfoThread::run()
{
    QString text;
    // A failed download leaves the record at its defaults, and the receiver is called all the
    // same.
    if (WebDownloadText(Settings::WebServices.IPInfoURL + QStringLiteral("/json"), text))
        ReadIPInfo(text, *m_info);
    RunOnUiThread([this] {
        if (FOnResult)
            FOnResult(this);
    });
}
