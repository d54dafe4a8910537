#include "modules/message/tags_frame.h"

#include "modules/message/chip_edit.h"

#include <QMouseEvent>
#include <QPainter>

// Placeholder bodies until the chips' painting, mouse handling and copying are written here.

bool TTagsFrame::IsChipSelected(int Item) const
{
    return TagEd->IsChipInSelection(Item);
}

void TTagsFrame::ChipPaint(QPainter &Canvas, int Item, const QRect &Rect, bool Hot)
{
    Canvas.setRenderHint(QPainter::Antialiasing);
    const bool lit = Hot || IsChipSelected(Item);
    Canvas.setPen(QColor(0xE0, 0xE0, 0xE0));
    Canvas.setBrush(lit ? QColor(0x36, 0x9C, 0xE2) : QColor(0xEB, 0xEB, 0xEB));
    Canvas.drawRoundedRect(QRectF(Rect).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    Canvas.setPen(lit ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::ButtonText));
    Canvas.drawText(Rect, Qt::AlignCenter, TagEd->ItemText(Item));
}

void TTagsFrame::ChipClick(int Item)
{
    Q_UNUSED(Item);
}

void TTagsFrame::ChipDblClick(int Item)
{
    Q_UNUSED(Item);
}

void TTagsFrame::ChipMouseDown(int Item, QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton && EMailMode() && IsChipSelected(Item))
        return;
    TagEd->SelectChip(Item);
    FDownChip = Item;
    FDownPoint = Event->position().toPoint();
}

void TTagsFrame::ChipMouseMove(int Item, QMouseEvent *Event)
{
    Q_UNUSED(Item);
    Q_UNUSED(Event);
}

void TTagsFrame::ChipMouseUp(int Item, QMouseEvent *Event)
{
    Q_UNUSED(Item);
    Q_UNUSED(Event);
}

void TTagsFrame::TagEdCopy()
{
}
