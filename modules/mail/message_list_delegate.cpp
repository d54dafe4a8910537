#include "modules/mail/message_list_delegate.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/row_metrics.h"
#include "mail/model/message.h"
#include "modules/mail/core/mail_view_logic.h"
#include "modules/mail/message_card_delegate.h"
#include "modules/mail/message_list_model.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <algorithm>

using namespace MailView;

namespace {

// Small pictures drawn once per kind: a dot, a bar or a mark in a colour of their meaning.
QIcon drawnIcon(const QColor &Color, int Shape)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color);
    switch (Shape) {
    case 0: // dot
        painter.drawEllipse(QRectF(4, 4, 8, 8));
        break;
    case 1: { // flag
        QPainterPath flag;
        flag.moveTo(4, 2);
        flag.lineTo(13, 5);
        flag.lineTo(4, 9);
        flag.closeSubpath();
        painter.drawPath(flag);
        painter.setPen(QPen(Color, 1.5));
        painter.drawLine(QPointF(4, 2), QPointF(4, 14));
        break;
    }
    case 2: // arrow up (high priority)
        painter.drawPolygon(QPolygonF({QPointF(8, 2), QPointF(13, 9), QPointF(3, 9)}));
        painter.drawRect(QRectF(6.5, 9, 3, 5));
        break;
    case 3: // arrow down (low priority)
        painter.drawPolygon(QPolygonF({QPointF(8, 14), QPointF(13, 7), QPointF(3, 7)}));
        painter.drawRect(QRectF(6.5, 2, 3, 5));
        break;
    case 4: // tick (completed)
        painter.setPen(QPen(Color, 2));
        painter.drawLine(QPointF(3, 8), QPointF(7, 12));
        painter.drawLine(QPointF(7, 12), QPointF(13, 4));
        break;
    default: // outlined dot
        painter.setPen(QPen(Color, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(4, 4, 8, 8));
        break;
    }
    return QIcon(pixmap);
}

QIcon standardIcon(QStyle::StandardPixmap Pixmap)
{
    return QApplication::style()->standardIcon(Pixmap);
}

} // namespace

QIcon MessageIconImage(int GridIcon)
{
    if (GridIcon == giNone)
        return {};
    if (GridIcon >= giPriority - 2 && GridIcon <= giPriority + 2) {
        const int priority = GridIcon - giPriority;
        return drawnIcon(priority > 0 ? QColor(0xD9, 0x3B, 0x3B) : QColor(0x36, 0x9C, 0xE2),
                         priority > 0 ? 2 : 3);
    }
    if (GridIcon >= giStatus && GridIcon <= giStatus + 9) {
        static const struct
        {
            int Index;
            QStyle::StandardPixmap Pixmap;
        } status[] = {
            {1, QStyle::SP_ArrowBack}, {2, QStyle::SP_ArrowForward}, {3, QStyle::SP_FileIcon},
            {5, QStyle::SP_ArrowBack}, {6, QStyle::SP_ArrowForward}, {7, QStyle::SP_FileIcon},
        };
        const int index = GridIcon - giStatus;
        for (const auto &s : status)
            if (s.Index == index)
                return standardIcon(s.Pixmap);
        // Unread mail is a filled dot, new mail a darker one, read mail an open circle.
        if (index == 9)
            return drawnIcon(QColor(0x26, 0x8E, 0xCD), 0);
        if (index == 4)
            return drawnIcon(QColor(0x36, 0xAD, 0xF1), 0);
        return drawnIcon(QColor(0xB0, 0xB0, 0xB0), 5);
    }
    switch (GridIcon) {
    case giAttachment:
        return standardIcon(QStyle::SP_FileLinkIcon);
    case giFlagged:
        return drawnIcon(QColor(0xD9, 0x3B, 0x3B), 1);
    case giNotFlagged:
        return drawnIcon(QColor(0xC8, 0xC8, 0xC8), 1);
    case giFollowUpOpen:
        return drawnIcon(QColor(0xE0, 0x8A, 0x1E), 5);
    case giFollowUpDone:
        return drawnIcon(QColor(0x3C, 0xA0, 0x3C), 4);
    default:
        return {};
    }
}

QIcon MessageHeaderImage(qint32 idField)
{
    switch (idField) {
    case 701:
        return MessageIconImage(giPriority + 2);
    case 702:
        return MessageIconImage(giAttachment);
    case 703:
        return MessageIconImage(giStatus + 4);
    case 712:
        return MessageIconImage(giFlagged);
    case 797:
        return MessageIconImage(giFollowUpOpen);
    default:
        return {};
    }
}

void TMessageListView::paintEvent(QPaintEvent *event)
{
    auto *messages = qobject_cast<TMessageListModel *>(model());
    if (m_cardMode && RowsToPaint && messages) {
        std::vector<TMessage *> shown;
        for (QModelIndex index = indexAt(QPoint(0, 0)); index.isValid(); index = indexBelow(index)) {
            const QRect rect = visualRect(index);
            if (!rect.isValid() || rect.top() >= viewport()->height())
                break;
            if (TMessage *message = messages->messageAt(index))
                shown.push_back(message);
        }
        if (!shown.empty())
            RowsToPaint(shown);
    }
    TListTreeView::paintEvent(event);
    const QString hint = EmptyHint ? EmptyHint() : QString();
    if (hint.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area(ScaleToDPI(10), ScaleToDPI(20), viewport()->width() - ScaleToDPI(20),
                     viewport()->height() - ScaleToDPI(20));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint);
}

void TMessageListView::keyboardSearch(const QString &search)
{
    if (!RowMatches) {
        TListTreeView::keyboardSearch(search);
        return;
    }
    // An empty search starts over, as the tree's own search does.
    if (search.isEmpty()) {
        m_typed.clear();
        return;
    }
    // Keys typed in quick succession extend the text; a pause starts a new one.
    if (!m_typedClock.isValid() || m_typedClock.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_typed += search.toLower();
    m_typedClock.start();
    if (!model())
        return;
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index))
        if (!index.data(TMessageListModel::SectionRole).toBool() && RowMatches(index, m_typed)) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
            scrollTo(index);
            return;
        }
}

QRect SectionToggleRect(const QRect &Row)
{
    // Rows lower than the arrow get it centred, never spilling into the row above.
    const int size = std::min(ScaleToDPI(16), Row.height());
    const int top = std::max(Row.top(), Row.bottom() + 1 - ScaleToDPI(5) - size);
    return QRect(Row.left() + 25 - ScaleToDPI(10), top, size, size);
}

void TMessageListView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    if (!index.data(TMessageListModel::SectionRole).toBool()) {
        if (!m_cardMode) {
            TListTreeView::drawRow(painter, option, index);
            return;
        }
        const QRect cell(0, option.rect.top(), viewport()->width(), option.rect.height());
        const bool hot = index.siblingAtColumn(0) == hotIndex();
        const TCardPaint card = layoutCard(painter, cell, index, hot);
        if (hot) {
            for (const TCardIconPlace &place : card.Icons) {
                QRect *kept = place.Icon == TCardIcon::Read       ? &FReadIconRect
                              : place.Icon == TCardIcon::Flag     ? &FFlagIconRect
                              : place.Icon == TCardIcon::FollowUp ? &FFollowUpIconRect
                              : place.Icon == TCardIcon::Delete   ? &FDeleteIconRect
                                                                  : nullptr;
                if (kept)
                    *kept = place.Rect;
            }
        }
        return;
    }
    // A section row is a caption over the whole width with its arrow; it is never selected.
    const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
    painter->save();
    painter->fillRect(row, palette().color(QPalette::Base));
    QFont font = this->font();
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(palette().color(QPalette::Text));
    const QRect text(row.left() + 32, row.top(), row.width() - 37, row.height() - 2);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                      index.siblingAtColumn(0).data().toString());
    const QRectF arrow = QRectF(SectionToggleRect(row)).adjusted(4, 4, -4, -4);
    QPolygonF shape;
    if (isExpanded(index.siblingAtColumn(0)))
        shape << arrow.topLeft() << arrow.topRight() << QPointF(arrow.center().x(), arrow.bottom());
    else
        shape << arrow.topLeft() << QPointF(arrow.right(), arrow.center().y()) << arrow.bottomLeft();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::Disabled, QPalette::Text));
    painter->drawPolygon(shape);
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(row.left() + 32, row.bottom(), row.right() - 5, row.bottom());
    painter->restore();
}

void TMessageListView::setCardMode(bool On)
{
    if (On == m_cardMode)
        return;
    m_cardMode = On;
    if (On) {
        m_gridDelegate = itemDelegate();
        if (!m_cardDelegate) {
            m_cardDelegate = new TMessageCardDelegate(this);
            m_cardDelegate->RowHeight = [this](const QModelIndex &index) {
                const int h = cardLineHeight();
                auto *messages = qobject_cast<TMessageListModel *>(model());
                TMessage *message = messages ? messages->messageAt(index) : nullptr;
                if (!message)
                    return h + 2;
                return CardRowHeight(h, Settings::Mail.ShowPreviewText, !message->Tags().isEmpty());
            };
        }
        setItemDelegate(m_cardDelegate);
    } else if (m_gridDelegate) {
        setItemDelegate(m_gridDelegate);
    }
    // Cards differ in height (tags add a line); grid rows are all alike.
    setUniformRowHeights(!On);
    setHeaderHidden(On);
    viewport()->update();
}

int TMessageListView::cardLineHeight() const
{
    return ListRowHeight > 0 ? ListRowHeight : fontMetrics().height() + 6;
}

void TMessageListView::recalcCardHeights()
{
    RecalcNodeHeights(this);
    viewport()->update();
}

TCardPaint TMessageListView::layoutCard(QPainter *Painter, const QRect &Cell, const QModelIndex &Index,
                                        bool Hot) const
{
    auto *messages = qobject_cast<TMessageListModel *>(model());
    TMessage *message = messages ? messages->messageAt(Index) : nullptr;
    if (!message || !CardRowOf)
        return {};
    const TCardRow row = CardRowOf(message);
    TCardState state;
    state.ShowPreview = Settings::Mail.ShowPreviewText;
    state.Dark = darkTheme();
    state.GridLines = gridLinesColor();
    if (CardStateOf)
        CardStateOf(state);
    // A reply stands in by its step in the conversation.
    state.Indent *= 1 + Index.data(TMessageListModel::ThreadLevelRole).toInt();
    state.Selected = selectionModel() && selectionModel()->isRowSelected(Index.row(), Index.parent());
    state.ListFocused = hasFocus();
    state.Current = currentIndex().isValid() && currentIndex().siblingAtColumn(0) == Index.siblingAtColumn(0);
    state.Hot = Hot;
    if (Painter)
        return PaintMessageCard(*Painter, Cell, row, state, font(), palette(), cardLineHeight(), DrawPicture);
    // Laid out only: painted where nobody sees it.
    QImage scratch(Cell.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    painter.translate(-Cell.topLeft());
    return PaintMessageCard(painter, Cell, row, state, font(), palette(), cardLineHeight(), DrawPicture);
}

TCardIcon TMessageListView::cardIconAt(const QPoint &Pos) const
{
    if (!m_cardMode)
        return TCardIcon::None;
    const QModelIndex index = indexAt(Pos);
    if (!index.isValid() || index.data(TMessageListModel::SectionRole).toBool())
        return TCardIcon::None;
    const QRect rect = visualRect(index);
    const TCardPaint card =
        layoutCard(nullptr, QRect(0, rect.top(), viewport()->width(), rect.height()), index, true);
    for (const TCardIconPlace &place : card.Icons)
        if (place.Icon != TCardIcon::None && place.Rect.contains(Pos))
            return place.Icon;
    return TCardIcon::None;
}

void TMessageListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedIcon == TCardIcon::None) {
        TListTreeView::mouseReleaseEvent(event);
        return;
    }
    const TCardIcon pressed = m_pressedIcon;
    m_pressedIcon = TCardIcon::None;
    event->accept();
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (cardIconAt(pos) != pressed || index.siblingAtColumn(0) != QModelIndex(m_pressedRow))
        return;
    auto *messages = qobject_cast<TMessageListModel *>(model());
    if (TMessage *message = messages ? messages->messageAt(index) : nullptr; message && OnCardIconClick)
        OnCardIconClick(pressed, message);
}

void TMessageListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A quick second click on an icon is another click on it, never an open.
    if (cardIconAt(event->position().toPoint()) != TCardIcon::None) {
        mousePressEvent(event);
        return;
    }
    TListTreeView::mouseDoubleClickEvent(event);
}

void TMessageListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_cardMode && event->button() == Qt::LeftButton) {
        const TCardIcon icon = cardIconAt(event->position().toPoint());
        if (icon != TCardIcon::None) {
            m_pressedIcon = icon;
            m_pressedRow = index.siblingAtColumn(0);
            event->accept();
            return;
        }
    }
    if (index.data(TMessageListModel::SectionRole).toBool() && event->button() == Qt::LeftButton) {
        const QRect row(0, visualRect(index).top(), viewport()->width(), visualRect(index).height());
        if (SectionToggleRect(row).contains(event->position().toPoint())) {
            const QModelIndex section = index.siblingAtColumn(0);
            setExpanded(section, !isExpanded(section));
            event->accept();
            return;
        }
    }
    TListTreeView::mousePressEvent(event);
}
