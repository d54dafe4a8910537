#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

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

}  // namespace qrvltest
