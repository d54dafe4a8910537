#pragma once

// Usage statistics: feature handlers report the use of a feature by an event name with an
// optional value and text. Each name and value goes out at most once a day, as a JSON message
// posted in the background. Nothing leaves the machine unless the user turned the statistics on,
// and the id sent is an anonymous number of this installation, unrelated to any key or secret.

#include "app/utils/internet_http.h"

#include <QDate>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

inline constexpr const char *UsageStatsEndpoint = "https://stats.quorvantelix.com/api/1.0/";

struct TUsageStatsSettings
{
    bool StoreStatistics = false; // Options/StoreStatistics
    bool Offline = false;         // the main window's online switch is off
    TProxySettings Proxy;
    QString VersionText; // UsageVersionText(ProgramVersionText, BuildNumber)
    // The anonymous number of this installation; 0: a random number for this run.
    quint32 InstallId = 0;
    QString Endpoint = QString::fromLatin1(UsageStatsEndpoint);
};

// The version, followed by a blank and the build number for a release build with a build number.
QString UsageVersionText(const QString &programVersion, quint16 buildNumber);

class TUsageStats
{
public:
    // today: the current date; the local date when not given (tests pass their own clock).
    explicit TUsageStats(std::function<QDate()> today = {});
    ~TUsageStats();

    // User-interface thread only. True when a post was started for the event.
    bool PostUsageEvent(const QString &name, const QString &value, const QString &text,
                        const TUsageStatsSettings &settings);
    // Waits for the posts under way; false when they did not end in time.
    bool WaitForPosts(int milliseconds);
    int SentTodayCount() const { return int(m_sentToday.size()); }

private:
    friend class TAnaliticsThread;
    std::function<QDate()> m_today;
    std::vector<std::pair<QString, qint64>> m_sentToday; // name + value, day number
    std::atomic<qint32> m_userNumber{0};
    QThreadPool m_posts;
};

// The program's statistics: the same list and user number for the whole run.
TUsageStats &ProgramUsageStats();
void PostUsageEvent(const QString &name, const QString &value, const QString &text,
                    const TUsageStatsSettings &settings);
