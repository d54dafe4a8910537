#pragma once

// What python3-icalendar reads in an iCalendar file, one fact a line (see vevent_reader.py): an
// outside reader's view of what we wrote.

#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

inline QStringList VEventFacts(const QString &Path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qrvltest::sourceDir() + QStringLiteral("/tests/sync/cloud/vevent_reader.py"), Path});
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
