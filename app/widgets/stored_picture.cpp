#include "app/widgets/stored_picture.h"

#include <QImage>

void ReadPictureAndCrop(QImage &picture, QIODevice &stream, TCropRect &crop)
{
    picture = QImage();
    TStoredPicture stored;
    ReadStoredPicture(stream, stored, crop);
    if (stored.Kind == TPictureKind::None)
        return;
    // The kind from the first bytes picks the decoder, as the stored format has always done: data
    // that starts like a JPEG is a JPEG or nothing.
    QImage decoded;
    if (!decoded.loadFromData(stored.Data, PictureFormatName(stored.Kind)))
        throw EInvalidGraphic(QStringLiteral("The %1 picture cannot be read")
                                  .arg(QString::fromLatin1(PictureFormatName(stored.Kind)).toUpper()));
    picture = decoded;
}

void ReadPictureFromStream(QImage &picture, QIODevice &stream)
{
    TCropRect unused;
    ReadPictureAndCrop(picture, stream, unused);
}
