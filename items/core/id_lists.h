#pragma once

// Comma lists of decimal ids, as callers pass them around, read into numbers before any of them
// reaches a statement: an entry that is not a 64-bit integer is dropped, never written into SQL.

#include <QList>
#include <QString>

QList<qint64> ParseIDList(const QString &IDs);
