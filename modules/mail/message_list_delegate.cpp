/*
 * Draws the message list, as a grid of cells or as cards, and handles its icons, section rows and
 * type-ahead search. The view's paintEvent first passes the visible messages to RowsToPaint, then
 * the tree paints: grid cells through the delegate, cards and section captions through drawRow. To
 * keep scrolling fast the delegate caches cell geometry, shaped texts and icons, each cache being
 * emptied when what it depends on changes. Cards are laid out by the same code for painting and
 * for hit testing, so a click lands on the icon that was drawn. A press on an icon is remembered
 * until the release, which completes the click.
 */
#include "modules/mail/message_list_delegate.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/row_metrics.h"
#include "mail/model/message.h"
#include "modules/mail/core/card_text_cache.h"
#include "modules/mail/core/mail_view_logic.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/message_card_delegate.h"
#include "modules/mail/message_list_model.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QGlyphRun>
#include <QTextLayout>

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
    // The shapes are filled without an outline; the cases that draw lines set a pen of their own.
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
        // The cloth is filled first, then the pole is drawn along its left edge in the same
        // colour.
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

namespace {

QIcon makeIconImage(int GridIcon)
{
    if (GridIcon == giNone)
        return {};
    // The priority is the distance from giPriority: giPriority + 2 gives 2 and a red arrow up,
    // giPriority - 1 gives -1 and a blue arrow down.
    if (GridIcon >= giPriority - 2 && GridIcon <= giPriority + 2) {
        const int priority = GridIcon - giPriority;
        return drawnIcon(priority > 0 ? QColor(0xD9, 0x3B, 0x3B) : QColor(0x36, 0x9C, 0xE2),
                         priority > 0 ? 2 : 3);
    }
    // Ten status pictures follow giStatus. Offsets 1 to 3 and 5 to 7 come from the style through
    // the table, 4 and 9 are filled dots, and the remaining 0 and 8 end at the open circle.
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

// The part of a cell the row's background covers: the first row and the outer columns keep a
// margin, as the shared cell painting leaves it.
QRect backgroundRect(const QTreeView *Tree, const QModelIndex &Cell, QRect Rect)
{
    const QHeaderView *header = Tree->header();
    // Only the very first row of the list gets the top margin; a first row below a section has
    // another parent.
    if (Cell.row() == 0 && Cell.parent() == Tree->rootIndex())
        Rect.setTop(Rect.top() + 2);
    // Columns can be dragged and hidden, so the outer ones are found in visual order. With the
    // order 2, 0, 1 and column 1 hidden, first is 2 and last is 0. A lone visible column is both
    // and gets both margins.
    int first = -1, last = -1;
    for (int v = 0; v < header->count(); ++v)
        if (const int logical = header->logicalIndex(v); !header->isSectionHidden(logical)) {
            if (first < 0)
                first = logical;
            last = logical;
        }
    if (Cell.column() == first)
        Rect.setLeft(Rect.left() + 3);
    if (Cell.column() == last)
        Rect.setRight(Rect.right() - 3);
    return Rect;
}

} // namespace

QIcon MessageIconImage(int GridIcon)
{
    // Every painted picture cell asks: made once per kind, again only when the style changes.
    static QHash<int, QIcon> made;
    // The style is only compared by address and never used through this pointer. The static cache
    // has no lock, so the function belongs to the UI thread.
    static const QStyle *madeFor = nullptr;
    if (madeFor != QApplication::style()) {
        made.clear();
        madeFor = QApplication::style();
    }
    const auto found = made.constFind(GridIcon);
    if (found != made.constEnd())
        return *found;
    // Kinds without a picture are kept as well, as empty icons, so they are not looked up again
    // through the whole chain.
    return *made.insert(GridIcon, makeIconImage(GridIcon));
}

QIcon MessageHeaderImage(qint32 idField)
{
    // The header borrows a picture from the cells: 701 shows the red arrow up, 703 the filled dot
    // of giStatus + 4. Other fields get an empty icon.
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

// Returns where the picture and the text sit in a cell, relative to the cell's corner. Asking the
// style is costly, and cells of one size share the answer. The reference points into m_places,
// which a later call may clear, so it must not be kept.
const TMessageListDelegate::CellPlaces &TMessageListDelegate::placesFor(const QStyleOptionViewItem &Option,
                                                                        const QModelIndex &Index,
                                                                        bool Picture) const
{
    const QStyle *style = Option.widget ? Option.widget->style() : QApplication::style();
    // A column dragged wider passes through many widths: only the last few are kept.
    constexpr size_t KeptSizes = 64;
    // The rectangles belong to one style, so a change of style drops them all. A full cache is
    // emptied too instead of dropping single entries.
    if (style != m_placesStyle || m_places.size() >= KeptSizes) {
        m_places.clear();
        m_placesStyle = style;
    }
    const QSize cell = Option.rect.size();
    for (const CellPlaces &places : m_places)
        if (places.Cell == cell && places.HasPicture == Picture)
            return places;
    QStyleOptionViewItem probe = Option;
    initStyleOption(&probe, Index);
    // Measured at the origin, so that the result fits any cell of this size; paint adds the cell's
    // position again.
    probe.rect.moveTopLeft(QPoint(0, 0));
    // An empty picture cell is measured as one with its picture: every picture is of one size.
    if (Picture && probe.icon.isNull()) {
        probe.icon = MessageIconImage(giFlagged);
        probe.features |= QStyleOptionViewItem::HasDecoration;
        probe.decorationSize = probe.icon.actualSize(Option.decorationSize);
    }
    CellPlaces places{cell, Picture, {}, {}};
    if (Picture)
        places.Picture = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &probe, Option.widget);
    places.Text = style->subElementRect(QStyle::SE_ItemViewItemText, &probe, Option.widget);
    m_places.push_back(places);
    return m_places.back();
}

// Defined here and only declared in the class; m_texts is a shared_ptr, which can hold a type that
// is incomplete there.
struct TMessageListDelegate::TextCache
{
    // What a text is laid out with, beyond the list's own font: the width, the alignment and
    // direction, and the weight and underline a row's state gives its font.
    struct Key
    {
        QString Text;
        int Width = 0;
        int Flags = 0;
        // Equality compares all three members and qHash below uses the same three. A new member
        // has to enter the hash as well to keep lookups quick.
        bool operator==(const Key &Other) const = default;
    };
    friend size_t qHash(const Key &K, size_t Seed) { return qHashMulti(Seed, K.Text, K.Width, K.Flags); }
    QFont Base;
    int Dpi = 0;
    QHash<Key, TLaidText> Laid;
};

// Returns the glyphs of one line of text, shaped on first use and taken from the cache afterwards.
// The reference is into the hash and holds only until the next call, which may insert or clear;
// paint uses it at once.
const TMessageListDelegate::TLaidText &TMessageListDelegate::laidOut(const QString &Text, const QFont &Font,
                                                                     const QFont &Base, int Dpi, int Width,
                                                                     Qt::Alignment Align,
                                                                     Qt::LayoutDirection Direction) const
{
    // Senders, sizes and dates repeat down a list: each is shaped once, not once per row. The
    // cache starts over when the list's font or screen changes and before it grows without end.
    constexpr int KeptTexts = 20000;
    if (!m_texts)
        m_texts = std::make_shared<TextCache>();
    // The size is tested before an insertion, so the cache holds at most one entry more than
    // KeptTexts. The font and resolution are compared once here and need not be part of each key.
    if (m_texts->Base != Base || m_texts->Dpi != Dpi || m_texts->Laid.size() > KeptTexts) {
        m_texts->Laid.clear();
        m_texts->Base = Base;
        m_texts->Dpi = Dpi;
    }
    // The parts occupy separate bits: alignment below bit 16, the weight from bit 16, underline at
    // 27 and right-to-left at 28. Left and centred (0x81) with weight 400 gives 0x1900081.
    // Anything else that varies between row fonts would have to join the key, or two looks would
    // share one entry.
    const TextCache::Key key{Text, Width,
                             int(Align) | Font.weight() << 16 | int(Font.underline()) << 27 |
                                 int(Direction == Qt::RightToLeft) << 28};
    if (const auto found = m_texts->Laid.constFind(key); found != m_texts->Laid.constEnd())
        return *found;
    QTextOption textOption;
    // With ManualWrap a long text is not broken at the width but stays on one line, which is what
    // makes the overflow test below work.
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Direction);
    // For right-to-left text this turns left into right, as the style does for its own items.
    textOption.setAlignment(QStyle::visualAlignment(Direction, Align));
    auto layOut = [&](const QString &Shown, QTextLayout &Layout) {
        Layout.setText(Shown);
        Layout.setFont(Font);
        Layout.setTextOption(textOption);
        Layout.beginLayout();
        // Just one line is created, so text after an explicit line break is not laid out.
        QTextLine line = Layout.createLine();
        line.setLineWidth(Width);
        line.setPosition(QPointF(0, 0));
        Layout.endLayout();
        return line;
    };
    QTextLayout layout;
    const QTextLine line = layOut(Text, layout);
    TLaidText laid;
    // The height comes from the full text, so cutting it does not shift the line vertically.
    laid.Height = layout.boundingRect().size().toSize().height();
    // Only a text that is too wide is laid out a second time, with the ellipsis in place.
    if (line.naturalTextWidth() > Width) {
        QTextLayout elided;
        layOut(QFontMetrics(Font).elidedText(Text, Qt::ElideRight, Width), elided);
        laid.Runs = elided.glyphRuns();
    } else {
        laid.Runs = layout.glyphRuns();
    }
    return *m_texts->Laid.insert(key, laid);
}

void TMessageListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const auto *tree = qobject_cast<const TListTreeView *>(option.widget);
    const auto *messages = qobject_cast<const TMessageListModel *>(index.model());
    // Section rows, other models and other widgets are left to the general delegate; the code
    // below relies on both casts having succeeded.
    if (!tree || !messages || messages->isSection(index)) {
        TTreeRowDelegate::paint(painter, option, index);
        return;
    }
    PaintCellBackground(tree, *painter, index, option.rect, tree->AlternateRows);
    // A message's category fills its row; a highlighted cell keeps the selection's colour, but
    // the subject of a selected row in a list without the focus still shows the category.
    if (const QVariant fill = index.data(Qt::BackgroundRole); fill.isValid()) {
        const bool highlighted = IsCellHighlighted(tree, index);
        // The subject of a selected row is filled with the category only while the list lacks the
        // focus; with the focus the selection's colour wins.
        if (!highlighted || (messages->fieldOf(index.column()) == mfSubject && !tree->hasFocus()))
            painter->fillRect(backgroundRect(tree, index, option.rect), qvariant_cast<QColor>(fill));
    }
    const bool picture = IsPictureField(messages->fieldOf(index.column()));
    const CellPlaces &places = placesFor(option, index, picture);
    const QPoint at = option.rect.topLeft();
    // Nothing is drawn past the cell (texts are cut to it, pictures sit in it): no clipping, and
    // only the pen to give back.
    const QPen kept = painter->pen();
    if (picture) {
        const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
        icon.paint(painter, places.Picture.translated(at), Qt::AlignCenter,
                   option.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
    }
    const QString text = picture ? QString() : index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        QFont font = option.font;
        // The model's font may set only some properties, such as the weight; resolve takes the
        // rest from the list's font.
        if (const QVariant f = index.data(Qt::FontRole); f.isValid())
            font = qvariant_cast<QFont>(f).resolve(option.font);
        QPalette::ColorGroup group =
            option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        // An enabled cell in a window that is not active uses the inactive colours.
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        QColor pen = option.palette.color(group, QPalette::Text);
        // The selection's text colour goes before the model's own, which might not be readable on
        // the highlight.
        if (IsCellHighlighted(tree, index))
            pen = option.palette.color(tree->hasFocus() ? QPalette::Active : QPalette::Inactive,
                                       QPalette::HighlightedText);
        else if (const QVariant c = index.data(Qt::ForegroundRole); c.isValid())
            pen = qvariant_cast<QColor>(c);
        painter->setPen(pen);
        // The style's own text placing: a margin each side, one line centred on the cell's
        // height, cut at the right with an ellipsis when it does not fit.
        const QStyle *style = tree->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
        // With a margin of 3, a text rectangle 100 wide leaves 94 for the text.
        const QRect area = places.Text.translated(at).adjusted(margin, 0, -margin, 0);
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        if (const QVariant a = index.data(Qt::TextAlignmentRole); a.isValid())
            align = Qt::Alignment(a.toInt());
        const TLaidText &laid = laidOut(text, font, option.font, painter->device()->logicalDpiY(),
                                        area.width(), align, option.direction);
        // The glyph positions already contain the horizontal alignment, so only the top has to be
        // found. A text 16 high in an area 24 high that starts at 40 begins at 44. The width of 1
        // is a dummy.
        const int top = QStyle::alignedRect(Qt::LayoutDirectionAuto, align & Qt::AlignVertical_Mask,
                                            QSize(1, laid.Height), area)
                            .top();
        for (const QGlyphRun &run : laid.Runs)
            painter->drawGlyphRun(QPointF(area.x(), top), run);
    }
    painter->setPen(kept);
}

TMessageListView::TMessageListView(QWidget *parent) : TListTreeView(parent)
{
    // The view does not own its delegate, so replacing it would leave the old one alive. It is
    // deleted only after the new one is in place.
    QAbstractItemDelegate *rows = itemDelegate();
    setItemDelegate(new TMessageListDelegate(this));
    delete rows;
}

void TMessageListView::paintEvent(QPaintEvent *event)
{
    auto *messages = qobject_cast<TMessageListModel *>(model());
    if (RowsToPaint && messages) {
        std::vector<TMessage *> shown;
        // Walks down from the top visible row and stops at the first one below the viewport, so
        // the cost depends on the window's height and not on the list's length. An empty list
        // gives an invalid index at once.
        for (QModelIndex index = indexAt(QPoint(0, 0)); index.isValid(); index = indexBelow(index)) {
            const QRect rect = visualRect(index);
            if (!rect.isValid() || rect.top() >= viewport()->height())
                break;
            // Section rows have no message and are skipped.
            if (TMessage *message = messages->messageAt(index))
                shown.push_back(message);
        }
        // Called before the tree paints, so the data can be read in one go and not row by row
        // during painting.
        if (!shown.empty())
            RowsToPaint(shown);
    }
    TListTreeView::paintEvent(event);
    const QString hint = EmptyHint ? EmptyHint() : QString();
    if (hint.isEmpty())
        return;
    // Created after the tree has finished, since a widget takes only one painter at a time. The
    // hint is drawn whenever EmptyHint gives a text; the callback judges whether the list is
    // empty.
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    // Starting at 10 with 20 less width leaves 10 free on both sides.
    const QRect area(ScaleToDPI(10), ScaleToDPI(20), viewport()->width() - ScaleToDPI(20),
                     viewport()->height() - ScaleToDPI(20));
    painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, hint);
}

void ReadRowsBeforePaint(TMessageListView &List, const std::shared_ptr<TCardTextCache> &Cache)
{
    // The function is stored in List itself, so the captured reference does not outlive the view,
    // while the cache is shared. The mode is asked at each paint, so switching to cards needs no
    // new setup.
    List.RowsToPaint = [&List, Cache](const std::vector<TMessage *> &Messages) {
        if (List.cardMode())
            Cache->Prefetch(Messages);
        else
            Cache->PrefetchHeaders(Messages);
    };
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
    // RowMatches receives lower-case text and has to compare accordingly.
    m_typed += search.toLower();
    m_typedClock.start();
    if (!model())
        return;
    // The search begins at the first row each time, not at the current one: "a" quickly followed
    // by "n" looks for "an" from the top. indexBelow passes over the rows of collapsed sections.
    // Without a match the selection stays as it was.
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
    // Drawing and clicking both use this rectangle. At a scale of 1 a row from 0 to 29 gives size
    // 16 and top 30 - 5 - 16 = 9. A row 12 high gives size 12 and a top of -5, which is raised to
    // 0.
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
        // A card spans the viewport from its left edge, whatever the columns and the horizontal
        // scroll position are.
        const QRect cell(0, option.rect.top(), viewport()->width(), option.rect.height());
        const bool hot = index.siblingAtColumn(0) == hotIndex();
        const TCardPaint card = layoutCard(painter, cell, index, hot);
        // Only the row under the pointer leaves its icon rectangles behind, so they describe one
        // row at a time. Other icons have no field and are passed over.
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
    // The caption starts at 32, right of the arrow; taking 37 from the width leaves 5 free at the
    // right, where the line below ends as well.
    const QRect text(row.left() + 32, row.top(), row.width() - 37, row.height() - 2);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                      index.siblingAtColumn(0).data().toString());
    const QRectF arrow = QRectF(SectionToggleRect(row)).adjusted(4, 4, -4, -4);
    QPolygonF shape;
    // An open section has its arrow pointing down, a closed one to the right.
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
        // Remembered so that leaving card mode can put the grid's delegate back. The early return
        // above ensures that the card delegate is never remembered in its place.
        m_gridDelegate = itemDelegate();
        if (!m_cardDelegate) {
            m_cardDelegate = new TMessageCardDelegate(this);
            // Reads the settings and the message at each call, so a height reflects the present
            // state once the tree asks again. Rows without a message, such as sections, are one
            // line plus 2.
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
    // A configured row height goes first. Otherwise a font 15 high gives lines of 21.
    return ListRowHeight > 0 ? ListRowHeight : fontMetrics().height() + 6;
}

void TMessageListView::recalcCardHeights()
{
    // The tree keeps the row heights it has measured, so this has to run after a change in what
    // the card height depends on, such as the preview setting.
    RecalcNodeHeights(this);
    viewport()->update();
}

// Serves both painting and hit testing: with a painter the card is drawn, without one it is drawn
// onto a scratch image just to learn where its icons are. Without a message or CardRowOf the
// result is empty and has no icons.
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
    // The callback runs before the lines below, so its indent is the base for the conversation
    // step, and the selection and focus values set afterwards override its own.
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
    // Moves the cell onto the small image while the card is still laid out in viewport
    // coordinates, so the icon rectangles can be compared with a mouse position directly.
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
    // The same cell as in drawRow, laid out as the row under the pointer, because Pos lies in it.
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
    // Reset before anything else, so that neither an early return nor the click handler leaves a
    // press pending.
    m_pressedIcon = TCardIcon::None;
    event->accept();
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // As with a button, the click counts only when the release is on the same icon of the same
    // row; dragging away cancels it.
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
        // Qt reports the second press of a quick pair as a double click, so it is passed on as a
        // press and the release that follows completes the second click.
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
            // The tree does not see this press, so a click on an icon neither selects the row nor
            // starts a drag.
            event->accept();
            return;
        }
    }
    if (index.data(TMessageListModel::SectionRole).toBool() && event->button() == Qt::LeftButton) {
        const QRect row(0, visualRect(index).top(), viewport()->width(), visualRect(index).height());
        // Only the arrow opens or closes the section here; a press elsewhere on the caption goes
        // on to the tree.
        if (SectionToggleRect(row).contains(event->position().toPoint())) {
            const QModelIndex section = index.siblingAtColumn(0);
            setExpanded(section, !isExpanded(section));
            event->accept();
            return;
        }
    }
    TListTreeView::mousePressEvent(event);
}
