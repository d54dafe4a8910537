#pragma once

// The message of the EWebDAVError a call raises, empty when it raises none: refusals as table rows.

#include "sync/dav/webdav/webdav.h"

#include <QString>

#include <functional>

inline QString wdRaised(const std::function<void()> &call)
{
    try {
        call();
    } catch (const EWebDAVError &e) {
        return e.message();
    }
    return QString();
}
