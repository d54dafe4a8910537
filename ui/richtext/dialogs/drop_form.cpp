/*
 * Paints a drop zone and keeps its visibility and hover state in step with a drag. ShowDropFormAt
 * places and shows the zone, TrackMouse then compares the cursor with its rectangle, and both hide
 * it through HideForm once the left button is no longer held. The setters and a change of hover
 * only request a repaint; paintEvent lays out picture and caption afresh each time.
 */
#include "ui/richtext/dialogs/drop_form.h"

#include <QPainter>

namespace {

constexpr int PictureSide = 32;
constexpr int PictureGap = 10;
constexpr int Opacity = 220;

} // namespace

TDropForm::TDropForm(QWidget *Parent) : QWidget(Parent)
{
    // The drag goes on to the widget below; the zone only shows where a drop would land.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPointSize(12);
    setFont(f);
    hide();
}

void TDropForm::SetCaption(const QString &Caption)
{
    m_caption = Caption;
    update();
}

void TDropForm::SetPicture(const QIcon &Picture)
{
    m_picture = Picture;
    update();
}

void TDropForm::TrackMouse(Qt::MouseButtons Buttons, const QPoint &GlobalPos)
{
    if (!(Buttons & Qt::LeftButton)) {
        HideForm();
        return;
    }
    // A hidden zone counts as not hovered, so a TrackMouse that comes before ShowDropFormAt cannot
    // light it up.
    const bool over = isVisible() && rect().contains(mapFromGlobal(GlobalPos));
    if (over != m_hover) {
        m_hover = over;
        update();
    }
}

void TDropForm::HideForm()
{
    m_hover = false;
    hide();
}

void TDropForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor fill = m_hover ? QColor(230, 242, 250) : QColor(Qt::white);
    fill.setAlpha(Opacity);
    p.fillRect(rect(), fill);
    p.setPen(QColor(192, 192, 192));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);

    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    const bool picture = !m_picture.isNull();
    const int room = width() - (picture ? PictureSide + PictureGap : 0);
    // The caption is wrapped in the width left beside the picture, at least 1 pixel: a zone 200
    // wide with a picture leaves 158.
    QRect text = p.fontMetrics().boundingRect(QRect(0, 0, qMax(room, 1), height()), flags, m_caption);
    text.setHeight(qMax(text.height(), PictureSide));
    const int blockWidth = text.width() + (picture ? PictureSide + PictureGap : 0);
    const int x = (width() - blockWidth) / 2;
    if (picture) {
        m_picture.paint(&p, QRect(x, (height() - PictureSide) / 2, PictureSide, PictureSide));
        text.moveLeft(x + PictureSide + PictureGap);
    } else {
        text.moveLeft(x);
    }
    text.moveTop((height() - text.height()) / 2);
    p.drawText(text, flags, m_caption);
}

void ShowDropFormAt(TDropForm &Form, const QRect &Bounds, Qt::MouseButtons Buttons)
{
    if (!(Buttons & Qt::LeftButton)) {
        Form.HideForm();
        return;
    }
    // Bounds apply only when the zone is hidden; while it is visible, a call just raises it.
    if (!Form.isVisible()) {
        Form.setGeometry(Bounds);
        Form.show();
    }
    Form.raise();
}
