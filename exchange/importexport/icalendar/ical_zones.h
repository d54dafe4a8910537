#pragma once

// VTIMEZONE components from the system's zone rules (QTimeZone, system tzdata), for documents that
// write clock times with a TZID: a series keeps its clock time across changes of the clocks only
// when its start is a clock time of a named zone, and the standard asks for the zone's definition
// beside it. Stateless; any thread.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QStringList>

// The id of this computer's zone when its times need one: an IANA id that changes its clocks.
// Empty for zones without changes (UTC, fixed offsets) and ids other readers would not know; those
// times are written as UTC moments instead.
QByteArray iCalSeriesZoneID();

// The lines of a VTIMEZONE (BEGIN to END) for the zone ZoneID covering the local times From to To:
// the observance in force at From and every change of the clocks up to To, each kind of change as
// one STANDARD or DAYLIGHT with its onsets (DTSTART, then RDATE). Empty for an unknown zone.
QStringList iCalTimeZoneLines(const QByteArray &ZoneID, TDateTime From, TDateTime To);
