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

const char FittingProperty[] = "qrvlFittingHeader";
constexpr int MinTextColumnWidth = 32;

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

QTreeView *treeOf(const QHeaderView *header)
{
    return qobject_cast<QTreeView *>(header->parentWidget());
}

// The remembered width of a field; false when there is none or it is not a number.
bool rememberedWidth(const THeaderLayout *view, int fieldId, int &width)
{
    if (!view->PersistentWidths)
        return false;
    const QString key = QString::number(fieldId) + u'=';
    for (const QString &entry : *view->PersistentWidths)
        if (entry.startsWith(key)) {
            bool ok = false;
            width = entry.mid(key.size()).toInt(&ok);
            return ok;
        }
    return false;
}

// Qt reports 0 for a hidden column; the view's field keeps what it had.
int columnWidth(const QHeaderView *header, const THeaderLayout *view, int column)
{
    if (!header->isSectionHidden(column))
        return header->sectionSize(column);
    return column < int(view->Fields.size()) ? std::abs(view->Fields[size_t(column)].Width) : 0;
}

} // namespace

void ApplyViewSortToHeader(QHeaderView *header, const THeaderLayout *view)
{
    if (!header || !view)
        return;
    const int sortField = view->SortField();
    const int column = view->IndexOfField(std::abs(sortField));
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
    if (modifiers & Qt::ControlModifier)
        view->AddSortFiled(fieldId);
    else if (reset)
        view->setSortField(0);
    else if (std::abs(view->SortField()) == fieldId)
        view->setSortField(-view->SortField());
    else
        view->setSortField(fieldId);
    ApplyViewSortToHeader(header, view);
    if (QTreeView *tree = treeOf(header); tree && tree->model()) {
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
    return id != std::abs(view->SortField()) && SecondarySortOrder(id, view->SortFields) != 0;
}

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
    if (order == 0 || isImageColumn(header, column))
        return false;

    painter.save();
    QFont font = header->font();
    font.setPixelSize(ScaleToDPI(10));
    painter.setFont(font);
    painter.setPen(header->palette().color(QPalette::Disabled, QPalette::Text));
    painter.setBrush(Qt::NoBrush);
    const QString text = QString::number(std::abs(order) + 1);
    const QFontMetrics fm(font);
    const int textWidth = fm.horizontalAdvance(text);
    int right = rect.x() + rect.width();
    const int x = right - textWidth - 2;
    painter.drawText(QRect(x, rect.top() + rect.height() / 3, textWidth, fm.height()),
                     Qt::AlignLeft | Qt::AlignTop, text);
    right = x;
    const int imageWidth = glyphs ? glyphs->Width() : 8;
    const int imageHeight = glyphs ? glyphs->Height() : 5;
    const int ax = right - imageWidth - 2;
    const int ay = rect.top() + (rect.height() - 2) / 2 - imageHeight / 2;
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
    if (QTreeView *tree = treeOf(header))
        target -= tree->width() - tree->viewport()->width();
    const int count = header->count();
    if (!view->PersistentWidths)
        view->PersistentWidths.emplace();
    if (view->PersistentWidths->size() != count)
        *view->PersistentWidths = HeaderWidthsText(header, view).split(u',', Qt::SkipEmptyParts);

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
        if (!isImageColumn(header, c))
            w = std::max(w, MinTextColumnWidth);
        widths[size_t(c)] = w;
        sum += w;
    }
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
            if (sum <= target)
                break;
        }
        if (!removed)
            break;
    }
    for (int c = 0; c < count; ++c)
        if (!header->isSectionHidden(c))
            header->resizeSection(c, widths[size_t(c)]);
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
        f.Width = rememberedWidth(view, f.idField, w) ? w : columnWidth(header, view, c);
    }
    view->Store();
}

void StoreHeaderToView(const QHeaderView *header, std::unique_ptr<THeaderLayout> target,
                       const THeaderLayout *live, qint64 viewId)
{
    if (!target || !header || !live)
        return;
    target->Load(viewId);
    target->setSortField(-1);
    for (int c = 0; c < header->count(); ++c) {
        const int id = live->GetFieldID(c);
        const int at = target->IndexOfField(id);
        if (at < 0)
            continue;
        THeaderColumn &f = target->Fields[size_t(at)];
        f.Visible = !header->isSectionHidden(c);
        f.Width = columnWidth(header, live, c);
        f.Index = header->visualIndex(c);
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
        if (m_sortOrderOf)
            emit sortClicked(column, m_clickModifiers);
        else
            HandleHeaderSortClick(this, m_view, column, m_clickModifiers, false);
    });
}

void TListHeaderView::setSortOrderSource(TColumnSortOrder source)
{
    m_sortOrderOf = std::move(source);
    viewport()->update();
}

int TListHeaderView::sortOrderOf(int column) const
{
    if (m_sortOrderOf)
        return m_sortOrderOf(column);
    if (!MarkSecondarySortColumn(column, m_view))
        return 0;
    return SecondarySortOrder(m_view->Fields[size_t(column)].idField, m_view->SortFields);
}

void TListHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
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
    m_view = view;
    ApplyViewSortToHeader(this, view);
}

void TListHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const int order = sortOrderOf(logicalIndex);
    if (order == 0 || isImageColumn(this, logicalIndex)) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The section background spans the whole column; the caption gets what the number and arrow
    // leave free.
    // The section's own state and place (hover, first or last ...) as the plain sections get them.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    opt.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    QRect captionRect = rect;
    DrawSortOrderNumber(*painter, this, logicalIndex, captionRect, order, m_glyphs);
    opt.rect = captionRect;
    // The caption keeps the margin the other sections' captions get.
    opt.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    style()->drawControl(QStyle::CE_HeaderLabel, &opt, painter, this);
    painter->restore();
}
