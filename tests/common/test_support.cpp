#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QFile>

namespace qrvltest {

QString sourceDir()
{
    const QByteArray env = qgetenv("QRVL_SOURCE_DIR");
    return env.isEmpty() ? QStringLiteral(QRVL_SOURCE_DIR_DEFAULT) : QString::fromUtf8(env);
}

QString fixturePath(const QString &relative)
{
    return sourceDir() + QStringLiteral("/tests/fixtures/") + relative;
}

QByteArray readFixture(const QString &relative)
{
    QFile f(fixturePath(relative));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << relative.toStdString();
        return {};
    }
    return f.readAll();
}

}  // namespace qrvltest
