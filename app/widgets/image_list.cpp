#include "app/widgets/image_list.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

TImageList::TImageList(int width, int height, QObject *owner, Kind kind)
    : QObject(owner), m_width(width), m_height(height), m_kind(kind)
{
}

int TImageList::Add(const QImage &image)
{
    if (image.width() != m_width || image.height() != m_height)
        return -1;
    m_images.push_back(image.convertToFormat(QImage::Format_ARGB32));
    return Count() - 1;
}

void TImageList::Delete(int index)
{
    if (index >= 0 && index < Count())
        m_images.erase(m_images.begin() + index);
}

void TImageList::Assign(const TImageList &other)
{
    m_width = other.m_width;
    m_height = other.m_height;
    m_images = other.m_images;
}

void TImageList::Draw(QPainter &painter, int x, int y, int index) const
{
    if (index >= 0 && index < Count())
        painter.drawImage(QPoint(x, y), m_images[index]);
}

namespace {

int roundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// A trailing three-digit number marks a size variant such as "ToolbarIL150".
bool isSizeVariant(const QString &name)
{
    bool ok = false;
    const int n = name.right(3).toInt(&ok);
    return name.size() > 3 && ok && n > 0;
}

std::map<QString, TImageList *> listsOf(QObject *owner)
{
    std::map<QString, TImageList *> lists; // name order
    for (TImageList *list : owner->findChildren<TImageList *>(QString(), Qt::FindDirectChildrenOnly))
        lists[list->objectName()] = list;
    return lists;
}

} // namespace

void ResizeImageList(TImageList &list, int width, int height)
{
    if (list.Width() == width && list.Height() == height)
        return;
    TImageList resized(width, height, nullptr, list.kind());
    for (int i = 0; i < list.Count(); ++i) {
        QImage source = list.Image(i);
        if (list.kind() == TImageList::Standard) {
            // Masked lists are stretched over magenta, which stays their transparent colour.
            QImage backed(source.size(), QImage::Format_ARGB32);
            backed.fill(QColor(255, 0, 255));
            QPainter(&backed).drawImage(0, 0, source);
            QImage scaled = backed.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            for (int y = 0; y < scaled.height(); ++y)
                for (int x = 0; x < scaled.width(); ++x)
                    if ((scaled.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                        scaled.setPixel(x, y, 0);
            resized.Add(scaled);
        } else {
            resized.Add(source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    list.Assign(resized);
}

void ScaleImageListsToDPI(QObject *owner, int pixelsPerInch)
{
    const auto lists = listsOf(owner);
    for (const auto &[name, list] : lists) {
        if (name.contains(QLatin1String("100IL")) || isSizeVariant(name))
            continue;
        double scale = list->Tag == 1 ? pixelsPerInch / 192.0 : pixelsPerInch / 96.0;
        if (scale == 1.0)
            continue;
        if (list->Tag == 0) {
            // A named reference: clang 14 cannot capture a structured binding.
            const QString &baseName = name;
            auto variant = [&](int percent) -> TImageList * {
                auto it = lists.find(baseName + QString::number(percent));
                return it == lists.end() ? nullptr : it->second;
            };
            if (TImageList *exact = variant(roundEven(scale * 100))) {
                list->Assign(*exact);
                continue;
            }
            int used = 0;
            if (scale >= 1.5 && variant(200))
                used = 200;
            else if (variant(150))
                used = 150;
            if (used) {
                list->Assign(*variant(used));
                scale = scale / used * 100;
            }
        }
        ResizeImageList(*list, roundEven(list->Width() * scale), roundEven(list->Height() * scale));
    }
}

void SwapInDarkImageLists(QObject *owner)
{
    const auto lists = listsOf(owner);
    for (const auto &[name, dark] : lists) {
        if (!name.startsWith(QLatin1String("Dark")) || isSizeVariant(name))
            continue;
        auto base = lists.find(name.mid(4));
        if (base == lists.end())
            continue;
        TImageList temporary(dark->Width(), dark->Height());
        temporary.Assign(*dark);
        dark->Assign(*base->second);
        base->second->Assign(temporary);
    }
}
