/*
 * Paints tag buttons and the cross on them, and finds and shows the tool tips of a tree's header.
 * The cross takes its colour from one sampled pixel of its parent's background. The mouse-move
 * handler asks HeaderHintAt on each move and shows or hides the shared hint by the answer, so no
 * hint state is kept here.
 */
#include "ui/main/tag_button_paint.h"

#include "app/start/settings.h"
#include "app/widgets/tag_chips.h"
#include "ui/common/popup_hints.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTreeView>

namespace {

// The inset of the caption inside the rounded border of a tag button.
constexpr int TagButtonBorder = 4;

} // namespace

void PaintTagBtnBack(QAbstractButton *Button, QPainter &Painter, bool Hovered)
{
    PaintTagButtonBack(Button, Painter, Hovered, Button->rect(), TagButtonBorder, UseDarkTheme());
}

void PaintTagDelBtnBack(QWidget *DelButton, QPainter &Painter)
{
    QWidget *parent = DelButton->parentWidget();
    if (!parent)
        return;
    // Only the parent's own painting: drawing its children would paint this button again.
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined bits; where the parent paints nothing, the transparent pixel
    // makes the fill below invisible.
    pixel.fill(Qt::transparent);
    const QPoint probe(5, 2);
    parent->render(&pixel, QPoint(), QRegion(QRect(probe, QSize(1, 1))), QWidget::DrawWindowBackground);
    Painter.fillRect(DelButton->rect(), pixel.pixelColor(0, 0));
}

std::optional<THeaderHint> HeaderHintAt(QTreeView *Tree, int X, int Y)
{
    QHeaderView *header = Tree->header();
    if (!header || !Tree->model() || Y < 0 || Y >= header->height())
        return std::nullopt;
    const int column = header->logicalIndexAt(X);
    if (column < 0)
        return std::nullopt;
    const QString text = Tree->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
    if (text.isEmpty())
        return std::nullopt;
    // The viewport starts below the header, so subtracting the header height turns Y into a
    // viewport row: with height 24, the mouse at (100, 10) gives (108, 2).
    const QPoint client(X + 8, Y - header->height() + 16);
    return THeaderHint{Tree->viewport()->mapToGlobal(client), text};
}

void VTHeaderMouseMove(QTreeView *Tree, int X, int Y)
{
    if (const std::optional<THeaderHint> hint = HeaderHintAt(Tree, X, Y))
        ShowPopupHint(hint->ScreenPoint, hint->Text);
    else
        HidePopupHint();
}
