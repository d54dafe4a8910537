#include "app/widgets/format_icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

void DrawFormatGlyph(QPainter &p, TFormatGlyph Glyph, const QColor &ink)
{
    const int size = 16;
    p.setPen(QPen(ink, 1.2));
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    const auto letter = [&](const QString &Text, bool Italic, bool Under, bool Strike) {
        QFont f = font;
        f.setItalic(Italic);
        f.setBold(!Italic);
        f.setUnderline(Under);
        f.setStrikeOut(Strike);
        p.setFont(f);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, Text);
    };
    const auto lines = [&](const int(&Starts)[4], const int(&Ends)[4]) {
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(Starts[i], 3.5 + i * 3), QPointF(Ends[i], 3.5 + i * 3));
    };
    switch (Glyph) {
    case TFormatGlyph::Bold:
        letter(QStringLiteral("B"), false, false, false);
        break;
    case TFormatGlyph::Italic:
        letter(QStringLiteral("I"), true, false, false);
        break;
    case TFormatGlyph::Underline:
        letter(QStringLiteral("U"), false, true, false);
        break;
    case TFormatGlyph::Strike:
        letter(QStringLiteral("S"), false, false, true);
        break;
    case TFormatGlyph::SizeUp:
    case TFormatGlyph::SizeDown: {
        const bool up = Glyph == TFormatGlyph::SizeUp;
        font.setPixelSize(up ? 13 : 10);
        p.setFont(font);
        p.drawText(QRect(0, 2, 11, 14), Qt::AlignCenter, QStringLiteral("A"));
        p.drawLine(QPointF(11, 4), QPointF(15, 4));
        if (up)
            p.drawLine(QPointF(13, 2), QPointF(13, 6));
        break;
    }
    case TFormatGlyph::Left:
        lines({2, 2, 2, 2}, {14, 10, 14, 9});
        break;
    case TFormatGlyph::Center:
        lines({2, 4, 2, 5}, {14, 12, 14, 11});
        break;
    case TFormatGlyph::Right:
        lines({2, 6, 2, 7}, {14, 14, 14, 14});
        break;
    case TFormatGlyph::Justify:
        lines({2, 2, 2, 2}, {14, 14, 14, 14});
        break;
    case TFormatGlyph::Numbering:
    case TFormatGlyph::Bullets:
        for (int i = 0; i < 3; ++i) {
            const qreal y = 3.5 + i * 4.5;
            if (Glyph == TFormatGlyph::Bullets) {
                p.setBrush(ink);
                p.drawEllipse(QPointF(3, y), 1.3, 1.3);
                p.setBrush(Qt::NoBrush);
            } else {
                QFont small = font;
                small.setPixelSize(6);
                p.setFont(small);
                p.drawText(QRectF(0, y - 3, 5, 6), Qt::AlignCenter, QString::number(i + 1));
            }
            p.drawLine(QPointF(6.5, y), QPointF(14, y));
        }
        break;
    case TFormatGlyph::DecIndent:
    case TFormatGlyph::IncIndent: {
        lines({2, 8, 8, 2}, {14, 14, 14, 14});
        const bool in = Glyph == TFormatGlyph::IncIndent;
        const qreal tip = in ? 6 : 2, back = in ? 2 : 6;
        p.drawLine(QPointF(back, 8), QPointF(tip, 8));
        p.drawLine(QPointF(tip, 8), QPointF((tip + back) / 2, 6.2));
        p.drawLine(QPointF(tip, 8), QPointF((tip + back) / 2, 9.8));
        break;
    }
    case TFormatGlyph::Paste:
        p.drawRoundedRect(QRectF(3, 3, 10, 12), 1, 1);
        p.setBrush(ink);
        p.drawRect(QRectF(6, 1.5, 4, 3));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        p.drawLine(QPointF(5.5, 11), QPointF(10.5, 11));
        break;
    case TFormatGlyph::Table:
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.drawLine(QPointF(1.5, 6.5), QPointF(14.5, 6.5));
        p.drawLine(QPointF(1.5, 10), QPointF(14.5, 10));
        p.drawLine(QPointF(6, 2.5), QPointF(6, 13.5));
        p.drawLine(QPointF(10.5, 2.5), QPointF(10.5, 13.5));
        break;
    case TFormatGlyph::Picture: {
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        const QPointF hills[] = {{2, 13}, {6, 8}, {9, 11}, {11, 9}, {14, 13}};
        p.drawPolyline(hills, 5);
        p.drawEllipse(QPointF(11, 5.5), 1.2, 1.2);
        break;
    }
    case TFormatGlyph::Link:
        p.drawRoundedRect(QRectF(1, 6, 8, 4), 2, 2);
        p.drawRoundedRect(QRectF(7, 6, 8, 4), 2, 2);
        break;
    case TFormatGlyph::DateTime:
        p.drawEllipse(QPointF(8, 8), 6, 6);
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case TFormatGlyph::Symbol:
        font.setPixelSize(14);
        font.setBold(false);
        p.setFont(font);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("\u03A9"));
        break;
    case TFormatGlyph::Find:
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        break;
    case TFormatGlyph::Emoji:
        // A small smiling face.
        p.setBrush(QColor(0xFF, 0xD2, 0x3C));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(ink);
        p.drawEllipse(QPointF(5.8, 6.5), 0.9, 1.2);
        p.drawEllipse(QPointF(10.2, 6.5), 0.9, 1.2);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(4.5, 5.5, 7, 6), -20 * 16, -140 * 16);
        break;
    case TFormatGlyph::TextColor:
        letter(QStringLiteral("A"), false, false, false);
        break;
    case TFormatGlyph::BackColor:
        // A marker pen, its tip down to the left.
        p.drawLine(QPointF(4, 12), QPointF(11, 3));
        p.drawLine(QPointF(7, 13), QPointF(13.5, 5.5));
        p.drawLine(QPointF(4, 12), QPointF(7, 13));
        break;
    case TFormatGlyph::Tags: {
        const QPointF tag[] = {{2, 2}, {8, 2}, {14, 8}, {8, 14}, {2, 8}};
        p.drawPolygon(tag, 5);
        p.drawEllipse(QPointF(5, 5), 1, 1);
        break;
    }
    case TFormatGlyph::Attach:
        p.drawRoundedRect(QRectF(4.5, 1.5, 7, 13), 3.5, 3.5);
        p.drawLine(QPointF(8, 5), QPointF(8, 11));
        break;
    case TFormatGlyph::Person:
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        p.drawArc(QRectF(2, 9, 12, 10), 0, 180 * 16);
        break;
    case TFormatGlyph::More:
        p.drawLine(QPointF(3, 5), QPointF(8, 10));
        p.drawLine(QPointF(8, 10), QPointF(13, 5));
        break;
    }
}

QIcon FormatGlyphIcon(TFormatGlyph Glyph, const QColor &ink)
{
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawFormatGlyph(p, Glyph, ink);
    return QIcon(pixmap);
}
