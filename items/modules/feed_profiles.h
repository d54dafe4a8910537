#pragma once

// A calendar subscription (a feed) is a sync profile that names the calendar or to-do list it
// fills, in its "idCalendar" or "TreeID" parameter. Removing or renaming the subscription goes
// through its profiles, so that the profile, the container it made and its colour stay in step.

#include <QString>

class TDB;

// Deletes every profile that names ID as its calendar or to-do list, from the last to the first,
// with what each made (its calendar, category, to-do list and feed mappings). The answer of the
// last deletion: false when no profile names ID.
bool DeleteFeedSyncProfiles(TDB &DB, qint64 ID);
// Gives every profile that names ID the new name and "Color" parameter, and the calendar and the
// to-do list it names the same name and colour; one write transaction per profile, rolled back
// on a failure.
void UpdateFeedNameAndColor(TDB &DB, qint64 ID, const QString &Name, qint32 Color);
