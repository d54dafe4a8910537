#include "ui/common/note_icon_images.h"

#include "app/core/exception.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/modules/note_icons.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cstdlib>
#include <iterator>

namespace {

// Pictures are drawn at twice their size so they stay sharp on screens that scale.
constexpr qreal imagesPictureRatio = 2;
// A stored picture wider or taller than this is not decoded: an icon never needs it, and a
// damaged or hostile row must not make the program allocate gigabytes.
constexpr int imagesLargestPicture = 4096;

quint64 imagesScaledKey(qint32 idIcon, int Size, bool Dark)
{
    return (quint64(quint32(idIcon)) << 32) | (quint64(quint32(Size) & 0x7FFFFFFF) << 1) | (Dark ? 1 : 0);
}

QImage imagesDecode(const QByteArray &Picture)
{
    if (Picture.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(Picture);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > imagesLargestPicture || size.height() > imagesLargestPicture))
        return {};
    return reader.read();
}

// The built-in icons: a sheet with a folded corner in the colour of its number, so that notes
// given other icons stand apart.
QPixmap imagesBuiltInSheet(qint32 idIcon, int Size, bool Dark)
{
    static const QColor tints[] = {QColor(0xF2, 0xC9, 0x4C), QColor(0x5B, 0x9B, 0xD5),
                                   QColor(0x70, 0xAD, 0x47), QColor(0xED, 0x7D, 0x31),
                                   QColor(0xA5, 0x6E, 0xC8), QColor(0xE0, 0x5A, 0x5A),
                                   QColor(0x4B, 0xAC, 0xC6), QColor(0x9E, 0x9E, 0x9E)};
    const QColor tint = tints[std::abs(idIcon % int(std::size(tints)))];
    QPixmap pixmap(int(Size * imagesPictureRatio), int(Size * imagesPictureRatio));
    pixmap.setDevicePixelRatio(imagesPictureRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 16-pixel grid, scaled to the size asked for.
    p.scale(Size / 16.0, Size / 16.0);
    const QColor line = Dark ? QColor(0xD0, 0xD0, 0xD0) : QColor(0x50, 0x50, 0x50);
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(10, 1.5);
    sheet.lineTo(13.5, 5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(line, 1));
    p.setBrush(tint);
    p.drawPath(sheet);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(10, 1.5), QPointF(10, 5), QPointF(13.5, 5)}));
    p.setPen(QPen(line, 0.9));
    for (const double y : {7.5, 9.5, 11.5})
        p.drawLine(QPointF(5.5, y), QPointF(11.5, y));
    p.end();
    return pixmap;
}

QPixmap imagesUserPicture(const QImage &Image, int Size)
{
    const int pixels = int(Size * imagesPictureRatio);
    const QImage scaled = Image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.drawImage((pixels - scaled.width()) / 2, (pixels - scaled.height()) / 2, scaled);
    p.end();
    pixmap.setDevicePixelRatio(imagesPictureRatio);
    return pixmap;
}

} // namespace

TNoteIconImages &TNoteIconImages::Shared()
{
    static TNoteIconImages *shared = new TNoteIconImages;
    return *shared;
}

QPixmap TNoteIconImages::Pixmap(qint32 idIcon, int Size, bool Dark) const
{
    if (Size <= 0)
        return {};
    const auto picture = m_pictures.constFind(idIcon);
    // User pictures look the same on either background.
    const bool dark = picture == m_pictures.constEnd() && Dark;
    const quint64 key = imagesScaledKey(idIcon, Size, dark);
    if (const auto found = m_scaled.constFind(key); found != m_scaled.constEnd())
        return *found;
    const QPixmap made = picture != m_pictures.constEnd() ? imagesUserPicture(*picture, Size)
                                                          : imagesBuiltInSheet(idIcon, Size, dark);
    return *m_scaled.insert(key, made);
}

void TNoteIconImages::setPicture(qint32 idIcon, const QByteArray &Picture)
{
    const QImage image = idIcon >= FirstUserNoteIconID ? imagesDecode(Picture) : QImage();
    if (image.isNull())
        m_pictures.remove(idIcon);
    else
        m_pictures.insert(idIcon, image);
}

void TNoteIconImages::SetPicture(qint32 idIcon, const QByteArray &Picture)
{
    setPicture(idIcon, Picture);
    m_scaled.clear();
    emit Changed();
}

void TNoteIconImages::DropPicture(qint32 idIcon)
{
    if (!m_pictures.remove(idIcon))
        return;
    m_scaled.clear();
    emit Changed();
}

void TNoteIconImages::Refresh(const TNoteIconList &Icons)
{
    m_pictures.clear();
    m_scaled.clear();
    for (int i = 0; i < Icons.Count(); ++i)
        setPicture(Icons.Get(i)->idNoteIcon(), Icons.Get(i)->Icon());
    m_loadedFrom = Icons.DB();
    m_loadedName = m_loadedFrom ? m_loadedFrom->DatabaseName() : QString();
    emit Changed();
}

void TNoteIconImages::Refresh(TDB *DB)
{
    if (!DB) {
        Clear();
        return;
    }
    TNoteIconList icons(DB);
    try {
        icons.LoadAll();
    } catch (const Exception &) {
        // A row whose picture cannot be read stops the load: the icons read so far still show
        // their pictures and the rest their built-in sheets, rather than the tree failing to paint.
    }
    Refresh(icons);
}

void TNoteIconImages::EnsureLoaded(TDB *DB)
{
    if (DB != m_loadedFrom || (DB && DB->DatabaseName() != m_loadedName))
        Refresh(DB);
}

void TNoteIconImages::Clear()
{
    m_pictures.clear();
    m_scaled.clear();
    m_loadedFrom = nullptr;
    m_loadedName.clear();
    emit Changed();
}

QPixmap NoteIconPixmap(qint32 idIcon, int Size, bool Dark)
{
    return TNoteIconImages::Shared().Pixmap(idIcon, Size, Dark);
}
