#pragma once

// The painting of the contacts window's contact list: a table cell per view field (tag text with
// the search words marked, addresses as links, the access, attachment and check-box pictures,
// the readers and users of a shared database, tags as chips, the round photo) or a two-line entry
// (avatar, the name with its tags as chips, the grey info line, the focus frame), and the rows'
// heights: all alike, so that a long list lays out fast, except the focused row beside a photo.
// Rows that show no contact (the quick-add row) are left to their own painter. UI thread only.

#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_view.h"

class QPainter;
class TContact;
class TContactsForm;

class TContactListDelegate : public TTreeRowDelegate
{
    Q_OBJECT
public:
    TContactListDelegate(TContactsForm *Form, TListTreeView *Tree);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

    // The row is the tall one: the focused row of the focused list while the photo column shows.
    bool IsTallRow(const QModelIndex &Index) const;
    // The rows measure again (the tall row moved, or came or went).
    void RowHeightsChanged();
    // The colour of links in the list's cells.
    static QColor LinkColor(bool Dark);
    // The name line's font: one point larger than the list's.
    static QFont NameFont(const QFont &ListFont);
    // Where a table cell's tag text is laid out, for painting and for finding the link under the
    // mouse alike, with the flags of both.
    QRect CellTextRect(const QModelIndex &Index, const QRect &Cell) const;
    static constexpr int CellTagTextFlags = DT_SINGLELINE | DT_NOPREFIX;
    static constexpr int CellPlainFlags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    static constexpr int EntryFlags = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;

    // The round photo (or its placeholder) of a photo cell, after the row is painted: over the
    // row's focus frame and grid lines, cut at the row's bottom.
    void PaintPhoto(QPainter &Painter, const QModelIndex &Cell) const;

private:
    void paintCell(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                   TContact &Contact) const;
    void paintEntry(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                    TContact &Contact) const;
    // The shared selection painting over exactly Rect (it insets the first row and the outer
    // columns on its own).
    void paintBackground(QPainter &Painter, const QModelIndex &Index, const QRect &Rect,
                         bool Alternate) const;
    // What a cell's text lies on, in or out of the selection (for its contrast).
    TColor backgroundOf(bool Selected) const;

    TContactsForm *m_form;
    TListTreeView *m_tree;
};
