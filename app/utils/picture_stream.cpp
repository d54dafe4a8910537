/*
 * Takes a stored stream apart into crop rectangle and picture file, and puts one together again.
 * Reading strips the header before the kind is judged, so the format is told from the picture's
 * own first bytes. PictureKindOf answers an icon where no signature fits, so None is left in place
 * only for a stream too short to read.
 */
#include "app/utils/picture_stream.h"

#include <QIODevice>
#include <QtEndian>

namespace {

constexpr char CropTag[] = "CROP";
constexpr int HeaderSize = 20;

} // namespace

TPictureKind PictureKindOf(const QByteArray &pictureFile)
{
    if (pictureFile.startsWith("\x89PNG"))
        return TPictureKind::PNG;
    if (pictureFile.startsWith("GIF"))
        return TPictureKind::GIF;
    if (pictureFile.startsWith("\xFF\xD8"))
        return TPictureKind::JPEG;
    if (pictureFile.startsWith("BM"))
        return TPictureKind::Bitmap;
    return TPictureKind::Icon;
}

const char *PictureFormatName(TPictureKind kind)
{
    switch (kind) {
    case TPictureKind::PNG:
        return "png";
    case TPictureKind::GIF:
        return "gif";
    case TPictureKind::JPEG:
        return "jpeg";
    case TPictureKind::Bitmap:
        return "bmp";
    case TPictureKind::Icon:
        return "ico";
    case TPictureKind::None:
        break;
    }
    return "";
}

void ReadStoredPicture(QIODevice &stream, TStoredPicture &picture, TCropRect &crop)
{
    picture = TStoredPicture();
    stream.seek(0);
    QByteArray bytes = stream.readAll();
    if (bytes.size() < 4)
        return;
    if (bytes.startsWith(CropTag)) {
        qint32 *fields[] = {&crop.Left, &crop.Top, &crop.Right, &crop.Bottom};
        for (int i = 0; i < 4; ++i) {
            // Left starts at byte 4 and Bottom at 16, which ends the 20-byte header. A 14-byte
            // stream sets Left and Top and stops at Right, which would need bytes 12 to 15.
            const qsizetype at = 4 + 4 * i;
            if (at + 4 > bytes.size())
                break;
            *fields[i] = qFromLittleEndian<qint32>(bytes.constData() + at);
        }
        bytes.remove(0, qMin<qsizetype>(HeaderSize, bytes.size()));
    }
    picture.Kind = PictureKindOf(bytes);
    picture.Data = bytes;
}

void ReadStoredPicture(QIODevice &stream, TStoredPicture &picture)
{
    TCropRect unused;
    ReadStoredPicture(stream, picture, unused);
}

QByteArray WritePictureStream(const QByteArray &pictureFile, const TCropRect &crop)
{
    if (crop.IsEmpty())
        return pictureFile;
    // The tag and four 4-byte numbers fill all 20 bytes, so nothing uninitialized is left.
    QByteArray out(HeaderSize, Qt::Uninitialized);
    memcpy(out.data(), CropTag, 4);
    const qint32 fields[] = {crop.Left, crop.Top, crop.Right, crop.Bottom};
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(fields[i], out.data() + 4 + 4 * i);
    return out + pictureFile;
}
