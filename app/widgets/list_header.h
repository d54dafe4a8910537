#pragma once

// Keeps a list's header and its stored view in step: the sort order shown in the header, header
// clicks turned into sort changes (Ctrl-click adds secondary sort fields, whose order number is
// painted in their column), columns fitted into the window while the user's own widths are
// remembered, and the header layout written back into the view. The routines keep no state of
// their own. A column whose header shows an image (its DecorationRole) has a fixed width and no
// sort arrow. UI thread only.

#include <QHeaderView>

#include <functional>
#include <memory>

class QPainter;
class TImageList;
class THeaderLayout;

void ApplyViewSortToHeader(QHeaderView *header, const THeaderLayout *view);
// Re-sorts the header's tree (its model's sort) and scrolls the current row into view.
void HandleHeaderSortClick(QHeaderView *header, THeaderLayout *view, int column,
                           Qt::KeyboardModifiers modifiers, bool reset);
// True when the column is a secondary sort field and so shows its order number.
bool MarkSecondarySortColumn(int column, const THeaderLayout *view);
// Where a field stands among sort fields ("id" ascending, "-id" descending, the first the primary
// one): i for the i-th secondary field, -i when it sorts descending, 0 for the primary field and a
// field that does not sort.
int SecondarySortOrder(int fieldId, const QStringList &sortFields);
// Paints the order number (2 for the first secondary field) and the direction arrow at the right
// of rect and moves rect's right edge left of them, for the caption. glyphs: image 0 ascending,
// 1 descending; without a list the style's arrow is drawn. False when the column has no order.
bool DrawSortOrderNumber(QPainter &painter, const QHeaderView *header, int column, QRect &rect,
                         const THeaderLayout *view, const TImageList *glyphs);
// The same for a known order (SecondarySortOrder); nothing is drawn for 0.
bool DrawSortOrderNumber(QPainter &painter, const QHeaderView *header, int column, QRect &rect, int order,
                         const TImageList *glyphs);
// Fits the visible columns into outerWidth (the tree's outer width), starting from the remembered
// widths: text columns keep at least 32 pixels and give up a pixel each per round. A mirror header
// takes the result. Does nothing without a view or with autoResize (Options/AutoResizeColumns) off.
void FitHeaderColumns(QHeaderView *header, THeaderLayout *view, int outerWidth, QHeaderView *mirror,
                      bool autoResize);
// The same with Options/AutoResizeColumns.
void FitHeaderColumns(QHeaderView *header, THeaderLayout *view, int outerWidth, QHeaderView *mirror);
// True while FitHeaderColumns resizes the header: column-resize handlers that remember user
// widths ignore those resizes.
bool IsFittingHeader(const QHeaderView *header);
// "id=width,…" in on-screen order, remembered widths first, hidden columns negative.
QString HeaderWidthsText(const QHeaderView *header, const THeaderLayout *view);
// Column positions and widths into the view's fields (remembered widths win), then Store.
void SaveHeaderLayout(const QHeaderView *header, THeaderLayout *view);
// Loads the stored view viewId into target, copies the header's columns and sort into it, stores
// it and frees it (also on failure). live is the view the header shows.
void StoreHeaderToView(const QHeaderView *header, std::unique_ptr<THeaderLayout> target,
                       const THeaderLayout *live, qint64 viewId);

// The header of every module window's list: sorts on clicks and paints secondary sort numbers.
// The tree's own sorting stays off (it would sort by one column only); the header makes its
// sections clickable again whenever it gets a view or a model. A window whose list sorts in a way
// of its own gives the header the sort order of each column instead of a view: the header then
// only paints the numbers and reports clicks through sortClicked.
class TListHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit TListHeaderView(QWidget *parent = nullptr);
    void setView(THeaderLayout *view);
    void setModel(QAbstractItemModel *model) override;
    THeaderLayout *view() const { return m_view; }
    void setSortGlyphs(const TImageList *glyphs) { m_glyphs = glyphs; }
    // The order of a column's field among the owner's sort fields (SecondarySortOrder).
    using TColumnSortOrder = std::function<int(int column)>;
    void setSortOrderSource(TColumnSortOrder source);
    // Column filters: a column the source answers 0 (no filter yet) or 1 (filtered) for shows a
    // filter glyph at its right, its caption shortened by the glyph, and a click on the glyph is
    // reported through filterClicked instead of sorting; -1 (or no source) shows none.
    using TColumnFilterState = std::function<int(int column)>;
    void setFilterStateSource(TColumnFilterState source);
    // The column whose filter glyph takes a click at this point of the header; -1 for none. The
    // column's resize grip keeps its own pixels.
    int filterGlyphColumnAt(const QPoint &pos) const;
    // Where a column's glyph is painted, in header coordinates; empty without a glyph.
    QRect filterGlyphRect(int column) const;

signals:
    // Owner mode: a section was clicked with these keys held; the owner sorts.
    void sortClicked(int column, Qt::KeyboardModifiers modifiers);
    void filterClicked(int column);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int sortOrderOf(int column) const;
    int filterStateOf(int column) const;

    THeaderLayout *m_view = nullptr;
    TColumnSortOrder m_sortOrderOf;
    // The keys held when the click that is being handled ended (Ctrl adds a sort field).
    Qt::KeyboardModifiers m_clickModifiers;
    const TImageList *m_glyphs = nullptr;
    TColumnFilterState m_filterStateOf;
    // The column whose filter glyph the pressed button went down on.
    int m_filterPress = -1;
};
