#pragma once

// Comma lists of decimal item ids, as callers pass them around, read into numbers before any of them
// reaches a statement. Two readings: the lenient one drops an entry that is not a 64-bit integer
// (lists the program wrote itself, where a damaged entry should not stop the rest); the strict one
// raises, so a batch built from outside input runs whole or not at all. Either way only numbers are
// ever written into SQL.

#include "app/core/exception.h"

#include <QList>
#include <QString>

// A list entry that is not an item id.
class EInvalidIDList : public EConvertError
{
public:
    using EConvertError::EConvertError;
};

// Entries separated by commas or blanks; anything that is not a number is dropped.
QList<qint64> ParseIDList(const QString &IDs);
// Entries separated by commas (blanks around them and empty entries ignored); anything else raises
// EInvalidIDList.
QList<qint64> ParseIDListStrict(const QString &IDs);
// The ids as a canonical comma text.
QString IDListToText(const QList<qint64> &IDs);
// The strict reading as canonical comma text, for an "in (...)" clause; empty for an empty list.
QString ValidatedIDList(const QString &IDs);
