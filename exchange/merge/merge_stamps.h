#pragma once

// Change stamps carried over with a copy for the kinds whose objects stamp themselves on every
// change (categories, note icons): after the list is stored the copied rows get the source's
// stamp, so the next merge sees the pair as unchanged. Internal to the merge library.

#include "app/core/datetime.h"

#include <QString>

#include <vector>

class TDB;

struct TChangeStamp
{
    TDB *DB = nullptr;
    qint64 Id = 0;
    TDateTime LastChanged = 0;
};

// Runs UpdateSQL ("update ... set LastChanged=:P0 where id...=:P1") for each stamp, inside the
// running write transaction 1 of the stamp's database.
void WriteChangeStamps(const QString &UpdateSQL, const std::vector<TChangeStamp> &Stamps);
