#pragma once

// Paints a folder-tree row: the name as every list row, then its counters at the right edge: the
// unread count as a badge (its new-mail shape when the text starts with the new-mail mark) and
// the total, in a column as wide as the widest total so that totals line up. UI thread only.

#include "app/widgets/tree_view.h"

#include <QIcon>

class TMailForm;

// The counter text of a row (the form's FolderStaticText).
inline constexpr int StaticTextRole = Qt::UserRole + 41;

// The picture of a folder-tree image index (MailView::TFolderIcon); null for -1.
QIcon FolderIconImage(int Index);

class TFolderTreeDelegate : public TTreeRowDelegate
{
    Q_OBJECT
public:
    TFolderTreeDelegate(TMailForm *Form, QObject *Parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TMailForm *m_form;
};

// The folder tree: drags of messages go to the window, every other drag to the tree.
class TFolderTreeView : public TListTreeView
{
public:
    TFolderTreeView(TMailForm *Form, QWidget *Parent) : TListTreeView(Parent), m_form(Form) {}

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TMailForm *m_form;
};
