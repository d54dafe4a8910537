/*
 * Draws one row of the quick-filter list: the style paints background, selection and picture, and
 * this code adds the texts by hand. The count goes in first at the right, and the caption is then
 * elided to the width left over. The heading row is handed whole to the style in bold.
 */
#include "ui/common/quick_filter_row_delegate.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

TQuickFilterRowDelegate::TQuickFilterRowDelegate(quint8 HeadingKind, QObject *Parent)
    : QStyledItemDelegate(Parent), m_headingKind(HeadingKind)
{
}

void TQuickFilterRowDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                                    const QModelIndex &Index) const
{
    QStyleOptionViewItem opt = Option;
    initStyleOption(&opt, Index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (quint8(Index.data(KindRole).toInt()) == m_headingKind) {
        opt.font.setBold(true);
        style->drawControl(QStyle::CE_ItemViewItem, &opt, Painter, widget);
        return;
    }
    // The background, selection and picture as the style draws them; the texts follow here.
    const QString caption = opt.text;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, Painter, widget);

    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    area.setRight(opt.rect.right() - (ScaleToDPI(11) + 3));
    Painter->save();
    const int count = Index.data(CountRole).toInt();
    if (count != 0) {
        // With a FontSize of 9 the count is drawn at 7 points. A font sized in pixels reports a
        // point size of -1 and stays as it is.
        QFont small = opt.font;
        if (Settings::MainForm.FontSize > 2)
            small.setPointSize(Settings::MainForm.FontSize - 2);
        else if (small.pointSize() > 2)
            small.setPointSize(small.pointSize() - 2);
        const QString text = QString::number(count);
        const int width = QFontMetrics(small).horizontalAdvance(text);
        // A count that would fill the area is left out, so the caption gets it all. Otherwise the
        // caption loses the number's width and an 8 pixel gap: 100 pixels with a 14 pixel number
        // leave 78.
        if (width < area.width()) {
            Painter->setFont(small);
            Painter->setPen(opt.palette.color(QPalette::WindowText));
            Painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
            area.setRight(area.right() - width - 8);
        }
    }
    const bool lit = (opt.state & QStyle::State_Selected) && widget && widget->hasFocus();
    Painter->setFont(opt.font);
    Painter->setPen(opt.palette.color(lit ? QPalette::HighlightedText : QPalette::WindowText));
    Painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(opt.font).elidedText(caption, Qt::ElideRight, area.width()));
    Painter->restore();
}
