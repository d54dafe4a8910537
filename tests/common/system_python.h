#pragma once

#include <QFileInfo>
#include <QString>

// The Debian system interpreter, which has the packaged peer modules (aiosmtpd), even when
// another python3 comes first on the PATH.
inline QString SystemPython()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}
