#pragma once

// A drop zone: a translucent, borderless panel with a caption and an optional picture, shown
// over a drop target while the user drags with the left mouse button. It takes no mouse input
// itself, so the drag keeps reaching the widget below; the caller tells it where the cursor is
// (TrackMouse) and it lights up while the cursor is over it. It hides as soon as the left button
// is up. User-interface thread.

#include <QIcon>
#include <QWidget>

class TDropForm : public QWidget
{
public:
    explicit TDropForm(QWidget *Parent);

    void SetCaption(const QString &Caption);
    QString Caption() const { return m_caption; }
    void SetPicture(const QIcon &Picture);
    // The cursor was over the zone at the last TrackMouse.
    bool Hover() const { return m_hover; }

    // Called while the drag goes on with the mouse buttons and the cursor in screen coordinates:
    // with the left button up the zone hides, otherwise it notes whether the cursor is over it.
    void TrackMouse(Qt::MouseButtons Buttons, const QPoint &GlobalPos);
    // Hides the zone and forgets the hover.
    void HideForm();

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QString m_caption;
    QIcon m_picture;
    bool m_hover = false;
};

// Places Form at Bounds (its parent's coordinates) and shows it on top of its siblings, unless
// the left button is up (then it is hidden).
void ShowDropFormAt(TDropForm &Form, const QRect &Bounds, Qt::MouseButtons Buttons);
