#pragma once

// A position track for tests: NMEA sentences with their checksums, written to a file that the
// position service replays as a receiver would deliver them.

#include "services/web/geo_location.h"

#include <QByteArray>
#include <QFile>
#include <QGeoPositionInfoSource>
#include <QString>

namespace qrvltest {

inline QByteArray NmeaSentence(const QByteArray &Body)
{
    quint8 sum = 0;
    for (char c : Body)
        sum ^= quint8(c);
    return '$' + Body + '*' + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// Writes the sentences to Folder/track.nmea and makes the position service replay them; false when
// the file cannot be written. The caller empties GeoPositionSourceFactory() after the test.
inline bool ReplayNmeaTrack(const QString &Folder, const QByteArray &Sentences)
{
    const QString track = Folder + QStringLiteral("/track.nmea");
    QFile out(track);
    if (!out.open(QIODevice::WriteOnly) || out.write(Sentences) != Sentences.size())
        return false;
    out.close();
    GeoPositionSourceFactory() = [track](QObject *Parent) {
        return QGeoPositionInfoSource::createSource(QStringLiteral("nmea"),
                                                    {{QStringLiteral("nmea.source"), track}}, Parent);
    };
    return true;
}

// Two fixes at 48.1173 N, 11.5825 E.
inline QByteArray MunichTrack()
{
    return NmeaSentence("GPRMC,120000.00,A,4807.0380,N,01134.9480,E,0.0,0.0,120531,,,A") +
           NmeaSentence("GPRMC,120001.00,A,4807.0380,N,01134.9480,E,0.0,0.0,120531,,,A");
}

} // namespace qrvltest
