#pragma once

// Paints the rows of the note tree: a note's icon, its title as tag text (search parents grey,
// the searched words marked), the sub-note count, the access, attachment and favourite pictures
// at the right with the star to click on the row under the mouse, the tag chips beside the title
// or on a second line, and the section rows of the recent-notes filters with their caption and
// fold glyph. Also measures the rows and says where the star and the title lie, for clicks and
// hints. One delegate for the window's note tree. UI thread only.

#include "app/widgets/tree_view.h"

#include <QHash>
#include <QRect>

class QPainter;
class TNote;
class TNotesForm;
struct TTreeNode;

class TNoteRowDelegate : public TTreeRowDelegate
{
    Q_OBJECT
public:
    TNoteRowDelegate(TNotesForm *Form, TListTreeView *Tree);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

    // One text line's row, from the tree's font.
    int DefaultRowHeight() const;
    // The widest sub-note count of the rows on screen; measured before each paint of the tree, which
    // also works out the rows' access pictures again.
    void MeasureStaticTextWidth();
    int StaticTextWidth() const { return FStaticTextWidth; }

    // Where parts of a note row lie, in the tree's viewport coordinates.
    struct TNoteRowLayout
    {
        QRect Row;        // the whole row across the viewport
        QRect Icon;       // the note's icon
        QRect Text;       // the title's line
        QRect StaticText; // the sub-note count; empty without one
        QRect Star;       // the favourite star's slot
        QRect Chips;      // the tag chips; on the second line of a two-line row
        int IconsLeft = 0;
        bool TwoLines = false;
    };
    TNoteRowLayout RowLayout(const QModelIndex &Index) const;
    // Whether the tags of a note row take a line of their own (the chips do not fit beside the title).
    bool ChipsOnSecondLine(const QModelIndex &Index) const;
    // The link of the title under a point of the row; empty when none.
    QString TitleLinkAt(const QModelIndex &Index, const QPoint &Point) const;
    // The title a note row paints (tag text).
    QString RowTitleHTML(const TTreeNode &Node) const;

private:
    void paintSectionRow(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                         const TTreeNode &Node) const;
    void paintNoteRow(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                      TNote &Note) const;
    QRect wholeRow(const QRect &Cell) const;
    QRect tagChipsRect(const QModelIndex &Index, const QRect &Text, const QRect &IconsArea) const;
    int iconsLeft(TNote &Note, int StaticWidth) const;
    QString searchWords() const;
    int accessPicture(TNote &Note) const;

    TNotesForm *FForm; // owns the tree that owns this delegate
    TListTreeView *FTree;
    int FStaticTextWidth = 0;
    // The access picture of each note, worked out again before every paint of the tree.
    mutable QHash<const TNote *, int> FAccessPictures;
};
