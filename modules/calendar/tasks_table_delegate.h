#pragma once

// How the calendar's event table looks: the cells of event rows (pictures, colour boxes, tag chips,
// titles with the found words marked, completed rows struck through), the add-new row with its
// prompt and the line under it, the section rows with their caption and arrow, and the row
// heights. One delegate per tree (the grid and the add-new tree). UI thread only.

#include "app/widgets/tree_view.h"
#include "ui/common/table_pictures.h"

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QPoint>

class QEvent;
class TBaseTask;
class TImageList;
class TTasksForm;
struct TTreeNode;

class TTasksTableDelegate : public TTreeRowDelegate
{
    Q_OBJECT
public:
    TTasksTableDelegate(TTasksForm *Form, TListTreeView *Tree);
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

    // Whether the section row's arrow is drawn lit: the mouse rests on its box.
    bool SectionGlyphHot(const QModelIndex &Row) const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void paintSectionRow(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                         const TTreeNode &Node) const;
    void paintItemCell(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                       const TTreeNode &Node) const;
    void paintRowLines(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                       const TTreeNode &Node) const;
    QRect wholeRow(const QStyleOptionViewItem &Option) const;
    int recurrenceIcon(TBaseTask *Task) const;
    QString userNameOf(TBaseTask *Task, qint32 Field) const;

    TTasksForm *m_form;
    TListTreeView *m_tree;
    QWidget *m_viewport;
    QPoint m_mouse;
    bool m_mouseInside = false;
    // Answers that cost a query, kept until the next rebuild of the rows.
    mutable QHash<const TBaseTask *, int> m_recurrenceIcons;
    mutable QHash<QPair<qint64, qint32>, QString> m_userNames;
};

// The height of a plain row of the table's trees.
int TableNodeHeight(const QWidget *Tree);

// The picture a column header shows instead of its caption (the columns that show only a
// picture); a null icon for the other fields.
QIcon TableHeaderImage(qint32 Field);
