#pragma once

// Picture files for the contact photo tests, made by ImageMagick's convert at test time, so the
// decoders meet files of an outside writer rather than our own. A missing convert fails the test
// with the package to install. And the mouse of the crop dialog's drags.

#include "app/utils/picture_stream.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Crop rectangles in failure messages.
inline void PrintTo(const TCropRect &Rect, std::ostream *Out)
{
    *Out << "(" << Rect.Left << ", " << Rect.Top << ", " << Rect.Right << ", " << Rect.Bottom << ")";
}

namespace phototest {

// Runs convert with Args; the failure says why when it is missing or refuses.
inline ::testing::AssertionResult convert(const QStringList &Args)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (program.isEmpty())
        return ::testing::AssertionFailure()
               << "ImageMagick's convert is missing: install the imagemagick package (tools/install-deps.sh)";
    QProcess process;
    process.start(program, Args);
    if (!process.waitForFinished(120000))
        return ::testing::AssertionFailure() << "convert did not finish: " << Args.join(u' ').toStdString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return ::testing::AssertionFailure() << "convert " << Args.join(u' ').toStdString()
                                             << " failed: " << process.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// A picture of Width x Height whose colour changes along both axes (a gradient turned so that it
// runs along the longer side, with a soft disc off the centre), so that a crop taken at the wrong
// place shows. Written as File; the suffix gives the file type.
inline ::testing::AssertionResult makeTestPicture(const QString &File, int Width, int Height)
{
    const QString size = QStringLiteral("%1x%2").arg(Width).arg(Height);
    return convert(
        {QStringLiteral("-size"), size, QStringLiteral("xc:"), QStringLiteral("-sparse-color"),
         QStringLiteral("bilinear"),
         QStringLiteral("0,0 #d02020 %1,0 #2040e0 0,%2 #f0d040 %1,%2 #20a060").arg(Width - 1).arg(Height - 1),
         QStringLiteral("-fill"), QStringLiteral("#ffffff"), QStringLiteral("-draw"),
         QStringLiteral("circle %1,%2 %3,%2").arg(Width / 3).arg(Height / 3).arg(Width / 3 + Height / 6),
         QStringLiteral("-blur"), QStringLiteral("0x3"), QStringLiteral("-alpha"), QStringLiteral("off"),
         QStringLiteral("-depth"), QStringLiteral("8"), File});
}

inline QByteArray fileBytes(const QString &File)
{
    QFile file(File);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sends a mouse event to Target at At, in its own pixels. Each event is made just before it is
// sent: the events made from one device share its point, so one made early would report the
// positions of those made after it.
inline void sendMouse(QWidget *Target, QEvent::Type Type, const QPoint &At, Qt::MouseButton Button,
                      Qt::MouseButtons Buttons)
{
    QMouseEvent event(Type, QPointF(At), QPointF(Target->mapToGlobal(At)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(Target, &event);
}

} // namespace phototest
