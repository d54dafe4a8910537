#pragma once

// Deleting a category takes its events and to-dos with it: those the user may change go to the
// trash (or for good); read-only ones, and every item of other categories, stay.

#include <QtGlobal>

class TDB;

// The events first (a series head after its occurrences), then the to-dos, each kind in one
// write transaction of its own.
void DeleteTasksOfCategory(TDB &DB, qint32 idCategory, bool ToTrash);
