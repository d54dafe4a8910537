#pragma once

// A contact's avatar box: its owner paints the round picture or the initials (faded while the
// mouse is over the box) and answers a click released over it. The contacts window's boxes and the
// contact editor's share it. UI thread only.

#include <QWidget>

#include <functional>

class QPainter;

class TAvatarBox : public QWidget
{
public:
    explicit TAvatarBox(QWidget *Parent);
    std::function<void(QPainter &Painter, bool Hovered)> Paint;
    std::function<void(Qt::MouseButton Button, QPoint Global)> Released;
    bool Hovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;

private:
    bool m_hovered = false;
};
