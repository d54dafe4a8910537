#pragma once

// Runs ical_oracle.py (python3-icalendar and python3-dateutil as outside readers and writers) with
// Arguments and gives its standard output lines; a run that fails or does not end in time fails
// the current test.

#include "tests/common/test_support.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace qrvltest {

inline QStringList RunIcalOracle(const QStringList &Arguments)
{
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{sourceDir() + QStringLiteral("/tests/exchange/importexport/icalendar/ical_oracle.py")} +
            Arguments);
    EXPECT_TRUE(python.waitForFinished(120000)) << Arguments.join(u' ').toStdString();
    EXPECT_EQ(python.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace qrvltest
