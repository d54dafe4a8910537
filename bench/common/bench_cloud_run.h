#pragma once

// The cloud profile runs of the cloud benchmarks: a profile of a self-hosted server made in a
// database, and one whole run of it, timed.

#include "items/core/item_types.h"

#include <QString>

class TDB;

// A two-way profile (kind 24) of the server at URL for the item types; its id.
qint32 BenchCloudProfile(TDB &DB, const QString &Name, const QString &URL, const QString &User,
                         const QString &Password, TItemTypes Types);
// The seconds of one whole run of the profile, from its start to its end. A failed run throws
// Exception naming What and the run's failure text.
double BenchCloudRun(TDB &DB, qint32 Profile, const char *What);
