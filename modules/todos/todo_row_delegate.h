#pragma once

// Paints the rows of the to-do tree and of its quick-add row: the cells of to-do rows by their
// column's field (pictures, category box, tag chips, the title with its check box, badges and
// the found words marked), completed rows grey and struck out, overdue ones in their colour, the
// idle quick-add prompt and the line under the quick-add row, and the section rows with their
// caption and fold glyph. One delegate per tree. UI thread only.

#include "app/widgets/tree_view.h"

#include <QHash>
#include <QPixmap>

class TToDo;
class TToDosForm;
struct TTreeNode;

class TToDoRowDelegate : public TTreeRowDelegate
{
    Q_OBJECT
public:
    TToDoRowDelegate(TToDosForm *Form, TListTreeView *Tree);
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;

    // Whether the mouse rests on the fold glyph's box of a section row.
    bool SectionGlyphHot(const QModelIndex &Row) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void paintSectionRow(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                         const TTreeNode &Node) const;
    void paintToDoCell(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                       const TTreeNode &Node) const;
    void paintTitle(QPainter &Painter, const QRect &Content, const TTreeNode &Node, TToDo *ToDo,
                    const QString &Words, const QColor &Back) const;
    void paintRowLines(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                       const TTreeNode &Node) const;
    QRect wholeRow(const QRect &Cell) const;
    int recurrencePicture(TToDo *ToDo) const;
    qint32 searchMenuField() const;
    QString userNameOf(TToDo *ToDo, qint32 Field) const;

    TToDosForm *FForm; // owns the tree that owns this delegate
    TListTreeView *FTree;
    QWidget *FViewport;
    // Answers that cost a query, kept until the next rebuild.
    mutable QHash<const TToDo *, int> FRecurrencePictures;
    mutable QHash<QPair<qint64, qint32>, QString> FUserNames;
};
