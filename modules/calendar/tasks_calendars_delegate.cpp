#include "modules/calendar/tasks_calendars_delegate.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tree_model.h"
#include "items/modules/calendar_list.h"
#include "modules/calendar/core/calendars_list_rules.h"
#include "modules/calendar/tasks_calendars_rows.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTreeView>

namespace {

const TTreeNode *calRowNode(const QModelIndex &Index)
{
    const auto *model = qobject_cast<const TTreeModel *>(Index.model());
    return model ? model->nodeOf(Index) : nullptr;
}

bool calRowIsAdd(const QModelIndex &Index)
{
    const TTreeNode *node = calRowNode(Index);
    return node && node->kind == CalendarsAddRowKind;
}

bool calRowIsFirst(const QModelIndex &Index)
{
    return Index.row() == 0 && !Index.parent().isValid();
}

// The tick of a checked box, drawn as a stroke so that it takes any colour.
void calRowPaintTick(QPainter &Painter, const QRect &Box, const QColor &Color)
{
    QPainterPath tick;
    tick.moveTo(Box.left() + Box.width() * 0.24, Box.top() + Box.height() * 0.52);
    tick.lineTo(Box.left() + Box.width() * 0.43, Box.top() + Box.height() * 0.72);
    tick.lineTo(Box.left() + Box.width() * 0.78, Box.top() + Box.height() * 0.30);
    QPen pen(Color, 1.7);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    Painter.setPen(pen);
    Painter.setBrush(Qt::NoBrush);
    Painter.drawPath(tick);
}

} // namespace

int TCalendarsRowDelegate::DefaultRowHeight()
{
    return ListRowHeight > 0 ? ListRowHeight : ScaleToDPI(24);
}

QRect TCalendarsRowDelegate::ContentRect(const QModelIndex &Index, QRect RowRect)
{
    if (calRowIsAdd(Index)) {
        RowRect.translate(-ScaleToDPI(3), 0);
        return RowRect;
    }
    // The text sits at the bottom of a taller row.
    RowRect.setTop(RowRect.bottom() + 1 - DefaultRowHeight());
    return RowRect;
}

QRect TCalendarsRowDelegate::CheckBoxRect(const QTreeView *Tree, const QModelIndex &Index, QRect RowRect)
{
    QStyleOptionViewItem opt;
    opt.initFrom(Tree);
    opt.rect = ContentRect(Index, RowRect);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect cell = Tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, Tree);
    const int size = ScaleToDPI(13);
    return QRect(cell.center().x() - size / 2 + 1, cell.center().y() - size / 2 + 1, size, size);
}

QSize TCalendarsRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = TTreeRowDelegate::sizeHint(option, index);
    int height = DefaultRowHeight();
    // The add row is taller, and the list keeps some room below it.
    if (calRowIsAdd(index))
        height += ScaleToDPI(8) + ScaleToDPI(7);
    if (calRowIsFirst(index))
        height += 2;
    size.setHeight(height);
    return size;
}

void TCalendarsRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const auto *tree = qobject_cast<const TListTreeView *>(option.widget);
    const TTreeNode *node = calRowNode(index);
    if (!tree || !node) {
        TTreeRowDelegate::paint(painter, option, index);
        return;
    }
    const QColor base = tree->palette().color(QPalette::Base);
    const bool dark = tree->darkTheme();
    painter->save();
    if (node->kind == CalendarsAddRowKind) {
        // Never selected, never hot: the row reads as a link.
        painter->fillRect(QRect(0, option.rect.top(), tree->viewport()->width(), option.rect.height()), base);
        QRect text = ContentRect(index, option.rect);
        text.setBottom(text.bottom() - ScaleToDPI(7));
        text.setTop(text.bottom() + 1 - DefaultRowHeight());
        const QColor link = dark ? QColor(0x6C, 0xB4, 0xFF) : QColor(Qt::blue);
        painter->setPen(link);
        painter->setFont(tree->font());
        painter->drawText(text.adjusted(ScaleToDPI(4), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral(" +   ") + LangText(3951));
        painter->restore();
        return;
    }

    // The background: the selection colour, the hot colour or the list's own.
    const bool selected = tree->selectionModel() && tree->selectionModel()->isSelected(index);
    QRect back = option.rect;
    if (calRowIsFirst(index))
        back.setTop(back.top() + 2);
    if (selected)
        painter->fillRect(back, tree->hasFocus()
                                    ? tree->palette().color(QPalette::Active, QPalette::Highlight)
                                    : tree->unfocusedSelectionColor());
    else if (tree->hotIndex().isValid() && tree->hotIndex().siblingAtColumn(0) == index.siblingAtColumn(0))
        painter->fillRect(back, dark ? QColor(56, 56, 56) : QColor(230, 241, 250));
    else
        painter->fillRect(back, base);

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.rect = ContentRect(index, option.rect);
    const bool isCalendar = node->item != nullptr;
    QRect textRect = tree->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, tree);
    QFont font = tree->font();
    if (node->account)
        font = EmphasisedFont(font);
    QColor textColor = tree->palette().color(QPalette::Text);
    if (selected && (tree->hasFocus() || (dark && isCalendar)))
        textColor = tree->palette().color(QPalette::Active, QPalette::HighlightedText);
    painter->setFont(font);
    painter->setPen(textColor);
    const QString text = QFontMetrics(font).elidedText(opt.text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);

    if (isCalendar) {
        const auto *row = static_cast<const TCalendarRowItem *>(node->item);
        const TColor color = row->Calendar ? TColor(row->Calendar->Color()) : clNone;
        const CalendarView::TCalendarCheckColors colors = CalendarView::CalendarCheckColors(
            color, color == clNone ? 0.0f : ColorLuma(color), dark, FromQColor(base));
        const QRect box = CheckBoxRect(tree, index, option.rect);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(colors.Fill == clNone ? QBrush(Qt::NoBrush) : QBrush(ToQColor(colors.Fill)));
        PaintRoundedRect(*painter, box, ScaleToDPI(5), colors.Outline);
        if (node->checked)
            calRowPaintTick(*painter, box, ToQColor(colors.Tick));
    }
    painter->restore();
}

bool TCalendarsRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                        const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The check box is where the row's content is, not at the middle of a taller row.
    QStyleOptionViewItem opt = option;
    opt.rect = ContentRect(index, option.rect);
    return TTreeRowDelegate::editorEvent(event, model, opt, index);
}
