#pragma once

// Comma lists of item ids that end up inside an "in (...)" clause.

#include <QString>

// The entries of a comma list as decimal 64-bit integers joined by ","; empty for an empty list.
// Anything that is not an integer raises EConvertError before any SQL is built from the list.
QString ValidatedIDList(const QString &IDs);
