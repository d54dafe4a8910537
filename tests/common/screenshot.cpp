/*
 * Saves pictures of widgets as PNG files and measures pixels in images. Both save functions let
 * pending events run, grab the widgets and write to the path screenshotPath builds, reporting
 * problems as non-fatal gtest failures, so the path is returned even then.
 */
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

namespace qrvltest {

namespace {

QString screenshotPath(const QString &name)
{
    QString dir = qEnvironmentVariable("QRVL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/qrvl-screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

} // namespace

QString saveScreenshot(QWidget *widget, const QString &name)
{
    if (!widget->isVisible())
        widget->show();
    // Lets the show and any pending layout take effect before the grab.
    QApplication::processEvents();
    const QString path = screenshotPath(name);
    const QPixmap pixmap = widget->grab();
    EXPECT_FALSE(pixmap.isNull()) << "nothing rendered for " << name.toStdString();
    EXPECT_TRUE(pixmap.save(path)) << "could not write " << path.toStdString();
    return path;
}

QString saveScreenshotWithPopup(QWidget *window, QWidget *popup, const QString &name)
{
    QApplication::processEvents();
    // A popup is a window of its own, so its position is in screen coordinates and is mapped into
    // the window's.
    const QRect popupRect(window->mapFromGlobal(popup->pos()), popup->size());
    // The popup may reach beyond the window: at (-20, 10) it moves the left edge to -20, so the
    // window is drawn at x 20 and the popup at x 0.
    const QRect all = window->rect().united(popupRect);
    QImage image(all.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the two grabs need not cover the whole picture.
    image.fill(Qt::darkGray);
    QPainter painter(&image);
    painter.drawPixmap(-all.topLeft(), window->grab());
    painter.drawPixmap(popupRect.topLeft() - all.topLeft(), popup->grab());
    painter.end();
    const QString path = screenshotPath(name);
    EXPECT_TRUE(popup->isVisible()) << "the popup of " << name.toStdString() << " is open";
    EXPECT_TRUE(image.save(path)) << "could not write " << path.toStdString();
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
    // Strictly more than half: a 100 by 100 image needs 5001 dark pixels, and an empty image gives
    // false.
    return darkPixels * 2 > qint64(image.width()) * image.height();
}

} // namespace qrvltest
