/*
 * Draws outlines by queuing pen commands and replaying them, so that a border becomes the walk of
 * one pen over the image. command() appends to the queue; executeCommands() turns it into lines
 * and shadows and empties it. Pen colour and position are members that outlast a replay, so a
 * later batch goes on from what the earlier one set. The fill helpers skip empty rectangles and
 * convert their colours through qc().
 */
#pragma once

// Inside the tab strip's paint: one TabPainter paints one frame into the back buffer. Shared by
// tab_paint.cpp (order, faces, captions, pictures) and tab_paint_cards.cpp (outlines and cards);
// not for use outside ui/tabs.

#include "app/widgets/colors.h"
#include "ui/tabs/tab_colors.h"
#include "ui/tabs/tab_control.h"

#include <QLinearGradient>
#include <QPainter>

#include <vector>

namespace tabpaint {

// Outline drawing commands: a code, with a point for codes 3 and above.
enum CommandCode {
    cmdSetPen = 0,
    cmdNone = 1,
    cmdResetColor = 2,
    cmdMoveTo = 3,
    cmdLineTo = 4,
    cmdShadow30 = 5,
    cmdShadow15 = 6
};

struct Command
{
    // Held as an int; executeCommands() skips values it does not know.
    int code;
    QPoint point;
};

inline QColor qc(TColor color)
{
    // Resolving comes first, since a system colour such as clBtnFace carries no channels to read.
    const TColor rgb = ResolveTabColor(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

inline void fillEdgeRect(QPainter &painter, const EdgeRect &r, TColor color)
{
    if (!r.IsEmpty())
        painter.fillRect(r.ToQRect(), qc(color));
}

inline void fillGradient(QPainter &painter, const EdgeRect &r, TColor from, TColor to, bool vertical)
{
    if (r.IsEmpty())
        return;
    const QRect q = r.ToQRect();
    // Both stops lie on edge pixels: in a rectangle 10 pixels high a vertical gradient reaches its
    // end colour at top + 9.
    QLinearGradient gradient(q.topLeft(), vertical ? q.bottomLeft() : q.topRight());
    gradient.setColorAt(0, qc(from));
    gradient.setColorAt(1, qc(to));
    painter.fillRect(q, gradient);
}

} // namespace tabpaint

class TabPainter
{
public:
    // Keeps references to the control and the image, so both must outlive the painter. Pen and
    // frame colour start equal, which gives a line drawn before any cmdSetPen a defined colour.
    TabPainter(TQRVLCustomTabControl &control, QImage &buffer, const QRect &clip)
        : c(control), m_buffer(buffer), m_painter(&buffer), m_clip(clip)
    {
        m_frameColor = AdjustedColor(c.FlatColor(), c.FlatColorAdjustment());
        m_penColor = m_frameColor;
        m_dark = DarkThemeActive();
    }

    void paintBackground();
    void paintAddButton();
    void paintTabsAndCards();

private:
    bool horizontal() const { return c.IsHorizontalTabs(); }
    TQRVLTabOrientation side() const { return c.TabOrientation(); }
    bool meetsClip(const EdgeRect &r) const { return !r.IsEmpty() && r.ToQRect().intersects(m_clip); }

    void paintTab(int index);
    void paintTabFace(int index, const EdgeRect &r);
    void paintTabContent(int index, const EdgeRect &r);
    void paintCaption(int index, const EdgeRect &area, TColor color);
    void paintPicture(int index, const EdgeRect &f);
    void drawLine(QPoint p, QSize box, const QString &line, int flags);
    void paintBar(int index, TColor color);
    void paintTabOutline(int index);
    void paintHighlightBar(int index, const EdgeRect &r);
    void paintCard(int row);
    void buildCardOutline(int row, const EdgeRect &card);
    void addBorder(EdgeRect card, bool broken, int gapStart, int gapEnd);
    TColor textColor(int index, TQRVLTextStyle style, TColor fallback, bool &handled);
    bool selectedInView();

    void command(int code, QPoint p = QPoint()) { m_commands.push_back({code, p}); }
    void executeCommands();
    void lineTo(QPoint to);
    void shadowTo(QPoint to, int weight);

    TQRVLCustomTabControl &c;
    QImage &m_buffer;
    QPainter m_painter;
    QRect m_clip;
    std::vector<tabpaint::Command> m_commands;
    TColor m_frameColor;
    TColor m_penColor;
    // lineTo and shadowTo start here and leave their end point here, even if they painted nothing.
    QPoint m_penPos;
    TColor m_brushColor = clBtnFace; // the colour left by the last tab face
    bool m_paintTabBackgroundHandled = false;
    bool m_dark = false;
};
