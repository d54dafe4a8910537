#pragma once

// What every web-service request shares: whether the program may go on the web and through which
// proxy, the clock the forecast cache ages by, and the number form the services expect.

#include "app/core/datetime.h"
#include "app/utils/web_download.h"

#include <QDateTime>
#include <QString>

#include <functional>

struct TWebServicesEnvironment
{
    // The offline switch and the proxy; empty: online, the [Proxy] settings.
    std::function<TWebAccess()> Access;
    // The wall clock; tests set their own.
    std::function<QDateTime()> Now;
};
TWebServicesEnvironment &WebServicesEnv();

TWebAccess WebServicesAccess();
QDateTime WebServicesNow();

// The number with at most Decimals decimals, "." as separator, no grouping, no trailing zeros.
QString WebNumber(double Value, int Decimals);
// The shortest form that reads back the same (at most 15 significant digits), "." as separator.
QString WebShortNumber(double Value);
// A download with the services' short time-outs into a UTF-8 text; false offline or on any failure.
bool WebDownloadText(const QString &Url, QString &Text);
