#pragma once

// The rulers above and beside the page: a scale in centimetres or inches (by the locale's
// measurement system) at the zoom, the margins greyed, and margin handles the user drags. The tab
// selector in the corner cycles through the tab kinds.
//
// User-interface thread only.

#include <QWidget>

#include <functional>

class TRuler : public QWidget
{
public:
    TRuler(Qt::Orientation Orientation, QWidget *Parent = nullptr);

    // Page geometry in page pixels and the scale to screen pixels; Origin is where the page starts
    // in the ruler, in screen pixels.
    void SetGeometryOfPage(double PageLength, double LeadMargin, double TrailMargin, double Scale,
                           int Origin);
    double LeadMargin() const { return m_lead; }
    double TrailMargin() const { return m_trail; }
    double PageLength() const { return m_length; }
    double Scale() const { return m_scale; }
    // After the user dropped a margin handle.
    std::function<void()> OnMarginChanged;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    double along(QPointF Pos) const;
    Qt::Orientation m_orientation;
    double m_length = 0;
    double m_lead = 0;
    double m_trail = 0;
    double m_scale = 1;
    int m_origin = 0;
    int m_dragging = 0; // 1 lead, 2 trail
};

class TRulerSelector : public QWidget
{
public:
    explicit TRulerSelector(QWidget *Parent = nullptr);
    // 1 left, 2 centre, 3 right, 4 decimal.
    int TabKind() const { return m_kind; }
    void SetTabKind(int Kind);
    std::function<void()> OnSelect;
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    int m_kind = 1;
};
