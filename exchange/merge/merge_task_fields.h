#pragma once

// Custom field values of a copied event or to-do, carried by the field records: the item's own copy
// routine takes the values by the source's field ids, which name other fields (or none) in the
// other file. Internal to the merge library.

#include "exchange/merge/merge_records.h"

#include <QHash>
#include <QString>

class TBaseTask;

// Target's values by field id, taken before Target is overwritten.
QHash<qint32, QString> TaskFieldValues(TBaseTask &Item);
// Each enabled field of Target gets the value of the Source field its records pair with it, else
// the value it had (Kept).
void CarryTaskFieldValues(TBaseTask &Source, TBaseTask &Target, const QHash<qint32, QString> &Kept,
                          const TMergeRecords *FieldRecords, bool FromFirst);
// The partner category of Source's, or none; the category's own stamp does not move the item's.
void CarryTaskCategory(TBaseTask &Source, TBaseTask &Target, const TMergeRecords *CategoryRecords, bool FromFirst);
