// VTIMEZONE texts from libical over the system tzdata, and the computer's zone.

#include "sync/dav/caldav/cd_calendar.h"

#include <libical/ical.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <mutex>

namespace {

const char *const cdzTzdata = "/usr/share/zoneinfo/tzdata.zi";

struct CdzState
{
    std::mutex lock;
    bool prepared = false;
    QHash<QString, QString> links; // link name -> target
    QHash<QString, QString> texts; // id -> component text (empty: unknown)
};

CdzState &cdzState()
{
    static CdzState state;
    return state;
}

// The TZID prefix "/origin/revision/", the revision being the tzdata file's date and its release.
void cdzPrepare(CdzState &state)
{
    if (state.prepared)
        return;
    state.prepared = true;
    QString release = QStringLiteral("unknown");
    QFile file(QString::fromLatin1(cdzTzdata));
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1StringView("# version ")))
                release = line.mid(10).trimmed();
            else if (line.startsWith(QLatin1StringView("L "))) {
                const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
                if (parts.size() == 3)
                    state.links.insert(parts[2], parts[1]);
            }
        }
    }
    const QString date = QFileInfo(file).lastModified().toUTC().date().toString(QStringLiteral("yyyyMMdd"));
    static QByteArray prefix;
    prefix = QStringLiteral("/quorvantelix.mail/%1_%2/").arg(date, release).toUtf8();
    icaltimezone_set_tzid_prefix(prefix.constData());
}

} // namespace

QString VTimeZoneText(const QString &Id)
{
    if (Id.isEmpty() || Id.contains(QLatin1StringView("..")))
        return QString();
    CdzState &state = cdzState();
    // libical's table of built-in zones is filled on first use and is not safe to share.
    const std::lock_guard guard(state.lock);
    cdzPrepare(state);
    if (const auto cached = state.texts.constFind(Id); cached != state.texts.constEnd())
        return *cached;
    QString zoneId = Id;
    for (int hops = 0; hops < 8 && state.links.contains(zoneId); ++hops)
        zoneId = state.links.value(zoneId);
    QString text;
    if (zoneId != QLatin1StringView("UTC")) {
        const QByteArray location = zoneId.toUtf8();
        if (icaltimezone *zone = icaltimezone_get_builtin_timezone(location.constData()))
            if (icalcomponent *component = icaltimezone_get_component(zone)) {
                char *ical = icalcomponent_as_ical_string_r(component);
                text = QString::fromUtf8(ical);
                icalmemory_free_buffer(ical);
            }
    }
    state.texts.insert(Id, text);
    return text;
}

QTimeZone TCDCalendar::FindTimeZone()
{
    const QByteArray id = QTimeZone::systemTimeZoneId();
    const QTimeZone zone(id);
    if (!zone.isValid() || !HasVTimeZone(QString::fromUtf8(id)))
        return QTimeZone();
    return zone;
}
