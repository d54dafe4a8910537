#pragma once

// The rows of a module window's quick-filter panel: each filter's picture and caption with its
// count at the right in a smaller font; the heading row above them in bold. The panel's model
// gives a row's kind in KindRole and its count in CountRole (0 draws no count). UI thread only.

#include <QStyledItemDelegate>

class TQuickFilterRowDelegate : public QStyledItemDelegate
{
public:
    static constexpr int KindRole = Qt::UserRole;
    static constexpr int CountRole = Qt::UserRole + 1;

    // HeadingKind: the kind of the heading row, which the view draws itself.
    TQuickFilterRowDelegate(quint8 HeadingKind, QObject *Parent);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;

private:
    quint8 m_headingKind;
};
