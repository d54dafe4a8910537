#pragma once

// The outside readers of the calendar tests: ical_oracle.py (python3-icalendar and python3-dateutil
// as readers and writers) and libical's restriction check (ical_check_oracle.c, built when libical
// is there). A run that fails or does not end in time fails the current test.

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

// What libical's parser and restriction check find wrong in Text, one line each; nothing when the
// check is not built.
inline QStringList IcalCheckErrors(const QByteArray &Text)
{
#ifdef QRVL_ICAL_CHECK_ORACLE
    QProcess check;
    check.start(QStringLiteral(QRVL_ICAL_CHECK_ORACLE), {});
    EXPECT_TRUE(check.waitForStarted());
    check.write(Text);
    check.closeWriteChannel();
    EXPECT_TRUE(check.waitForFinished(60000));
    EXPECT_LE(check.exitCode(), 1) << check.readAllStandardError().constData();
    return QString::fromUtf8(check.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
#else
    Q_UNUSED(Text);
    return {};
#endif
}

} // namespace qrvltest
