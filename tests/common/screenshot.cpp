#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace qrvltest {

QString saveScreenshot(QWidget *widget, const QString &name)
{
    QString dir = qEnvironmentVariable("QRVL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/qrvl-screenshots");
    QDir().mkpath(dir);
    if (!widget->isVisible())
        widget->show();
    QApplication::processEvents();
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    const QPixmap pixmap = widget->grab();
    EXPECT_FALSE(pixmap.isNull()) << "nothing rendered for " << name.toStdString();
    EXPECT_TRUE(pixmap.save(path)) << "could not write " << path.toStdString();
    return path;
}

int inkedPixels(const QImage &image, const QRect &rect)
{
    const QRect inside = rect.intersected(image.rect());
    if (inside.isEmpty())
        return 0;
    const int back = image.pixelColor(inside.topLeft()).lightness();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += std::abs(image.pixelColor(x, y).lightness() - back) > 60 ? 1 : 0;
    return count;
}

bool mostlyDark(const QImage &image)
{
    qint64 darkPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkPixels += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    return darkPixels * 2 > qint64(image.width()) * image.height();
}

} // namespace qrvltest
