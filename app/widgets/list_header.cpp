/*
 * Translates between a QHeaderView and the THeaderLayout that stores its sort fields, column order
 * and widths. A click changes the layout's sort fields first, then the indicator is set from the
 * layout and the tree's model is sorted again. Fitting starts from the layout's remembered widths
 * and writes only to the header, so narrowing a window does not wear those widths down.
 * TListHeaderView puts this on screen: it routes mouse events to sorting or to the filter glyph,
 * and paints glyph, order number, arrow and caption from right to left.
 */
#include "app/widgets/list_header.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/image_list.h"
#include "app/widgets/header_layout.h"

#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionHeader>
#include <QTreeView>

#include <algorithm>
#include <map>
#include <utility>

namespace {

// Dynamic property set on the header itself, so that IsFittingHeader can answer for a plain
// QHeaderView as well.
const char FittingProperty[] = "qrvlFittingHeader";
constexpr int MinTextColumnWidth = 32;
// The filter glyph: its box at the column's right and what the caption gives up for it.
constexpr int FilterGlyphArea = 17;
constexpr int FilterGlyphSize = 13;
// More than FilterGlyphArea, so that the caption ends a few pixels before the funnel begins.
constexpr int FilterCaptionLoss = 20;

// An invalid variant means no decoration and so a text column. Pictures of the three known types
// count only when not null; a valid value of another type counts as an image. Without a model
// every column is text.
bool isImageColumn(const QHeaderView *header, int column)
{
    if (!header->model())
        return false;
    const QVariant image = header->model()->headerData(column, header->orientation(), Qt::DecorationRole);
    // A model may answer for every column, with an empty picture where the column shows none.
    switch (image.typeId()) {
    case QMetaType::QIcon:
        return !image.value<QIcon>().isNull();
    case QMetaType::QPixmap:
        return !image.value<QPixmap>().isNull();
    case QMetaType::QImage:
        return !image.value<QImage>().isNull();
    default:
        return image.isValid();
    }
}

// Null when the header's parent is not a QTreeView; callers then skip the tree's part.
QTreeView *treeOf(const QHeaderView *header)
{
    return qobject_cast<QTreeView *>(header->parentWidget());
}

// The remembered width of a field; false when there is none or it is not a number.
bool rememberedWidth(const THeaderLayout *view, int fieldId, int &width)
{
    if (!view->PersistentWidths)
        return false;
    // The "=" belongs to the key so that field 1 does not match an entry such as "12=40". The
    // first matching entry decides. The width can come back negative, as HeaderWidthsText writes
    // hidden columns, so callers that need a size take its absolute value.
    const QString key = QString::number(fieldId) + u'=';
    for (const QString &entry : *view->PersistentWidths)
        if (entry.startsWith(key)) {
            bool ok = false;
            width = entry.mid(key.size()).toInt(&ok);
            return ok;
        }
    return false;
}

// A funnel: outlined for a column without a filter, filled for a filtered one.
void drawFilterGlyph(QPainter &painter, const QRect &box, bool filtered)
{
    const bool dark = UseDarkTheme();
    const QColor line = dark ? QColor(0xC8, 0xC8, 0xC8) : QColor(0x60, 0x60, 0x60);
    const QColor fill = dark ? QColor(0x5C, 0xB8, 0xF0) : QColor(0x1E, 0x78, 0xC8);
    // For a 13 pixel box at 0,0 this leaves a shape 10 wide and 9 high, from 1.5,2.5 to 11.5,11.5.
    // The neck then lies at 2.5 + 4.05 = 6.55, and the stem is 2.4 wide around the middle.
    const QRectF r = QRectF(box).adjusted(1.5, 2.5, -1.5, -1.5);
    const qreal mid = r.center().x(), neck = r.top() + r.height() * 0.45;
    const QPointF funnel[] = {{r.left(), r.top()},
                              {r.right(), r.top()},
                              {mid + r.width() * 0.12, neck},
                              {mid + r.width() * 0.12, r.bottom()},
                              {mid - r.width() * 0.12, r.bottom() - r.height() * 0.15},
                              {mid - r.width() * 0.12, neck}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(filtered ? fill : line, 1.0));
    painter.setBrush(filtered ? QBrush(fill) : Qt::NoBrush);
    painter.drawPolygon(funnel, int(std::size(funnel)));
    painter.restore();
}

// Qt reports 0 for a hidden column; the view's field keeps what it had.
int columnWidth(const QHeaderView *header, const THeaderLayout *view, int column)
{
    if (!header->isSectionHidden(column))
        return header->sectionSize(column);
    // Stored widths may be negative, hence the absolute value; a column beyond the view's fields
    // gives 0.
    return column < int(view->Fields.size()) ? std::abs(view->Fields[size_t(column)].Width) : 0;
}

} // namespace

void ApplyViewSortToHeader(QHeaderView *header, const THeaderLayout *view)
{
    if (!header || !view)
        return;
    const int sortField = view->SortField();
    // The sign of the sort field is its direction and is taken off for the lookup: -7 means field
    // 7, descending.
    const int column = view->IndexOfField(std::abs(sortField));
    // A column of -1 leaves no section with an arrow. The arrow's visibility is then left as it
    // was, since there is no column to ask about a picture.
    header->setSortIndicator(column, sortField > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (column >= 0)
        header->setSortIndicatorShown(!isImageColumn(header, column));
}

void HandleHeaderSortClick(QHeaderView *header, THeaderLayout *view, int column,
                           Qt::KeyboardModifiers modifiers, bool reset)
{
    if (!header || !view || column < 0 || column >= int(view->Fields.size()))
        return;
    const int fieldId = view->Fields[size_t(column)].idField;
    // Ctrl wins over reset. A plain click on the primary field flips its sign, so with 7 as sort
    // field clicks on that column give -7, 7, -7; a click on another column makes that field the
    // primary one, ascending.
    if (modifiers & Qt::ControlModifier)
        view->AddSortFiled(fieldId);
    else if (reset)
        view->setSortField(0);
    else if (std::abs(view->SortField()) == fieldId)
        view->setSortField(-view->SortField());
    else
        view->setSortField(fieldId);
    // The view must be changed before this point, because the indicator is read back from it.
    ApplyViewSortToHeader(header, view);
    if (QTreeView *tree = treeOf(header); tree && tree->model()) {
        // The arguments are the same for every click: the clicked column and its direction are not
        // handed to the model here, they are only in the view.
        tree->model()->sort(0, Qt::AscendingOrder);
        if (tree->currentIndex().isValid())
            tree->scrollTo(tree->currentIndex());
    }
}

bool MarkSecondarySortColumn(int column, const THeaderLayout *view)
{
    if (!view || column < 0 || column >= int(view->Fields.size()))
        return false;
    const int id = view->Fields[size_t(column)].idField;
    // The primary field is excluded first, whichever sign it has; its direction is shown by the
    // header's own arrow.
    return id != std::abs(view->SortField()) && SecondarySortOrder(id, view->SortFields) != 0;
}

// Index 0 is the primary field, which is why only i > 0 counts. With the fields "5", "-3", "8",
// field 3 gives -1, field 8 gives 2 and field 5 gives 0.
int SecondarySortOrder(int fieldId, const QStringList &sortFields)
{
    if (const int i = sortFields.indexOf(QString::number(-fieldId)); i > 0)
        return -i;
    if (const int i = sortFields.indexOf(QString::number(fieldId)); i > 0)
        return i;
    return 0;
}

bool DrawSortOrderNumber(QPainter &painter, const QHeaderView *header, int column, QRect &rect,
                         const THeaderLayout *view, const TImageList *glyphs)
{
    if (!view || column < 0 || column >= int(view->Fields.size()))
        return false;
    return DrawSortOrderNumber(painter, header, column, rect,
                               SecondarySortOrder(view->Fields[size_t(column)].idField, view->SortFields),
                               glyphs);
}

bool DrawSortOrderNumber(QPainter &painter, const QHeaderView *header, int column, QRect &rect, int order,
                         const TImageList *glyphs)
{
    // Leaves rect untouched when nothing is drawn, so the caption keeps its full room.
    if (order == 0 || isImageColumn(header, column))
        return false;

    painter.save();
    QFont font = header->font();
    font.setPixelSize(ScaleToDPI(10));
    painter.setFont(font);
    painter.setPen(header->palette().color(QPalette::Disabled, QPalette::Text));
    painter.setBrush(Qt::NoBrush);
    // Secondary orders start at 1 while the primary field counts as number one, so 1 and -1 are
    // both painted as "2".
    const QString text = QString::number(std::abs(order) + 1);
    const QFontMetrics fm(font);
    const int textWidth = fm.horizontalAdvance(text);
    // One past the last pixel; rect.right() would be one less.
    int right = rect.x() + rect.width();
    const int x = right - textWidth - 2;
    painter.drawText(QRect(x, rect.top() + rect.height() / 3, textWidth, fm.height()),
                     Qt::AlignLeft | Qt::AlignTop, text);
    right = x;
    // Without a list a size of 8 by 5 is reserved for the style's arrow.
    const int imageWidth = glyphs ? glyphs->Width() : 8;
    const int imageHeight = glyphs ? glyphs->Height() : 5;
    const int ax = right - imageWidth - 2;
    const int ay = rect.top() + (rect.height() - 2) / 2 - imageHeight / 2;
    // Both directions need an image, so a list with fewer than two falls back to the style's
    // arrow.
    if (glyphs && glyphs->Count() > 1) {
        glyphs->Draw(painter, ax, ay, order < 0 ? 1 : 0);
    } else {
        QStyleOptionHeader arrow;
        arrow.initFrom(header);
        arrow.rect = QRect(ax, ay, imageWidth, imageHeight);
        // The same arrow the header shows for its primary column (Qt draws ascending pointing down).
        arrow.sortIndicator = order < 0 ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
        header->style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, &painter, header);
    }
    painter.restore();
    // Three pixels stay free between caption and arrow. For a rect from 0 to 99, a number 6 wide
    // and an arrow 8 wide, the number starts at 92, the arrow at 82, and the caption now ends at
    // 78.
    rect.setRight(x - imageWidth - 5 - 1);
    return true;
}

bool IsFittingHeader(const QHeaderView *header)
{
    return header && header->property(FittingProperty).toBool();
}

void FitHeaderColumns(QHeaderView *header, THeaderLayout *view, int outerWidth, QHeaderView *mirror,
                      bool autoResize)
{
    if (!header || !view || !autoResize)
        return;
    int target = outerWidth;
    // Takes off what the frame and a visible vertical scroll bar use, leaving the width the
    // columns can fill.
    if (QTreeView *tree = treeOf(header))
        target -= tree->width() - tree->viewport()->width();
    const int count = header->count();
    if (!view->PersistentWidths)
        view->PersistentWidths.emplace();
    // The list is rebuilt when it does not hold one entry per column, as on the first call.
    // HeaderWidthsText still reads the old entries while it builds the new text, so widths already
    // remembered survive and the other columns get their present width.
    if (view->PersistentWidths->size() != count)
        *view->PersistentWidths = HeaderWidthsText(header, view).split(u',', Qt::SkipEmptyParts);

    // Has to be set before the first resizeSection, whose signal arrives during the call; handlers
    // would otherwise store the fitted widths as the user's own. The guard below clears it on
    // every way out, exceptions included.
    header->setProperty(FittingProperty, true);
    struct Restore
    {
        QHeaderView *h;
        ~Restore() { h->setProperty(FittingProperty, false); }
    } restore{header};

    std::vector<int> widths(size_t(count), 0);
    int sum = 0;
    for (int c = 0; c < count; ++c) {
        if (header->isSectionHidden(c))
            continue;
        int w = 0;
        if (!rememberedWidth(view, view->GetFieldID(c), w))
            w = 0;
        w = std::abs(w);
        // The minimum holds for text columns; an image column keeps its remembered width, even 0.
        if (!isImageColumn(header, c))
            w = std::max(w, MinTextColumnWidth);
        widths[size_t(c)] = w;
        sum += w;
    }
    // Each round takes one pixel from every text column above the minimum. With a target of 200
    // and widths of 20 (image), 100 and 100, ten rounds end at 20, 90 and 90. Columns are never
    // widened when the sum is already below the target.
    while (sum > target) {
        bool removed = false;
        for (int c = 0; c < count; ++c) {
            if (header->isSectionHidden(c))
                continue;
            if (!isImageColumn(header, c) && widths[size_t(c)] > MinTextColumnWidth) {
                --widths[size_t(c)];
                --sum;
                removed = true;
            }
            // Stopping inside a round hits the target exactly; the columns with lower logical
            // indexes have then given up one pixel more.
            if (sum <= target)
                break;
        }
        // Every text column is at its minimum or there is none: the header stays wider than the
        // target, and without this exit the loop would not end.
        if (!removed)
            break;
    }
    for (int c = 0; c < count; ++c)
        if (!header->isSectionHidden(c))
            header->resizeSection(c, widths[size_t(c)]);
    // A mirror with another number of columns is left alone, since the indexes would not match.
    if (mirror && mirror->count() == count) {
        for (int c = 0; c < count; ++c) {
            mirror->setSectionHidden(c, header->isSectionHidden(c));
            if (!header->isSectionHidden(c))
                mirror->resizeSection(c, widths[size_t(c)]);
            const int from = mirror->visualIndex(c);
            if (from != header->visualIndex(c))
                mirror->moveSection(from, header->visualIndex(c));
        }
    }
}

void FitHeaderColumns(QHeaderView *header, THeaderLayout *view, int outerWidth, QHeaderView *mirror)
{
    FitHeaderColumns(header, view, outerWidth, mirror, Settings::Options.AutoResizeColumns);
}

// Logical columns are looked up by visual position, so the order of the entries records the order
// on screen. A hidden field 4 of width 60 gives "4=-60". Both pointers must be valid; they are not
// checked here.
QString HeaderWidthsText(const QHeaderView *header, const THeaderLayout *view)
{
    QStringList entries;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        const int id = view->GetFieldID(c);
        int w = 0;
        if (!rememberedWidth(view, id, w))
            w = columnWidth(header, view, c);
        w = std::abs(w);
        entries << QStringLiteral("%1=%2").arg(id).arg(header->isSectionHidden(c) ? -w : w);
    }
    return entries.join(u',');
}

void SaveHeaderLayout(const QHeaderView *header, THeaderLayout *view)
{
    if (!header || !view)
        return;
    for (int c = 0; c < header->count() && c < int(view->Fields.size()); ++c) {
        THeaderColumn &f = view->Fields[size_t(c)];
        f.Index = header->visualIndex(c);
        int w = 0;
        // A remembered width goes in with its sign, so it may be negative; columnWidth copes with
        // that when it reads the field later.
        f.Width = rememberedWidth(view, f.idField, w) ? w : columnWidth(header, view, c);
    }
    // Called once after the loop, so the view is stored with all columns updated.
    view->Store();
}

void StoreHeaderToView(const QHeaderView *header, std::unique_ptr<THeaderLayout> target,
                       const THeaderLayout *live, qint64 viewId)
{
    if (!target || !header || !live)
        return;
    // Load comes first because the loop changes only fields found in the loaded view; columns of
    // live that the target lacks are skipped.
    target->Load(viewId);
    // A starting value that stands only if no copied column carries the header's sort indicator.
    target->setSortField(-1);
    for (int c = 0; c < header->count(); ++c) {
        const int id = live->GetFieldID(c);
        const int at = target->IndexOfField(id);
        if (at < 0)
            continue;
        THeaderColumn &f = target->Fields[size_t(at)];
        f.Visible = !header->isSectionHidden(c);
        // The width on screen is taken here, not the remembered one as in SaveHeaderLayout.
        f.Width = columnWidth(header, live, c);
        f.Index = header->visualIndex(c);
        // The direction becomes the sign again: a descending indicator on field 7 sets -7.
        if (c == header->sortIndicatorSection())
            target->setSortField(header->sortIndicatorOrder() == Qt::DescendingOrder ? -f.idField
                                                                                     : f.idField);
    }
    target->Store();
}

TListHeaderView::TListHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setStretchLastSection(false);
    setMinimumSectionSize(1);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionClicked, this, [this](int column) {
        // With a sort order source the owner does the sorting and the view is not touched;
        // otherwise the click changes m_view, and a null view makes it do nothing.
        if (m_sortOrderOf)
            emit sortClicked(column, m_clickModifiers);
        else
            HandleHeaderSortClick(this, m_view, column, m_clickModifiers, false);
    });
}

void TListHeaderView::setSortOrderSource(TColumnSortOrder source)
{
    m_sortOrderOf = std::move(source);
    // The source is asked while painting, so a new one shows only after a repaint. The owner has
    // to trigger one too when its answers change.
    viewport()->update();
}

int TListHeaderView::sortOrderOf(int column) const
{
    if (m_sortOrderOf)
        return m_sortOrderOf(column);
    // This check also covers a null view and a column out of range, so m_view can be used below
    // it.
    if (!MarkSecondarySortColumn(column, m_view))
        return 0;
    return SecondarySortOrder(m_view->Fields[size_t(column)].idField, m_view->SortFields);
}

void TListHeaderView::setFilterStateSource(TColumnFilterState source)
{
    m_filterStateOf = std::move(source);
    viewport()->update();
}

int TListHeaderView::filterStateOf(int column) const
{
    // The range test keeps the -1 that logicalIndexAt returns outside the sections away from the
    // source.
    return m_filterStateOf && column >= 0 && column < count() ? m_filterStateOf(column) : -1;
}

QRect TListHeaderView::filterGlyphRect(int column) const
{
    if (filterStateOf(column) < 0 || isSectionHidden(column))
        return {};
    // One past the column's last pixel. In a column ending before 100 with unscaled sizes, the
    // glyph covers 83 to 95. paintSection computes the same place from its own rect, so both must
    // change together.
    const int right = sectionViewportPosition(column) + sectionSize(column);
    const int area = ScaleToDPI(FilterGlyphArea), size = ScaleToDPI(FilterGlyphSize);
    return QRect(right - area, (height() - size) / 2, size, size);
}

int TListHeaderView::filterGlyphColumnAt(const QPoint &pos) const
{
    const int column = logicalIndexAt(pos);
    if (filterStateOf(column) < 0)
        return -1;
    const int right = sectionViewportPosition(column) + sectionSize(column);
    int last = right - 1;
    // In a column the user can resize, the pixels at the edge stay with the resize grip. With a
    // column end of 100 and a grip of 4, clicks from 83 to 95 hit the glyph.
    if (sectionResizeMode(column) == Interactive)
        last -= style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    return pos.x() >= right - ScaleToDPI(FilterGlyphArea) && pos.x() <= last ? column : -1;
}

void TListHeaderView::mousePressEvent(QMouseEvent *event)
{
    // The glyph is a button of its own: the section is neither pressed nor dragged.
    m_filterPress = event->button() == Qt::LeftButton ? filterGlyphColumnAt(event->position().toPoint()) : -1;
    if (m_filterPress >= 0) {
        event->accept();
        // The base class does not see this press, so the matching release must be kept from it
        // too.
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void TListHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_filterPress >= 0) {
        // Cleared before the signal goes out, so whatever a slot does, it finds no press pending.
        // The click counts only if the button is let go over the same column's glyph; moving away
        // first cancels it.
        const int column = std::exchange(m_filterPress, -1);
        event->accept();
        if (event->button() == Qt::LeftButton && filterGlyphColumnAt(event->position().toPoint()) == column)
            emit filterClicked(column);
        return;
    }
    // The base class emits sectionClicked from inside its release handler, and that signal carries
    // no keys. They must be stored before the call, and are reset after it so that they do not
    // leak into a later click.
    m_clickModifiers = event->modifiers();
    QHeaderView::mouseReleaseEvent(event);
    m_clickModifiers = {};
}

void TListHeaderView::setModel(QAbstractItemModel *model)
{
    QHeaderView::setModel(model);
    setSectionsClickable(true);
}

void TListHeaderView::setView(THeaderLayout *view)
{
    setSectionsClickable(true);
    // The pointer is kept but not owned, so the view has to outlive its use here or be replaced
    // first. A null view leaves the present sort indicator standing.
    m_view = view;
    ApplyViewSortToHeader(this, view);
}

void TListHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const int order = isImageColumn(this, logicalIndex) ? 0 : sortOrderOf(logicalIndex);
    const int filter = filterStateOf(logicalIndex);
    // Nothing extra to paint: the base class draws the section, with the primary sort arrow if it
    // has one.
    if (order == 0 && filter < 0) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The section background spans the whole column; the caption gets what the filter glyph, the
    // number and the arrow leave free.
    // The section's own state and place (hover, first or last ...) as the plain sections get them.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    const auto arrow = opt.sortIndicator;
    // Taken out of the option so that the style does not reckon with an arrow for background and
    // caption; the saved value is used for the arrow painted below.
    opt.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    QRect captionRect = rect;
    if (filter >= 0) {
        const int size = ScaleToDPI(FilterGlyphSize);
        const QRect glyph(rect.right() + 1 - ScaleToDPI(FilterGlyphArea),
                          rect.top() + (rect.height() - size) / 2, size, size);
        drawFilterGlyph(*painter, glyph, filter > 0);
        // The funnel's room goes first, since number and arrow are placed from captionRect's right
        // edge. For an unscaled rect from 0 to 99 the funnel starts at 83 and the caption ends at
        // 79.
        captionRect.setRight(rect.right() - ScaleToDPI(FilterCaptionLoss));
    }
    if (order != 0) {
        // Narrows captionRect through its reference parameter.
        DrawSortOrderNumber(*painter, this, logicalIndex, captionRect, order, m_glyphs);
    } else if (arrow != QStyleOptionHeader::None) {
        // The primary sort arrow, left of the glyph.
        QStyleOptionHeader arrowOpt = opt;
        arrowOpt.sortIndicator = arrow;
        arrowOpt.rect = captionRect;
        // The style picks the arrow's place inside the narrowed rect, which keeps it clear of the
        // funnel.
        arrowOpt.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &arrowOpt, this);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrowOpt, painter, this);
        // The caption can only shrink here, even if the style puts the arrow further right.
        captionRect.setRight(std::min(captionRect.right(), arrowOpt.rect.left() - 1));
    }
    opt.rect = captionRect;
    // The caption keeps the margin the other sections' captions get.
    opt.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
    painter->restore();
}
