// VTIMEZONE texts from libical over the system tzdata, and the computer's zone.

#include "sync/dav/caldav/cd_calendar.h"

#include <libical/ical.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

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

// The observances up to the zone's lasting rules are taken from the system zone's own transitions
// and written as onsets in RDATE lines. libical squeezes irregular years into rules such as "the
// Sunday on the 13th, 17th or 19th", which give wrong offsets for some years (London in the 1950s,
// 1960s and 1970s), and its rules with UNTIL beside a floating DTSTART are refused by
// python3-icalendar and the servers built on it. Only the open-ended rules stay as libical wrote
// them. False when the system does not know the zone.
bool cdzHistoryFromSystem(icalcomponent *zone, const QByteArray &id)
{
    const QTimeZone system(id);
    if (!system.isValid())
        return false;
    std::vector<icalcomponent *> lasting, history;
    qint64 cut = std::numeric_limits<qint64>::max();
    for (icalcomponent *observance = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); observance;
         observance = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        icalproperty *rule = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY);
        icalproperty *start = icalcomponent_get_first_property(observance, ICAL_DTSTART_PROPERTY);
        icalproperty *from = icalcomponent_get_first_property(observance, ICAL_TZOFFSETFROM_PROPERTY);
        if (rule && start && from && icaltime_is_null_time(icalproperty_get_rrule(rule).until)) {
            lasting.push_back(observance);
            // The floating DTSTART read as UTC, less the offset it is told in: its UTC moment.
            qint64 onset = qint64(icaltime_as_timet(icalproperty_get_dtstart(start))) -
                           icalproperty_get_tzoffsetfrom(from);
            // libical gets the first onset of some lasting rules wrong (St John's gains two hours
            // from 2038 on): the system zone's transition nearest to it gives the time and the
            // offsets; the rule keeps the days.
            const QTimeZone::OffsetData change =
                system.nextTransition(QDateTime::fromSecsSinceEpoch(onset - 86400, Qt::UTC));
            if (change.atUtc.isValid() && qAbs(change.atUtc.toSecsSinceEpoch() - onset) < 86400) {
                onset = change.atUtc.toSecsSinceEpoch();
                const int before = system.offsetFromUtc(change.atUtc.addSecs(-1));
                icalproperty_set_tzoffsetfrom(from, before);
                if (icalproperty *to = icalcomponent_get_first_property(observance, ICAL_TZOFFSETTO_PROPERTY))
                    icalproperty_set_tzoffsetto(to, change.offsetFromUtc);
                icalproperty_set_dtstart(start,
                                         icaltime_from_timet_with_zone(time_t(onset + before), 0, nullptr));
            }
            cut = std::min(cut, onset);
        } else
            history.push_back(observance);
    }
    for (icalcomponent *observance : history) {
        icalcomponent_remove_component(zone, observance);
        icalcomponent_free(observance);
    }
    for (icalcomponent *observance : lasting)
        icalcomponent_remove_component(zone, observance);

    const QDateTime first(QDate(1800, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime last = cut == std::numeric_limits<qint64>::max()
                               ? QDateTime(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC)
                               : QDateTime::fromSecsSinceEpoch(cut - 1, Qt::UTC);
    // One observance per kind, offsets and name; its later onsets as RDATE lines.
    struct Group
    {
        bool daylight;
        int from, to;
        QString name;
        icalcomponent *observance;
    };
    std::vector<Group> groups;
    const QTimeZone::OffsetDataList transitions = system.transitions(first, last);
    int before = transitions.isEmpty() ? 0 : system.offsetFromUtc(transitions.first().atUtc.addSecs(-1));
    for (const QTimeZone::OffsetData &change : transitions) {
        const bool daylight = change.daylightTimeOffset != 0;
        const int to = change.offsetFromUtc;
        const struct icaltimetype onset =
            icaltime_from_timet_with_zone(time_t(change.atUtc.toSecsSinceEpoch() + before), 0, nullptr);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group &g) {
            return g.daylight == daylight && g.from == before && g.to == to && g.name == change.abbreviation;
        });
        if (group == groups.end()) {
            icalcomponent *observance =
                daylight ? icalcomponent_new_xdaylight() : icalcomponent_new_xstandard();
            icalcomponent_add_property(observance,
                                       icalproperty_new_tzname(change.abbreviation.toUtf8().constData()));
            icalcomponent_add_property(observance, icalproperty_new_tzoffsetfrom(before));
            icalcomponent_add_property(observance, icalproperty_new_tzoffsetto(to));
            icalcomponent_add_property(observance, icalproperty_new_dtstart(onset));
            groups.push_back({daylight, before, to, change.abbreviation, observance});
        } else {
            struct icaldatetimeperiodtype rdate = {};
            rdate.time = onset;
            rdate.period = icalperiodtype_null_period();
            icalcomponent_add_property(group->observance, icalproperty_new_rdate(rdate));
        }
        before = to;
    }
    // A zone that never changed keeps one observance with its offset.
    if (groups.empty()) {
        const int offset = system.offsetFromUtc(first);
        icalcomponent *observance = icalcomponent_new_xstandard();
        icalcomponent_add_property(observance,
                                   icalproperty_new_tzname(system.abbreviation(first).toUtf8().constData()));
        icalcomponent_add_property(observance, icalproperty_new_tzoffsetfrom(offset));
        icalcomponent_add_property(observance, icalproperty_new_tzoffsetto(offset));
        icalcomponent_add_property(observance,
                                   icalproperty_new_dtstart(icaltime_from_timet_with_zone(0, 0, nullptr)));
        groups.push_back({false, offset, offset, QString(), observance});
    }
    for (const Group &group : groups)
        icalcomponent_add_component(zone, group.observance);
    for (icalcomponent *observance : lasting)
        icalcomponent_add_component(zone, observance);
    return true;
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
                icalcomponent *copy = icalcomponent_new_clone(component);
                if (cdzHistoryFromSystem(copy, location)) {
                    char *ical = icalcomponent_as_ical_string_r(copy);
                    text = QString::fromUtf8(ical);
                    icalmemory_free_buffer(ical);
                }
                icalcomponent_free(copy);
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
