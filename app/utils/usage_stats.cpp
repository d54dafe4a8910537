/*
 * Posts usage events as JSON from pool threads, at most once a day for the same name and value.
 * PostUsageEvent checks the settings and the list of what was sent today, then hands a copy of the
 * data to a runnable. The runnables share the user number in TUsageStats, where 0 means that the
 * init message has not been claimed yet. The destructor waits for them, because they hold a
 * reference to that object.
 */
#include "app/utils/usage_stats.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QRunnable>
#include <QThread>

#include <nlohmann/json.hpp>

namespace {

constexpr int PostTimeout = 1000;
constexpr qint64 AnswerLimit = 64 * 1024;
const char *const ProgramCode = "QRVLMail";

QByteArray toJson(const nlohmann::ordered_json &message)
{
    return QByteArray::fromStdString(message.dump(2, ' ', true));
}

} // namespace

// One event on its way: posts the init message first when this run has not sent it, then the
// event. Runs at low priority; every failure is swallowed, and the event is not retried.
class TAnaliticsThread : public QRunnable
{
public:
    TAnaliticsThread(TUsageStats &stats, const QString &name, const QString &value, const QString &text,
                     const TUsageStatsSettings &settings)
        : m_stats(stats), m_name(name), m_value(value), m_text(text), m_settings(settings)
    {
    }

    void run() override
    {
        QThread::currentThread()->setPriority(QThread::LowPriority);
        try {
            qint32 expected = 0;
            qint32 id = qint32(m_settings.InstallId);
            // Zero is the mark for "init not sent", so it cannot serve as a number and is drawn
            // again.
            while (id == 0)
                id = qint32(QRandomGenerator::system()->generate());
            // Of several runnables only the one that swaps out the 0 posts init; the others use
            // the number it stored. The number is set before posting, so a failed init is not
            // repeated.
            if (m_stats.m_userNumber.compare_exchange_strong(expected, id)) {
                post({{"name", "init"}, {"params", {{"iduser", id}, {"computerhash", id}}}});
            }
            if (!m_name.isEmpty()) {
                nlohmann::ordered_json params = {{"iduser", m_stats.m_userNumber.load()},
                                                 {"prog", ProgramCode},
                                                 {"progversion", m_settings.VersionText.toStdString()},
                                                 {"eventname", m_name.toStdString()}};
                if (!m_value.isEmpty())
                    params["eventvalue"] = m_value.toStdString();
                if (!m_text.isEmpty())
                    params["eventtext"] = m_text.toStdString();
                post({{"name", "event"}, {"params", params}});
            }
        } catch (...) {
        }
    }

private:
    void post(const nlohmann::ordered_json &message)
    {
        // An EHTTPError ends here, so the event is still tried after a failed init. Other
        // exceptions leave through run and end the whole job.
        THTTPClient client;
        client.HandleRedirects = true;
        client.ConnectTimeout = PostTimeout;
        client.ReadTimeout = PostTimeout;
        client.MaxResponseSize = AnswerLimit;
        ConfigureHTTPClient(client, m_settings.Proxy);
        QBuffer answer;
        answer.open(QIODevice::WriteOnly);
        try {
            client.Post(m_settings.Endpoint, toJson(message),
                        QStringLiteral("application/json; charset=UTF-8"), answer);
        } catch (const EHTTPError &) {
        }
    }

    TUsageStats &m_stats;
    QString m_name, m_value, m_text;
    TUsageStatsSettings m_settings;
};

QString UsageVersionText(const QString &programVersion, quint16 buildNumber)
{
    const bool preRelease = programVersion.contains(QLatin1StringView("Beta")) ||
                            programVersion.contains(QLatin1StringView("RC"));
    // Build 345 turns "2.1" into "2.1 345", while "2.1 Beta" stays as it is. The match is
    // case-sensitive.
    if (preRelease || buildNumber == 0)
        return programVersion;
    return programVersion + u' ' + QString::number(buildNumber);
}

TUsageStats::TUsageStats(std::function<QDate()> today) : m_today(std::move(today))
{
    // Calling an empty std::function would throw, so the system date stands in.
    if (!m_today)
        m_today = [] { return QDate::currentDate(); };
}

TUsageStats::~TUsageStats()
{
    m_posts.waitForDone();
}

bool TUsageStats::PostUsageEvent(const QString &name, const QString &value, const QString &text,
                                 const TUsageStatsSettings &settings)
{
    if (settings.Offline || !settings.StoreStatistics)
        return false;
    const qint64 today = m_today().toJulianDay();
    // The text is not part of the key: a second event that differs only in its text is dropped on
    // that day.
    const QString key = name + value;
    for (auto it = m_sentToday.end(); it != m_sentToday.begin();) {
        --it;
        // Entries of other days are dropped on the way. erase returns the following position, from
        // which the next step back reaches the entry before the erased one.
        if (it->second != today)
            it = m_sentToday.erase(it);
        else if (it->first == key)
            return false;
    }
    // Noted before the post is made, so a failed event also counts as sent for today.
    m_sentToday.emplace_back(key, today);
    m_posts.start(new TAnaliticsThread(*this, name, value, text, settings));
    return true;
}

bool TUsageStats::WaitForPosts(int milliseconds)
{
    // False means that the time ran out with posts still running.
    return m_posts.waitForDone(milliseconds);
}

TUsageStats &ProgramUsageStats()
{
    // Created at the first call; its destructor runs at program exit and waits there for
    // unfinished posts.
    static TUsageStats stats;
    return stats;
}

void PostUsageEvent(const QString &name, const QString &value, const QString &text,
                    const TUsageStatsSettings &settings)
{
    ProgramUsageStats().PostUsageEvent(name, value, text, settings);
}
