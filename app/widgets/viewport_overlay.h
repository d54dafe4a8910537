#pragma once

// A see-through layer over a list's rows (its viewport) that the list's owner paints, for texts
// such as "nothing found": it follows the viewport's size, and clicks and drops pass through to
// the rows. UI thread only.

#include <QWidget>

#include <functional>

class TViewportOverlay : public QWidget
{
public:
    // Paint draws on the layer (with a painter of its own), which covers the whole viewport; it is
    // called at every paint.
    TViewportOverlay(QWidget *Viewport, std::function<void(QWidget *Layer)> Paint);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;

private:
    std::function<void(QWidget *)> m_paint;
};
