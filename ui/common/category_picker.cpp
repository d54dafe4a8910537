/*
 * Lets the user pick several categories, tags or item types from one list window and hands the
 * picked values back. The three entry functions build the entries and name the kind; runPicker
 * then fills the window, shows it and replaces the caller's list only when the dialog is accepted.
 * The entries stay in the dialog beside the rows, in the same order, so a row's position leads to
 * its value. The kind also steers PickDelegate, which paints category boxes and tag colours itself
 * and leaves item types to Qt.
 */
#include "ui/common/category_picker.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"
#include "app/widgets/tag_text_draw.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/core/tags.h"
#include "ui/common/dialog_buttons.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

constexpr int txtCategories = 1795;
constexpr int txtTypes = 1796;
constexpr int txtTags = 3229;

constexpr int ColorRole = Qt::UserRole + 1;

// Converts pixels laid out for 96 dpi: 16 becomes 24 at 144 dpi.
int scaled(const QWidget *w, int pixels)
{
    return qRound(pixels * w->logicalDpiY() / 96.0);
}

// Red and blue swapped: the stored colours keep blue in the high byte, the markup wants RGB.
unsigned rgbOf(qint32 color)
{
    // 0x00FF8040 becomes 0x4080FF: the low byte moves up, the middle one stays and the third one
    // moves down.
    const unsigned c = unsigned(color);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Row heights are fixed by the dialog rather than by the font. The delegate's parent must be a
// widget, here the list, as paintTag takes the dpi from it.
class PickDelegate : public QStyledItemDelegate
{
public:
    PickDelegate(TSelCatDialog::Kind Kind, int RowHeight, QObject *parent)
        : QStyledItemDelegate(parent), m_kind(Kind), m_rowHeight(RowHeight)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_rowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_kind == TSelCatDialog::Kind::Types) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect row = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &pal = option.palette;
        painter->save();
        painter->fillRect(row, selected ? pal.color(QPalette::Highlight).lighter(170) : pal.color(QPalette::Base));
        if (selected) {
            painter->setPen(pal.color(QPalette::Highlight));
            // One less in width and height, because a one-pixel outline would otherwise fall
            // outside the row.
            painter->drawRect(row.adjusted(0, 0, -1, -1));
        }
        painter->setPen(pal.color(QPalette::Text));
        const QString text = index.data(Qt::DisplayRole).toString();
        if (m_kind == TSelCatDialog::Kind::Categories) {
            // Row 0 is the entry for items without a category and gets no box, though its text
            // starts at the same place as the others.
            if (index.row() > 0)
                DrawCategoryBox(*painter, row.left() + 2, row.top() + 2, row.height() - 4,
                                TColor(index.data(ColorRole).toInt()));
            painter->drawText(QRect(row.left() + row.height() + 2, row.top() + 1, row.width(), row.height()),
                              Qt::AlignLeft | Qt::AlignTop, text);
        } else {
            // The first row is the untagged entry, whose text must not be looked up as a tag name.
            paintTag(*painter, row, text, index.row() == 0);
        }
        painter->restore();
    }

private:
    void paintTag(QPainter &painter, const QRect &row, const QString &name, bool untagged) const
    {
        const auto *view = qobject_cast<const QWidget *>(parent());
        QRect r = row.translated(scaled(view, 5), 2).adjusted(0, 0, 0, 10);
        const qint32 color = untagged ? NoColor : LookupTagColor(name);
        const QString padded = u' ' + name + u' ';
        if (color == NoColor) {
            painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, u' ' + name);
            return;
        }
        const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, padded);
        // The coloured patch hugs the padded name, not the whole row.
        r = QRect(r.left() + 1, r.top(), size.width(), size.height() + 1);
        painter.fillRect(r, ToQColor(TColor(color)));
        QString escaped = name;
        // The name goes into markup, so its angle brackets must be escaped to show as characters.
        escaped.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
        const QString markup = QStringLiteral("<fb color=\"#%1\"> %2 </fb>")
                                   .arg(rgbOf(color), 6, 16, QLatin1Char('0'))
                                   .arg(escaped);
        PaintTagText(painter, markup, r, DT_SINGLELINE | DT_NOPREFIX);
    }

    TSelCatDialog::Kind m_kind;
    int m_rowHeight;
};

bool runPicker(TSelCatDialog &dialog, const TPickEntries &Entries, QStringList &ChosenList)
{
    dialog.SetEntries(Entries, ChosenList);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    ChosenList = dialog.ChosenValues();
    return true;
}

} // namespace

TSelCatDialog::TSelCatDialog(Kind Kind, QWidget *owner) : TParentModalForm(owner), m_kind(Kind)
{
    setObjectName(QStringLiteral("TSelCatDialog"));
    SetTag(this, Kind == Kind::Categories ? -txtCategories : Kind == Kind::Tags ? -txtTags : -txtTypes);
    CategoriesLB = new QListWidget(this);
    CategoriesLB->setObjectName(QStringLiteral("CategoriesLB"));
    CategoriesLB->setSelectionMode(QAbstractItemView::MultiSelection);
    CategoriesLB->setGeometry(8, 8, 225, 264);
    // At 144 dpi a category row is 24 + 2 = 26 high, a row of the other kinds 27 + 2 = 29.
    const int rowHeight = scaled(this, Kind == Kind::Categories ? 16 : 18) + 2;
    CategoriesLB->setItemDelegate(new PickDelegate(Kind, rowHeight, CategoriesLB));
    CreateOKCancel(this, OKBtn, CancelBtn);
    OKBtn->setGeometry(77, 280, 75, 25);
    CancelBtn->setGeometry(158, 280, 75, 25);
    // Stays off until CategoriesLBClick finds a selection.
    OKBtn->setEnabled(false);
    setFixedSize(241, 313);
    connect(CategoriesLB, &QListWidget::itemSelectionChanged, this, &TSelCatDialog::CategoriesLBClick);
    TranslateComponent(this);
}

void TSelCatDialog::SetEntries(const TPickEntries &Entries, const QStringList &Chosen)
{
    // Preselection is no click: OK waits for the user's first one.
    const QSignalBlocker block(CategoriesLB);
    // Row i and m_entries[i] must stay the same entry, as ChosenValues pairs them by position.
    m_entries = Entries;
    CategoriesLB->clear();
    const QList<bool> selected = PickPreselection(Entries, Chosen);
    for (int i = 0; i < Entries.size(); ++i) {
        auto *item = new QListWidgetItem(Entries[i].Text, CategoriesLB);
        item->setData(ColorRole, Entries[i].Color);
        item->setSelected(selected[i]);
    }
}

QStringList TSelCatDialog::ChosenValues() const
{
    QList<bool> selected;
    for (int i = 0; i < CategoriesLB->count(); ++i)
        selected.append(CategoriesLB->item(i)->isSelected());
    return PickedValues(m_entries, selected);
}

// An empty selection cannot be confirmed with OK, which leaves the empty result free to mean that
// every entry was selected.
void TSelCatDialog::CategoriesLBClick()
{
    OKBtn->setEnabled(!CategoriesLB->selectedItems().isEmpty());
}

bool PickCategories(TDB *Database, QStringList &ChosenList)
{
    TCategoryList categories(Database);
    categories.Load({ctCategory});
    TSelCatDialog dialog(TSelCatDialog::Kind::Categories, QApplication::activeWindow());
    return runPicker(dialog, CategoryPickEntries(categories), ChosenList);
}

// The tags come from the known-tags table in memory; the database is not read here.
bool PickCategoryTags(TDB *Database, QStringList &ChosenList)
{
    Q_UNUSED(Database);
    TSelCatDialog dialog(TSelCatDialog::Kind::Tags, QApplication::activeWindow());
    return runPicker(dialog, TagPickEntries(TagTables().KnownTags), ChosenList);
}

// Of five actions the first three are offered; a menu of two or fewer gives an empty list. The
// values are the actions' numbers as decimal text, so ChosenList must use that form for a type to
// open selected.
bool PickCategoryTypes(TDB *Database, QMenu *Menu, QStringList &ChosenList)
{
    Q_UNUSED(Database);
    TPickEntries entries;
    const QList<QAction *> actions = Menu->actions();
    // The last two entries of the menu are its own commands, not item types.
    for (int i = 0; i + 2 < actions.size(); ++i)
        entries.append({actions[i]->text(), QString::number(actions[i]->data().toInt())});
    TSelCatDialog dialog(TSelCatDialog::Kind::Types, QApplication::activeWindow());
    return runPicker(dialog, entries, ChosenList);
}
