/*
 * Cuts the icon strips of the program's resources into images and composes report pictures from
 * them. An icon list is cut on first use and kept; ReportPicture adds background and overlay and
 * keeps the result under a key; SaveReportPicture flattens that result onto white and writes it to
 * the folder ReportPictureFile provides.
 */
#include "reports/report_pictures.h"

#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPainter>

namespace {

// Cuts square icons from the left and drops a rest narrower than one icon: a strip 50 wide at size
// 16 gives three. A strip that fails to load has width 0 and gives an empty list.
std::vector<QImage> picturesStrip(const QString &name, int size)
{
    std::vector<QImage> images;
    const QImage strip(QStringLiteral(":/reports/%1.png").arg(name));
    for (int x = 0; x + size <= strip.width(); x += size)
        images.push_back(strip.copy(x, 0, size, size));
    return images;
}

// The strips of resources/reports, in the order of the public functions below.
const struct
{
    const char *file;
    int size;
} kPicturesStrips[] = {
    {"export8", 8},     {"export12", 12},   {"table14", 14}, {"table", 16},
    {"table_dark", 16}, {"msg_status", 16}, {"buttons", 16}, {"print_preview", 16},
};

const std::vector<QImage> &picturesCached(int list)
{
    static std::vector<QImage> lists[std::size(kPicturesStrips)];
    // Kept apart from the list itself, because an empty list can also be a loaded one; without the
    // flag a strip that gave nothing would be read again at each call.
    static bool loaded[std::size(kPicturesStrips)] = {};
    if (!loaded[list]) {
        lists[list] =
            picturesStrip(QString::fromLatin1(kPicturesStrips[list].file), kPicturesStrips[list].size);
        loaded[list] = true;
    }
    return lists[list];
}

const std::vector<QImage> *picturesListOfKind(int kind)
{
    switch (kind % 100) {
    case 1:
        return &Export8Images();
    case 2:
        return &Export12Images();
    case 3:
        return &Table14Images();
    case 5:
        return UseDarkTheme() ? &DarkTableImages() : &TableImages();
    case 6:
        return &MsgStatusImages();
    default:
        return nullptr; // 4: the printed tree's header images; no tree is printed yet
    }
}

} // namespace

const std::vector<QImage> &Export8Images()
{
    return picturesCached(0);
}
const std::vector<QImage> &Export12Images()
{
    return picturesCached(1);
}
const std::vector<QImage> &Table14Images()
{
    return picturesCached(2);
}
const std::vector<QImage> &TableImages()
{
    return picturesCached(3);
}
const std::vector<QImage> &DarkTableImages()
{
    return picturesCached(4);
}
const std::vector<QImage> &MsgStatusImages()
{
    return picturesCached(5);
}
const std::vector<QImage> &ButtonsImages()
{
    return picturesCached(6);
}
const std::vector<QImage> &PrintPreviewImages()
{
    return picturesCached(7);
}

QImage ReportPicture(int Kind, int Index, TColor Background)
{
    if (Index < 0)
        return {};
    const std::vector<QImage> *list = picturesListOfKind(Kind);
    if (!list)
        return {};
    static QHash<QString, QImage> cache;
    // Kind goes in whole, since 2 and 102 share a list but only 102 gets the overlay. The theme is
    // in the key because kind 5 picks its list by it.
    const QString key =
        QStringLiteral("%1/%2/%3/%4").arg(Kind).arg(Index).arg(Background).arg(UseDarkTheme());
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    QImage picture;
    if (Background != clWindow) {
        picture = QImage(12, 12, QImage::Format_ARGB32);
        picture.fill(ToQColor(Background));
    }
    // An index past the end of the list leaves the plain background square, or a null image on the
    // window colour.
    if (Index < int(list->size())) {
        const QImage &icon = (*list)[Index];
        // The bitmap takes the list's size; the fill stays where it still fits.
        QImage sized(icon.size(), QImage::Format_ARGB32);
        sized.fill(Qt::transparent);
        QPainter painter(&sized);
        if (!picture.isNull())
            painter.drawImage(0, 0, picture);
        painter.drawImage(0, 0, icon);
        if (Kind / 100 == 1 && ButtonsImages().size() > 2)
            painter.drawImage(1, 0, ButtonsImages()[2]);
        painter.end();
        picture = sized;
    }
    cache.insert(key, picture);
    return picture;
}

QString SaveReportPicture(int Kind, int Index, TColor Background)
{
    if (Index < 0 || !picturesListOfKind(Kind))
        return {};
    QImage picture = ReportPicture(Kind, Index, Background);
    if (picture.isNull()) {
        picture = QImage(1, 1, QImage::Format_ARGB32);
        picture.fill(Qt::white);
    }
    // A bitmap file has no transparency: what is clear shows as white paper.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, picture);
    // Kind takes at least two digits: kind 2 and index 21 give img0221.bmp. The background is not
    // in the name, so the same icon on another colour replaces the file.
    const QString name = ReportPictureFile(QString::asprintf("img%.2d%d.bmp", Kind, Index));
    opaque.save(name, "BMP");
    return name;
}

QString ReportPictureFile(const QString &Name)
{
    const QString folder =
        TempFolder.isEmpty()
            ? QDir::tempPath() + QStringLiteral("/qrvl-report-%1/").arg(QCoreApplication::applicationPid())
            : TempFolder;
    QDir().mkpath(folder);
    // TempFolder has to end with a separator, as the fallback does, because the name is put
    // straight behind it.
    return folder + Name;
}
