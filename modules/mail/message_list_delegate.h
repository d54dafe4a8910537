#pragma once

// The message list's look: the pictures of the picture columns of the grid layout, the cards of
// the card layout with their hover icons, the section rows of a grouped list and the hint an empty
// list shows when the find box emptied it. UI thread only.

#include "app/widgets/tree_view.h"
#include "modules/mail/message_card_delegate.h"

#include <QElapsedTimer>
#include <QGlyphRun>
#include <QIcon>

#include <functional>
#include <memory>
#include <vector>

class TCardTextCache;
class TMessage;
class TMessageCardDelegate;

// The picture of a MailView::TGridIcon; null for giNone.
QIcon MessageIconImage(int GridIcon);
// The picture a picture column shows in the header in place of its caption; null for others.
QIcon MessageHeaderImage(qint32 idField);
// Where a section row's open/close arrow sits (and answers clicks) in the row's rectangle.
QRect SectionToggleRect(const QRect &Row);

// The grid's cells: the same look as the tree rows' own painting (backgrounds, pictures, texts
// elided at the right), drawn straight onto the painter. A list of tens of thousands of rows
// scrolls page after page, and the style's round trip per cell was most of each page's cost.
class TMessageListDelegate : public TTreeRowDelegate
{
    Q_OBJECT
public:
    using TTreeRowDelegate::TTreeRowDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    // Where the style puts a cell's picture and text, relative to the cell, by cell size.
    struct CellPlaces
    {
        QSize Cell;
        bool HasPicture = false;
        QRect Picture;
        QRect Text;
    };
    // A cell's text shaped, cut to its width and placed as the style places it.
    struct TLaidText
    {
        QList<QGlyphRun> Runs;
        int Height = 0;
    };
    struct TextCache;
    const TLaidText &laidOut(const QString &Text, const QFont &Font, const QFont &Base, int Dpi, int Width,
                             Qt::Alignment Align, Qt::LayoutDirection Direction) const;
    mutable std::shared_ptr<TextCache> m_texts;
    const CellPlaces &placesFor(const QStyleOptionViewItem &Option, const QModelIndex &Index,
                                bool Picture) const;
    mutable std::vector<CellPlaces> m_places;
    mutable const QStyle *m_placesStyle = nullptr;
};

class TMessageListView : public TListTreeView
{
    Q_OBJECT
public:
    explicit TMessageListView(QWidget *parent = nullptr);
    // The text drawn over an empty list (empty: none).
    std::function<QString()> EmptyHint;
    // Type-ahead: whether the row matches what was typed (lower case); shown rows are tried from
    // the top, section rows never.
    std::function<bool(const QModelIndex &Row, const QString &Typed)> RowMatches;

    void keyboardSearch(const QString &search) override;

    // ---- the card layout
    // Cards instead of cells: no header, rows as high as their cards. The window switches it
    // with the view mode.
    void setCardMode(bool On);
    bool cardMode() const { return m_cardMode; }
    // The default row height the cards are measured in.
    int cardLineHeight() const;
    // Measures every row again (the third line was switched on or off).
    void recalcCardHeights();
    // What a message's card shows, and how the list stands (the window fills both).
    std::function<TCardRow(TMessage *Message)> CardRowOf;
    std::function<void(TCardState &State)> CardStateOf;
    // The messages of the rows about to be painted (cards and grid rows alike), before any of
    // them is: one read of what they need instead of one per row.
    std::function<void(const std::vector<TMessage *> &Messages)> RowsToPaint;
    // A hover icon was clicked on a card.
    std::function<void(TCardIcon Icon, TMessage *Message)> OnCardIconClick;
    TCardPictureDraw DrawPicture;
    // Where the hover icons of the card were last painted (viewport coordinates), or would be
    // for the row at Pos; None when Pos is on none.
    mutable QRect FReadIconRect, FFlagIconRect, FFollowUpIconRect, FDeleteIconRect;
    TCardIcon cardIconAt(const QPoint &Pos) const;
    // The card of a row laid out (and painted into Painter when given) as it is on the screen.
    TCardPaint layoutCard(QPainter *Painter, const QRect &Cell, const QModelIndex &Index, bool Hot) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_typed;
    QElapsedTimer m_typedClock;
    bool m_cardMode = false;
    TMessageCardDelegate *m_cardDelegate = nullptr;
    QAbstractItemDelegate *m_gridDelegate = nullptr;
    // The hover icon a press went down on: its click comes with the release over it.
    TCardIcon m_pressedIcon = TCardIcon::None;
    QPersistentModelIndex m_pressedRow;
};

// Wires the list's RowsToPaint to Cache: before a screen is painted, its cards read the start of
// their bodies with their header lines, its grid rows their header lines alone (the priority and
// sender cells need them), one query per screen. The window and the benchmark wire it alike.
void ReadRowsBeforePaint(TMessageListView &List, const std::shared_ptr<TCardTextCache> &Cache);
