#pragma once

// The user's position: from the device's position service (Qt Positioning), else from the
// public network address. Access counts as allowed when a position source exists; a position
// request gives up after GeoPositionTimeoutMs with 999/999.

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class QGeoPositionInfoSource;
class QObject;

inline constexpr double GeoNoCoordinate = 999;
inline constexpr int GeoPositionTimeoutMs = 30000;

// Makes the position source (parent: the object that owns it, on the thread that asks); null when
// the device has none. Empty: the desktop's default source. Tests replay an NMEA file.
std::function<QGeoPositionInfoSource *(QObject *Parent)> &GeoPositionSourceFactory();
// The request's time-out in milliseconds; tests shorten it.
std::atomic<int> &GeoPositionTimeout();

// The last position the service delivered; 999 for none.
extern std::atomic<double> GeoLatitude;
extern std::atomic<double> GeoLongitude;

// Called once when the position request ends. FromService is false when no request was made (no
// source); the position is then 999/999. Runs on a thread of the position request, or on the
// caller's thread without a source: a receiver that touches windows hands the work over itself.
using TGeoPositionDone = std::function<void(bool FromService)>;

// Starts a position request and returns at once; the position lands in GeoLatitude/GeoLongitude.
void GetGeoPositionAsync(TGeoPositionDone OnDone);
// Waits (without running the caller's event loop) for a position, at most the time-out. False with
// 999/999 when there is no position source; true otherwise, with 999/999 when none came in time.
bool GetGeoPosition(double &Lat, double &Lng);

struct TIPInfo
{
    bool Found = false; // both coordinates were in the answer
    double Lat = GeoNoCoordinate;
    double Lng = GeoNoCoordinate;
    QString CountryCode;
};

// The position of the public network address (plain HTTP, the service's form): one request, then
// OnResult on the user-interface thread, also offline and after a failure. The thread frees
// itself; the receiver takes Info during the call.
class TIPInfoThread : public QThread
{
public:
    using TResultEvent = std::function<void(TIPInfoThread *Sender)>;
    explicit TIPInfoThread(TResultEvent OnResult);

    std::unique_ptr<TIPInfo> TakeInfo() { return std::move(m_info); }

protected:
    void run() override;

private:
    TResultEvent FOnResult;
    std::unique_ptr<TIPInfo> m_info;
};

// Reads an answer of the network-address service into Info.
void ReadIPInfo(const QString &JSonText, TIPInfo &Info);
