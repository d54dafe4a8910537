/*
 * Overloads gtest finds by argument-dependent lookup: strings print in quotes, lists in braces
 * with commas between.
 */
#pragma once

// Readable QString values in failure messages.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}
inline void PrintTo(const QStringList &List, std::ostream *Out)
{
    *Out << '{' << List.join(QStringLiteral(", ")).toStdString() << '}';
}
