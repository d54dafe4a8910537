#pragma once

// What the event and to-do row readers and stores share.

#include <QByteArray>

class TIBXSQLVAR;

// The description's UTF-8 bytes over its two columns: the first Width bytes, then the rest.
struct TSplitText
{
    QByteArray Head;
    QByteArray Rest;
};
TSplitText SplitTextColumns(const QByteArray &Bytes, int Width);
inline constexpr int TaskTextWidth = 2000;
