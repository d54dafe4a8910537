#include "modules/contacts/dialogs/picture_crop_rules.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Whole pixels of a scaled length. The scale is a ratio of whole numbers that a double holds
// only nearly, so 400 / (200 / 300) may come out a hair under 600: that hair is not a pixel less.
int pictureCropFloor(double value)
{
    return int(std::floor(value + 1e-9));
}

struct PictureCropSaveType
{
    TPictureKind Kind;
    const char *Filter;
    const char *Suffix;
};

const PictureCropSaveType pictureCropSaveTypes[] = {
    {TPictureKind::PNG, "Portable network graphic images (*.png)", "png"},
    {TPictureKind::GIF, "GIF Image (*.gif)", "gif"},
    {TPictureKind::JPEG, "JPEG Image File (*.jpg *.jpeg)", "jpg"},
    {TPictureKind::Bitmap, "Bitmaps (*.bmp)", "bmp"},
    {TPictureKind::Icon, "Icons (*.ico)", "ico"},
};

const PictureCropSaveType *pictureCropSaveType(TPictureKind kind)
{
    for (const PictureCropSaveType &type : pictureCropSaveTypes)
        if (type.Kind == kind)
            return &type;
    return nullptr;
}

const char pictureCropOpenFilter[] =
    "All (*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico)|*.png;*.gif;*.jpg;*.jpeg;*.bmp;*.ico|"
    "Portable network graphic images (*.png)|*.png|GIF Image (*.gif)|*.gif|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    "Icons (*.ico)|*.ico";

quint32 pictureCropLE(const QByteArray &data, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | quint8(data[at + i]);
    return value;
}

bool pictureCropJpegComplete(const QByteArray &data)
{
    const qsizetype size = data.size();
    auto byte = [&](qsizetype at) { return quint8(data[at]); };
    qsizetype pos = 2; // after the start-of-image marker
    while (pos < size) {
        // Bytes between segments are skipped as the decoder skips them; 0xFF may repeat as fill.
        if (byte(pos) != 0xFF) {
            ++pos;
            continue;
        }
        while (pos < size && byte(pos) == 0xFF)
            ++pos;
        if (pos >= size)
            return false;
        const quint8 marker = byte(pos++);
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x00)
            continue; // markers without a length
        if (pos + 2 > size)
            return false;
        const qsizetype length = (qsizetype(byte(pos)) << 8) | byte(pos + 1);
        if (length < 2 || pos + length > size)
            return false;
        pos += length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data after a start-of-scan: it ends at the first marker that is neither
        // a stuffed zero nor a restart marker.
        while (pos + 1 < size) {
            if (byte(pos) == 0xFF) {
                const quint8 next = byte(pos + 1);
                if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
                    break;
                pos += next == 0xFF ? 1 : 2;
                continue;
            }
            ++pos;
        }
        if (pos + 1 >= size)
            return false;
    }
    return false;
}

// Skips the data sub-blocks that follow a GIF extension or image; false when they are cut short.
bool pictureCropGifSubBlocks(const QByteArray &data, qsizetype &pos)
{
    while (pos < data.size()) {
        const int length = quint8(data[pos++]);
        if (length == 0)
            return true;
        pos += length;
    }
    return false;
}

bool pictureCropGifComplete(const QByteArray &data)
{
    const qsizetype size = data.size();
    if (size < 13)
        return false;
    const quint8 screenFlags = quint8(data[10]);
    qsizetype pos = 13;
    if (screenFlags & 0x80)
        pos += 3 * (qsizetype(2) << (screenFlags & 7));
    bool anImage = false;
    while (pos < size) {
        const quint8 block = quint8(data[pos++]);
        if (block == 0x3B)
            return true;
        if (block == 0x21) {
            if (++pos > size || !pictureCropGifSubBlocks(data, pos))
                return false;
        } else if (block == 0x2C) {
            if (pos + 10 > size)
                return false;
            const quint8 imageFlags = quint8(data[pos + 8]);
            pos += 9;
            if (imageFlags & 0x80)
                pos += 3 * (qsizetype(2) << (imageFlags & 7));
            ++pos; // the LZW code size
            if (pos > size || !pictureCropGifSubBlocks(data, pos))
                return false;
            anImage = true;
        } else {
            return false;
        }
    }
    // Some writers leave out the trailer: every block whole is enough then.
    return pos == size && anImage;
}

bool pictureCropBitmapComplete(const QByteArray &data)
{
    if (data.size() < 26)
        return false;
    const qint64 pixelsAt = pictureCropLE(data, 10, 4);
    const quint32 headerSize = pictureCropLE(data, 14, 4);
    qint64 width = 0, height = 0, bits = 0, compression = 0, imageSize = 0;
    if (headerSize == 12) {
        width = pictureCropLE(data, 18, 2);
        height = pictureCropLE(data, 20, 2);
        bits = pictureCropLE(data, 24, 2);
    } else {
        if (data.size() < 38)
            return false;
        width = qint32(pictureCropLE(data, 18, 4));
        height = qint32(pictureCropLE(data, 22, 4));
        bits = pictureCropLE(data, 28, 2);
        compression = pictureCropLE(data, 30, 4);
        imageSize = pictureCropLE(data, 34, 4);
    }
    // Uncompressed rows (also with bit fields) are padded to four bytes; a compressed bitmap
    // declares the size of its data.
    const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
    const qint64 room = data.size() - pixelsAt;
    if (room < 0)
        return false;
    if (!uncompressed)
        return imageSize <= room;
    const qint64 stride = (std::abs(width) * bits + 31) / 32 * 4;
    // Compared by division: a hostile header's rows times its stride would not fit 64 bits.
    return stride == 0 || std::abs(height) <= room / stride;
}

} // namespace

TPicImpCrop PicImpCropFor(const QSize &Picture, const QSize &Preview)
{
    TPicImpCrop crop;
    if (Picture.isEmpty() || Preview.isEmpty())
        return crop;
    crop.FScale = Picture.width() < Picture.height() ? double(Picture.width()) / Preview.width()
                                                     : double(Picture.height()) / Preview.height();
    crop.FWorkSize = QSize(pictureCropFloor(Picture.width() / crop.FScale),
                           pictureCropFloor(Picture.height() / crop.FScale));
    PlacePicImpCrop(crop, Preview);
    return crop;
}

void PlacePicImpCrop(TPicImpCrop &Crop, const QSize &Preview)
{
    const int w = Crop.FWorkSize.width();
    const int h = Crop.FWorkSize.height();
    if (w <= 0 || h <= 0 || Preview.isEmpty()) {
        Crop.FCropLeft = Crop.FCropTop = Crop.FCropSize = 0;
        return;
    }
    // Dragging right or down moves the picture under the fixed frame, so the square goes the
    // other way; the offset counts screen pixels, the square working-image pixels.
    if (w > h) {
        Crop.FCropSize = h;
        const long shift = std::lround(double(Crop.FDragOffset.x()) * Crop.FCropSize / Preview.height());
        Crop.FCropLeft = int(std::clamp<long>((w - h) / 2 - shift, 0, w - Crop.FCropSize));
        Crop.FCropTop = 0;
    } else {
        Crop.FCropSize = w;
        const long shift = std::lround(double(Crop.FDragOffset.y()) * Crop.FCropSize / Preview.width());
        Crop.FCropTop = int(std::clamp<long>((h - w) / 2 - shift, 0, h - Crop.FCropSize));
        Crop.FCropLeft = 0;
    }
}

TCropRect PicImpCropRect(const TPicImpCrop &Crop)
{
    if (Crop.FCropSize <= 0)
        return {};
    const int left = pictureCropFloor(Crop.FCropLeft * Crop.FScale);
    const int top = pictureCropFloor(Crop.FCropTop * Crop.FScale);
    const int side = pictureCropFloor(Crop.FCropSize * Crop.FScale);
    return {left, top, left + side, top + side};
}

bool PictureIsSquare(const QSize &Picture)
{
    return Picture.width() == Picture.height();
}

QString QtFileFilter(const QString &PipeFilter)
{
    const QStringList parts = PipeFilter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        if (name.endsWith(u')')) {
            const qsizetype open = name.lastIndexOf(u'(');
            if (open >= 0)
                name = name.left(open).trimmed();
        }
        const QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        entries << name + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return entries.join(QStringLiteral(";;"));
}

QString PhotoOpenFilter()
{
    return QtFileFilter(QString::fromLatin1(pictureCropOpenFilter));
}

QString PhotoSaveFilter(TPictureKind Kind)
{
    const PictureCropSaveType *type = pictureCropSaveType(Kind);
    return type ? QString::fromLatin1(type->Filter) : QString();
}

QString PhotoDefaultSuffix(TPictureKind Kind)
{
    const PictureCropSaveType *type = pictureCropSaveType(Kind);
    return type ? QString::fromLatin1(type->Suffix) : QString();
}

bool PictureFileComplete(const QByteArray &PictureFile)
{
    if (PictureFile.isEmpty())
        return false;
    switch (PictureKindOf(PictureFile)) {
    case TPictureKind::JPEG:
        return pictureCropJpegComplete(PictureFile);
    case TPictureKind::GIF:
        return pictureCropGifComplete(PictureFile);
    case TPictureKind::Bitmap:
        return pictureCropBitmapComplete(PictureFile);
    case TPictureKind::None:
        return false;
    case TPictureKind::PNG:
    case TPictureKind::Icon:
        break;
    }
    return true;
}
