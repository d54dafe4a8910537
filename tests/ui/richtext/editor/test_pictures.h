#pragma once

// Small pictures for the editor tests: a PNG of one colour.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

inline QByteArray ColouredPNG(QColor Color, QSize Size = QSize(6, 4))
{
    QImage image(Size, QImage::Format_RGB32);
    image.fill(Color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
