#pragma once

// Small types shared by every class of the engine access layer. Kept free of the client library's
// header so that code above the engine layer does not pull it in.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

// The engine's status vector: clusters of an argument type and its values, ended by type 0.
// Every object that calls the engine owns one; they are never shared between objects.
using TStatusVector = std::array<std::intptr_t, 20>;

// An engine handle (attachment, transaction, statement, blob, service) of the 64-bit client API.
using TISCHandle = unsigned int;

// The engine's 8-byte id of a blob or array.
struct TISCQuad
{
    std::int32_t high = 0;
    std::uint32_t low = 0;
    bool operator==(const TISCQuad &) const = default;
};

// Connections run with one character set, and every text that crosses the client library (file
// names, SQL, messages, user names, event names) is in its encoding. On this system that is UTF-8.
inline constexpr char EngineCharacterSet[] = "UTF8";
inline constexpr int EngineCodePage = 65001;

inline QByteArray ToEngineText(const QString &text)
{
    return text.toUtf8();
}

inline QString FromEngineText(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

class TIBSQL;
using TNotifyEvent = std::function<void()>;
using TSQLNotifyEvent = std::function<void(TIBSQL *Sender)>;
// The whole content of a blob: a handler may change the bytes in place but never their number.
using TBufferOperationEvent = std::function<void(void *Buffer, int BufSize)>;
