#pragma once

// Failure messages show texts, not their UTF-16 code units.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}

inline void PrintTo(const QStringList &AList, std::ostream *AOut)
{
    *AOut << '[';
    for (const QString &item : AList)
        *AOut << '"' << item.toStdString() << "\" ";
    *AOut << ']';
}
