#pragma once

// The message list's look in the grid layout: the pictures of the picture columns, the section
// rows of a grouped list and the hint an empty list shows when the find box emptied it. UI thread
// only.

#include "app/widgets/tree_view.h"

#include <QElapsedTimer>
#include <QIcon>

#include <functional>

// The picture of a MailView::TGridIcon; null for giNone.
QIcon MessageIconImage(int GridIcon);
// The picture a picture column shows in the header in place of its caption; null for others.
QIcon MessageHeaderImage(qint32 idField);
// Where a section row's open/close arrow sits (and answers clicks) in the row's rectangle.
QRect SectionToggleRect(const QRect &Row);

class TMessageListView : public TListTreeView
{
    Q_OBJECT
public:
    using TListTreeView::TListTreeView;
    // The text drawn over an empty list (empty: none).
    std::function<QString()> EmptyHint;
    // Type-ahead: whether the row matches what was typed (lower case); shown rows are tried from
    // the top, section rows never.
    std::function<bool(const QModelIndex &Row, const QString &Typed)> RowMatches;

    void keyboardSearch(const QString &search) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_typed;
    QElapsedTimer m_typedClock;
};
