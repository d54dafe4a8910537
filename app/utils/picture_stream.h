#pragma once

// The stored picture stream of items (above all the contact photo with the part the user cropped
// for display): an optional crop header, then the picture file in its own format. All integers
// little-endian:
//   "CROP", Left, Top, Right, Bottom (signed 32-bit, right and bottom exclusive), picture file
// Without a crop rectangle the stream is the bare picture file. The same bytes are the contact's
// picture column and the picture block of its item stream.
//
// This layer handles the bytes only; app/widgets/stored_picture.h decodes them into an image.

#include <QByteArray>

class QIODevice;

struct TCropRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TCropRect &) const = default;
};

// The kind is told by the file's first bytes, in this order: PNG, GIF, JPEG (FF D8), bitmap
// ("BM"); anything else is taken for an icon.
enum class TPictureKind { None, PNG, GIF, JPEG, Bitmap, Icon };

struct TStoredPicture
{
    TPictureKind Kind = TPictureKind::None; // None: no picture
    QByteArray Data;                        // the picture file
};

TPictureKind PictureKindOf(const QByteArray &pictureFile);
// The image format name for the kind ("png", "gif", "jpeg", "bmp", "ico"); empty for None.
const char *PictureFormatName(TPictureKind kind);

// Reads the whole stream from its start, whatever its position. A stream under 4 bytes gives no
// picture and leaves crop as it was; so does a stream without a crop header. A header cut short
// sets the values read completely.
void ReadStoredPicture(QIODevice &stream, TStoredPicture &picture, TCropRect &crop);
void ReadStoredPicture(QIODevice &stream, TStoredPicture &picture);

// The stream for a picture file; the header only for a crop rectangle that is not empty.
QByteArray WritePictureStream(const QByteArray &pictureFile, const TCropRect &crop);
