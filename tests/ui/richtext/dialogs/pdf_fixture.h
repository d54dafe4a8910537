#pragma once

// PDF files for the preview tests: pages written with QPdfWriter, turned and locked with qpdf,
// and measured with pdfinfo, which serves as the size oracle.

#include <gtest/gtest.h>

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>

namespace pdftest {

// Runs a tool to its end; its standard output, or a test failure.
inline QString runTool(const QString &Program, const QStringList &Args)
{
    QProcess process;
    process.start(Program, Args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << Program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A PDF of Pages pages of PageSize, each with a line of text naming its number.
inline void writePdf(const QString &Path, int Pages, QPageSize::PageSizeId PageSize = QPageSize::Letter,
                     const QString &Text = QStringLiteral("Preview page"))
{
    QPdfWriter writer(Path);
    writer.setPageSize(QPageSize(PageSize));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(24);
    painter.setFont(font);
    for (int i = 0; i < Pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(72, 100), QStringLiteral("%1 %2").arg(Text).arg(i + 1));
        painter.drawRect(QRectF(36, 36, 200, 100));
    }
}

// The page's size in points and its rotation, as pdfinfo reads them.
inline QSizeF pdfInfoPageSize(const QString &Path, int *Rotation = nullptr)
{
    const QString out = runTool(QStringLiteral("pdfinfo"), {Path});
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(out);
    const QRegularExpressionMatch rot = QRegularExpression(QStringLiteral("Page rot:\\s+(\\d+)")).match(out);
    EXPECT_TRUE(size.hasMatch()) << out.toStdString();
    if (Rotation)
        *Rotation = rot.hasMatch() ? rot.captured(1).toInt() : 0;
    return QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
}

inline void rotatePdf(const QString &From, const QString &To)
{
    runTool(QStringLiteral("qpdf"), {QStringLiteral("--rotate=+90"), From, To});
}

// Locked with a user password, so that it cannot be opened without one.
inline void encryptPdf(const QString &From, const QString &To)
{
    runTool(QStringLiteral("qpdf"),
            {QStringLiteral("--encrypt"), QStringLiteral("secret"), QStringLiteral("owner"),
             QStringLiteral("256"), QStringLiteral("--"), From, To});
}

} // namespace pdftest
