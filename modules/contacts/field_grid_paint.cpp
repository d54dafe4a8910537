// The field grid's painting (the card with its search words and link colours, the editors with
// their frames) and the line editor that the grid opens on date and phone rows.

#include "modules/contacts/field_grid.h"

#include "modules/contacts/contact_list_delegate.h"

#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/edit_interposers.h"
#include "app/widgets/tag_text_draw.h"
#include "items/modules/contact_fields.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QToolButton>

using Contacts::TGridHost;

// Draws both columns, the label in column 0 and the value in column 1, and builds the line editor
// for a value. It keeps no state beyond m_grid and asks the grid for fields, heights and read-only
// at the time of use, so a change in the grid shows at the next paint.
class TFieldGridDelegate : public QStyledItemDelegate
{
public:
    explicit TFieldGridDelegate(TFieldGrid *Grid) : QStyledItemDelegate(Grid), m_grid(Grid) {}

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        if (m_grid->Host() == TGridHost::Card)
            paintCard(Painter, Option, Index);
        else
            paintEditor(Painter, Option, Index);
    }

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &,
                          const QModelIndex &Index) const override
    {
        auto *edit = new TEdit(Parent);
        edit->setObjectName(QStringLiteral("GridEdit"));
        edit->setFrame(false);
        edit->SetTextLeft(m_grid->EditorLeftMargin());
        // A negative margin from the grid is raised to 0.
        edit->SetTextTop(std::max(0, m_grid->EditorTopMargin()));
        const QRect cell = m_grid->visualRect(Index);
        // TextRight is measured from the cell's left edge, while the editor wants a margin from
        // the right. A cell 300 wide with TextRight 260 gives 40; with 320 the margin would be -20
        // and becomes 0. A TextRight of 0 sets no limit.
        if (m_grid->TextRight > 0)
            edit->SetTextRight(std::max(0, cell.width() - m_grid->TextRight));
        const TContactField *field = m_grid->RowField(Index.row());
        if (field && field->FieldType() == ftDate)
            edit->setInputMask(FieldGridDateMask());
        // Read once, when the editor is made. An editor that is open while the read-only state
        // changes keeps the old one, so it has to be closed and opened again.
        edit->setReadOnly(m_grid->ReadOnly());
        edit->setAccessibleName(m_grid->Label(Index.row()));
        const int row = Index.row();
        // textEdited comes from the user's typing and not from setText, so filling the editor does
        // not report an edit. The row is captured by number and belongs to this editor as long as
        // it is open.
        QObject::connect(edit, &QLineEdit::textEdited, m_grid,
                         [grid = m_grid, row](const QString &Text) { grid->SetEditText(grid, row, Text); });
        return edit;
    }

    void setEditorData(QWidget *Editor, const QModelIndex &Index) const override
    {
        auto *edit = static_cast<QLineEdit *>(Editor);
        const QString text = Index.data(Qt::DisplayRole).toString();
        // setText would move the cursor and drop the editor's undo steps, so equal text is left
        // alone.
        if (edit->text() != text)
            edit->setText(text);
    }

    void setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const override
    {
        auto *edit = static_cast<QLineEdit *>(Editor);
        // A date mask's untouched places leave blanks that mean nothing.
        QString text = edit->text();
        // remove() changes text itself, which is why the other branch reads the editor again. An
        // untouched mask may give "..", which holds no digit and is stored as empty; "12.." keeps
        // its digits and is stored as typed.
        if (!edit->hasAcceptableInput() &&
            text.remove(QRegularExpression(QStringLiteral("[^0-9]"))).isEmpty())
            text.clear();
        else
            text = edit->text();
        // An unchanged value is not written, so the model reports no change for a cell that was
        // just opened and closed.
        if (Model->data(Index).toString() != text)
            Model->setData(Index, text);
    }

    void updateEditorGeometry(QWidget *Editor, const QStyleOptionViewItem &Option,
                              const QModelIndex &) const override
    {
        Editor->setGeometry(Option.rect);
    }

protected:
    // The grid's keys come before the delegate's own Tab, Enter and Esc handling.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress)
            if (auto *line = qobject_cast<QLineEdit *>(Watched);
                line && m_grid->editorKeyPress(line, static_cast<QKeyEvent *>(Event)))
                return true;
        return QStyledItemDelegate::eventFilter(Watched, Event);
    }

private:
    QColor linkColor() const { return TContactListDelegate::LinkColor(UseDarkTheme()); }

    // Judges the cell as a whole, without its tags and outer blanks. A link inside a longer text
    // does not colour the cell.
    bool looksLikeLink(const QString &Text) const
    {
        const QString plain = TagTextToPlainText(Text).trimmed();
        return LooksLikeEmail(plain) || LooksLikeURL(plain);
    }

    // These are the same two field types in which GridLinkAt looks for links inside the text;
    // painting and hit testing have to agree on them.
    bool richRow(int Row) const
    {
        const TContactField *field = m_grid->RowField(Row);
        return field && (field->FieldType() == ftText || field->FieldType() == ftInternet);
    }

    void paintCard(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
    {
        const int row = Index.row();
        const bool label = Index.column() == 0;
        const QPalette &palette = m_grid->palette();
        QRect rect = Option.rect;
        Painter->save();
        Painter->fillRect(rect, palette.color(QPalette::Base));
        // The content sits 3 lower than the cell. In the notes row the bottom then goes up by 4,
        // which leaves it 1 above the cell's own bottom.
        rect.translate(0, 3);
        if (row == m_grid->NotesRow)
            rect.setBottom(rect.bottom() - 4);
        const bool current = label && row == m_grid->currentRow();
        Painter->fillRect(rect, current ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
        rect.setLeft(rect.left() + (label ? 18 : 14 - 1));
        QFont font = m_grid->font();
        Painter->setFont(font);
        const QString text = Index.data(Qt::DisplayRole).toString();
        QColor ink = palette.color(QPalette::Text);
        // The order decides the colour: the current row's label takes the highlight ink, other
        // labels the greyed one, and the link test is thus reached for values alone.
        if (current)
            ink = palette.color(QPalette::HighlightedText);
        else if (label)
            ink = palette.color(QPalette::Disabled, QPalette::Text);
        else if (looksLikeLink(text)) {
            ink = linkColor();
            font.setUnderline(true);
            Painter->setFont(font);
        }
        Painter->setPen(ink);
        // In a tall row the label stays at the top: 7 more than the shift of 3 puts it 10 below
        // the cell's top edge instead of in the middle.
        if (label && m_grid->rowHeight(row) > m_grid->DefaultRowHeight()) {
            rect.setTop(rect.top() + 7);
            PaintPlainText(*Painter, text, rect, DT_SINGLELINE | DT_NOPREFIX);
            Painter->restore();
            return;
        }
        const QString search =
            !label && m_grid->Policy().SearchHighlight && !m_grid->SearchText.trimmed().isEmpty()
                ? m_grid->SearchText
                : QString();
        // Tagged text starts 3 + 4 = 7 below the cell's top and is not centred. It returns before
        // the button test, so a button does not shorten it.
        if (!label && richRow(row)) {
            rect.setTop(rect.top() + 4);
            PaintTagText(*Painter, text, rect, DT_SINGLELINE | DT_NOPREFIX, search);
            Painter->restore();
            return;
        }
        // A button on the row (dial, membership) takes the cell's right end.
        if (!label) {
            const QWidget *button =
                row == m_grid->MembershipRow ? m_grid->MembershipButton.data() : m_grid->RowControl(row);
            // A hidden button takes no room. With the cell ending at 400 and the button at x 360,
            // the text ends at 352.
            if (button && qobject_cast<const QToolButton *>(button) && button->isVisible())
                rect.setRight(std::min(rect.right(), button->x() - 8));
        }
        // Takes back the shift of 3, since centring has to work on the cell's true position.
        rect.moveTop(rect.top() - 3);
        PaintPlainText(*Painter, text, rect, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER, search);
        Painter->restore();
    }

    void paintEditor(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
    {
        const int row = Index.row();
        const bool label = Index.column() == 0;
        const QPalette &palette = m_grid->palette();
        const bool current = row == m_grid->currentRow();
        Painter->save();
        Painter->fillRect(Option.rect, palette.color(QPalette::Base));
        if (label && current) {
            Painter->setPen(palette.color(QPalette::Highlight));
            // drawRect puts its right and bottom lines one pixel outside the given size; the -1
            // keeps the frame inside the cell.
            Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
        }
        const QString text = Index.data(Qt::DisplayRole).toString();
        QColor ink = label && !current ? palette.color(QPalette::Disabled, QPalette::Text)
                                       : palette.color(QPalette::Text);
        if (!label && looksLikeLink(text))
            ink = linkColor();
        Painter->setPen(ink);
        Painter->setFont(m_grid->font());
        QRect rect = Option.rect.adjusted(12, 0, 0, 0);
        int format = DT_SINGLELINE | DT_NOPREFIX;
        // GridLinkAt repeats this placement to find the link under the pointer, so both must
        // change together.
        if (m_grid->rowHeight(row) == m_grid->DefaultRowHeight())
            format |= DT_VCENTER;
        else
            rect.setTop(rect.top() + 3);
        if (!label) {
            const QWidget *button = m_grid->RowControl(row);
            if (m_grid->Host() == TGridHost::GroupEditor && qobject_cast<const QToolButton *>(button))
                rect.setRight(std::min(rect.right(), button->x() - 3));
            // The button for all memberships shares the last row of the contact editor; the text
            // stops 8 before it while it is visible.
            if (m_grid->Host() == TGridHost::ContactEditor && row == m_grid->rowCount() - 1 &&
                m_grid->MembershipAllButton && m_grid->MembershipAllButton->isVisible())
                rect.setRight(std::min(rect.right(), m_grid->MembershipAllButton->x() - 8));
        }
        if (richRow(row))
            PaintTagText(*Painter, text, rect, format);
        else
            PaintPlainText(*Painter, text, rect, format);
        Painter->restore();
    }

    TFieldGrid *m_grid;
};

void TFieldGrid::installFieldGridDelegate()
{
    // setItemDelegate does not take ownership. The grid passed to the constructor becomes the
    // delegate's parent and deletes it.
    setItemDelegate(new TFieldGridDelegate(this));
}
