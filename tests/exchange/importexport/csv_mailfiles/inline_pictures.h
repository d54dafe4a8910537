#pragma once

// Messages with inline pictures, and the pictures a PDF holds as pdfimages lists them.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

namespace inlinepictures {

// A picture of Width by Height pixels as PNG, in base64 lines as a message carries it.
inline QByteArray pngBase64(int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray lines;
    const QByteArray encoded = png.toBase64();
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        lines += encoded.mid(i, 76) + "\r\n";
    return lines;
}

// An HTML message with inline pictures: Html names them, Parts holds the related parts.
inline QByteArray relatedMessage(const QByteArray &Subject, const QByteArray &Html, const QByteArray &Parts)
{
    return "From: Ann <ann@example.org>\r\nTo: bob@example.org\r\nSubject: " + Subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"rel\"\r\n\r\n"
           "--rel\r\nContent-Type: text/html; charset=us-ascii\r\n\r\n" +
           Html + "\r\n" + Parts + "--rel--\r\n";
}

inline QByteArray picturePart(const QByteArray &ContentID, int Width, int Height)
{
    return "--rel\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\nContent-ID: <" + ContentID +
           ">\r\nContent-Disposition: inline\r\n\r\n" + pngBase64(Width, Height);
}

// The width and height of each picture pdfimages finds in the file, one-pixel stand-ins left out.
inline QList<QSize> picturesIn(const QByteArray &List)
{
    QList<QSize> sizes;
    const QList<QByteArray> lines = List.split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> columns = lines[i].simplified().split(' ');
        if (columns.size() > 4 && columns[2] == "image" && !(columns[3] == "1" && columns[4] == "1"))
            sizes.append(QSize(columns[3].toInt(), columns[4].toInt()));
    }
    return sizes;
}

} // namespace inlinepictures
