/*
 * Runs each case step by step through exec, every step in an isql process of its own, and checks
 * its error text and its printed rows.
 */
#include "tests/db/schema/schema_cases.h"

#include <gtest/gtest.h>

namespace schematest {

void SchemaCases::runCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int n = 0;
        for (const Step &step : c.steps) {
            SCOPED_TRACE(
                QStringLiteral("step %1 as %2").arg(++n).arg(QLatin1String(step.user)).toStdString());
            const IsqlResult r = exec(QString::fromUtf8(step.sql), QString::fromLatin1(step.user));
            const QString wanted = QString::fromUtf8(step.error);
            if (wanted.isEmpty())
                EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
            else
                EXPECT_TRUE(r.err.contains(wanted))
                    << "expected " << step.error << ", got: " << r.err.toStdString();
            // Rows are compared even when an error is expected, so a failing step with an empty
            // list must print nothing. Rows of several queries follow each other in statement
            // order.
            const QStringList rows = outputRows(r.out);
            EXPECT_EQ(rows.join(QLatin1Char('\n')).toStdString(),
                      step.rows.join(QLatin1Char('\n')).toStdString());
        }
    }
}

} // namespace schematest
