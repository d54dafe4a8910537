/*
 * Converts bytes to and from hex and makes seeded data for the cipher tests.
 */
#pragma once

#include <QByteArray>

#include <random>

inline QByteArray fromHex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

inline QByteArray toHex(const QByteArray &bytes)
{
    return bytes.toHex();
}

inline QByteArray toHex(const void *data, int size)
{
    return QByteArray(static_cast<const char *>(data), size).toHex();
}

// Reproducible pseudo-random test data.
inline QByteArray testBytes(int size, unsigned seed)
{
    // The C++ standard fixes this generator's sequence, so a seed gives the same bytes everywhere.
    std::mt19937 gen(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char &c : out)
        c = char(gen());
    return out;
}
