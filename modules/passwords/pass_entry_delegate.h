#pragma once

// The painting of the passwords window's entry list and of its new-entry line: a table cell per
// field (masked values as bullets, addresses as links, the access and attachment pictures, tags as
// chips) or a two-line card (icon, title with its tags, the web address or user name), the
// new-entry line's prompt, and the rows' heights. UI thread only.

#include "app/widgets/tree_view.h"

class QPainter;
class TPassEntry;
class TPassEntryView;
class TPasswordsForm;

class TPassEntryDelegate : public TTreeRowDelegate
{
    Q_OBJECT
public:
    // Tree is the entry list or the new-entry line this delegate paints.
    TPassEntryDelegate(TPasswordsForm *Form, TListTreeView *Tree);

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

    // The text a table cell shows for the entry's field: the value as the view gives it, notes on
    // one line, a masked value with content as the same eight bullets unless ShowMasked. Screen
    // readers and hints read it too, so a secret never leaves the entry through it.
    static QString CellText(TPassEntry &Entry, qint32 Field, bool ShowMasked, TPassEntryView &View);
    // The link colour of the list's cells.
    static QColor LinkColor();
    // The card's parts in a row rectangle: the text area right of the icon, the icon box, and
    // the title line (one row high when a second line follows, else the whole text area).
    struct TCardLayout
    {
        QRect Icon;
        QRect Text;
        QRect Title;
        QRect Second;
    };
    static TCardLayout CardLayout(const QRect &Row, bool FirstRow, bool HasSecondLine, int RowHeight);
    // The title of a card one point larger than the list's font.
    static QFont CardTitleFont(const QFont &ListFont);

private:
    void paintCell(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                   TPassEntry &Entry) const;
    void paintCard(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                   TPassEntry &Entry) const;
    void paintNewEntryCell(QPainter &Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                           quint8 Kind) const;

    TPasswordsForm *m_form;
    TListTreeView *m_tree;
};
