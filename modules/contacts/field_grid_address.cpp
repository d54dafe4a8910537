// The nested address grid of an address row: its lines with the grey prompts of empty parts, the
// line editor that stops at the map button, its keys and wheel that hand over to the field grid at
// its ends, and the writing back of the line being left (the card's Addresses… handlers).

#include "modules/contacts/field_grid.h"

#include "modules/contacts/core/field_grid_rules.h"

#include "app/core/exception.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/widgets/clipboard.h"
#include "app/utils/web_download.h"
#include "app/widgets/edit_interposers.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/window_utils.h"
#include "items/modules/contact_fields.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>

using Contacts::TGridHost;

namespace {
// Not the view's own edit on a current change: that editor would take the keyboard from wherever
// the user just went.
constexpr QAbstractItemView::EditTriggers fgaEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;
} // namespace

// Both paints the lines and edits them, so insets and the stop at the map button are worked out
// twice, once for the painted text and once for the editor. A change to one usually needs the same
// change in the other.
class TAddressLineDelegate : public QStyledItemDelegate
{
public:
    explicit TAddressLineDelegate(TAddressGrid *Grid) : QStyledItemDelegate(Grid), m_grid(Grid) {}

    // The base class's painting is not called, so no selection or focus mark is drawn; the
    // background is the plain base colour for the current line too.
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        TFieldGrid *owner = m_grid->Owner();
        const bool card = owner->Host() == TGridHost::Card;
        const QPalette &palette = m_grid->palette();
        Painter->save();
        Painter->fillRect(Option.rect, palette.color(QPalette::Base));
        Painter->setFont(m_grid->font());
        const int line = Index.row();
        QString text = Index.data(Qt::DisplayRole).toString();
        const TContactField *part = m_grid->LineField(line);
        const bool empty = text.isEmpty();
        // The prompt exists in the painting alone. The cell's text stays empty, so LineText and
        // Lines give an empty string for such a part. A line without a field gets no prompt.
        if (empty && part) {
            text = Contacts::AddressPartPlaceholder(part->Name(), part->AddressName());
            Painter->setPen(QColor(190, 190, 190));
        } else {
            Painter->setPen(palette.color(QPalette::Text));
        }
        // On the card both top and bottom move up by 1, which shifts the text without changing the
        // height: a cell with top 0 and height 25 gives a text rectangle with top -1 and height
        // 25.
        QRect rect = Option.rect.adjusted(card ? 2 : 12, card ? -1 : 0, 0, card ? -1 : 0);
        // The first line's text ends 3 pixels before the map button. With the grid at x 100, the
        // button at x 300 and the card's inset of 2, the width is 300 - 100 - 3 - 2 = 195, so the
        // text runs from 2 to 197 within the cell. On the card an empty first line keeps its full
        // width for the prompt.
        if (line == 0 && m_grid->MapButton && (!empty || !card) && m_grid->MapButton->isVisible())
            rect.setWidth(m_grid->MapButton->x() - m_grid->x() - 3 - (rect.left() - Option.rect.left()));
        // A prompt is not part of the contact's data, so it passes no search words and is not
        // highlighted.
        const QString search =
            card && !empty && !owner->SearchText.trimmed().isEmpty() ? owner->SearchText : QString();
        PaintPlainText(*Painter, text, rect, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER, search);
        Painter->restore();
    }

    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &,
                          const QModelIndex &Index) const override
    {
        TFieldGrid *owner = m_grid->Owner();
        auto *edit = new TEdit(Parent);
        edit->setObjectName(QStringLiteral("AddressEdit"));
        edit->setFrame(false);
        const bool card = owner->Host() == TGridHost::Card;
        // On the card this is the same inset of 2 that paint uses.
        edit->SetTextLeft(card ? 2 : owner->EditorLeftMargin());
        // The card's margin is 4 less than the field grid's, held at 0 or above: a top margin of 7
        // gives 3, one of 3 gives 0.
        edit->SetTextTop(std::max(0, card ? owner->EditorTopMargin() - 4 : owner->EditorTopMargin()));
        // The typed text of the first line stops before the map button.
        if (Index.row() == 0 && m_grid->MapButton && m_grid->MapButton->isVisible())
            edit->SetTextRight(std::max(0, m_grid->width() - (m_grid->MapButton->x() - m_grid->x() + 1)));
        // A read-only item still gets an editor, so its text can be selected but not changed.
        edit->setReadOnly(owner->ReadOnly());
        if (const TContactField *part = m_grid->LineField(Index.row()))
            edit->setAccessibleName(part->Name());
        const int line = Index.row();
        // QLineEdit sends textEdited for the user's changes and not for setText, so filling the
        // editor from the cell does not reach SetEditText. The line number is captured when the
        // editor opens and stays that of the line being edited.
        QObject::connect(edit, &QLineEdit::textEdited, m_grid, [grid = m_grid, line](const QString &Text) {
            grid->Owner()->SetEditText(grid, line, Text);
        });
        return edit;
    }

    void updateEditorGeometry(QWidget *Editor, const QStyleOptionViewItem &Option,
                              const QModelIndex &) const override
    {
        Editor->setGeometry(Option.rect);
    }

protected:
    // The address grid's keys come before the delegate's own Tab, Enter and Esc handling.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(Watched)) {
            auto *key = static_cast<QKeyEvent *>(Event);
            // Keys outside this list, such as letters, Left and Home, go straight to the line
            // editor without asking routeKey.
            static constexpr int routed[] = {Qt::Key_Up,     Qt::Key_Down,  Qt::Key_Tab,    Qt::Key_Backtab,
                                             Qt::Key_Return, Qt::Key_Enter, Qt::Key_PageUp, Qt::Key_PageDown,
                                             Qt::Key_End,    Qt::Key_Right};
            if (std::find(std::begin(routed), std::end(routed), key->key()) != std::end(routed) &&
                m_grid->routeKey(key))
                return true;
        }
        return QStyledItemDelegate::eventFilter(Watched, Event);
    }

private:
    TAddressGrid *m_grid;
};

TAddressGrid::TAddressGrid(TFieldGrid *Owner, QWidget *Parent) : QTableWidget(0, 1, Parent), m_owner(Owner)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(Owner->DefaultRowHeight());
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(Owner->Host() != TGridHost::Card);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts switched off; SetEditing, a selected line or keyboard focus switches it on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setFont(Owner->font());
    setItemDelegate(new TAddressLineDelegate(this));
}

// Cells and m_parts grow together, so a line number indexes both. The field pointer is kept as
// given and read again while painting, so the field must live as long as its line is shown.
void TAddressGrid::AddLine(TContactField *Part, const QString &Value)
{
    const int line = rowCount();
    setRowCount(line + 1);
    setItem(line, 0, new QTableWidgetItem(Value));
    m_parts.push_back(Part);
    if (line == 0) {
        // Making the first line current calls currentChanged. Without the flag that would run
        // lineSelected and switch editing on while the grid is still being filled.
        m_moving = true;
        setCurrentCell(0, 0);
        m_moving = false;
    }
}

// Gives null for a line out of range, which paint and createEditor check before using the field.
TContactField *TAddressGrid::LineField(int Line) const
{
    return Line >= 0 && Line < int(m_parts.size()) ? m_parts[size_t(Line)] : nullptr;
}

QString TAddressGrid::LineText(int Line) const
{
    const QTableWidgetItem *cell = item(Line, 0);
    return cell ? cell->text() : QString();
}

QStringList TAddressGrid::Lines() const
{
    QStringList lines;
    for (int line = 0; line < rowCount(); ++line)
        lines << LineText(line);
    return lines;
}

// Moves to a line without writing anything back: m_moving keeps currentChanged from calling
// lineSelected, so m_line has to be set here by hand. A line out of range changes nothing.
void TAddressGrid::SetCurrentLine(int Line)
{
    if (Line < 0 || Line >= rowCount())
        return;
    m_moving = true;
    setCurrentCell(Line, 0);
    m_moving = false;
    m_line = Line;
}

void TAddressGrid::SetEditing(bool On)
{
    SetGridEditing(this, On && hasFocus(), true);
    m_editing = On;
    // Set after SetGridEditing so that these triggers are the ones that stand.
    setEditTriggers(On ? fgaEditTriggers : QAbstractItemView::NoEditTriggers);
}

void TAddressGrid::currentChanged(const QModelIndex &Current, const QModelIndex &Previous)
{
    // Qt's handler comes first because it commits and closes an editor still open on the line
    // being left, so the cell holds the typed text before lineSelected writes it back.
    QTableWidget::currentChanged(Current, Previous);
    if (m_moving || !Current.isValid())
        return;
    lineSelected(Current.row());
}

void TAddressGrid::lineSelected(int Line)
{
    // The card writes the line being left back before the new one becomes the current line.
    if (m_owner->Host() == TGridHost::Card && m_owner->WriteBack && m_line != Line)
        m_owner->WriteBack(-1);
    m_line = Line;
    m_editing = true;
    setEditTriggers(fgaEditTriggers);
    m_owner->viewport()->update();
}

// Focus can arrive by a click while the field grid stands on another row, so the field grid's
// current row is first brought to this address.
void TAddressGrid::focusInEvent(QFocusEvent *Event)
{
    QTableWidget::focusInEvent(Event);
    const int row = m_owner->RowOfControl(this);
    if (row >= 0 && row != m_owner->currentRow()) {
        m_owner->m_selecting = true;
        m_owner->setCurrentCell(row, 1);
        m_owner->m_selecting = false;
        m_owner->DetachRowEditors(-1);
    }
    m_editing = true;
    setEditTriggers(fgaEditTriggers);
    m_owner->PlaceControls();
    m_owner->viewport()->update();
}

void TAddressGrid::focusOutEvent(QFocusEvent *Event)
{
    QTableWidget::focusOutEvent(Event);
    const QWidget *focus = QApplication::focusWidget();
    // Focus passing to the grid's own line editor is not leaving the address. When no widget has
    // the focus, the line is written back as well.
    if (focus && isAncestorOf(focus))
        return;
    if (m_owner->Host() == TGridHost::Card && m_owner->WriteBack)
        m_owner->WriteBack(-1);
}

void TAddressGrid::keyPressEvent(QKeyEvent *Event)
{
    if (!routeKey(Event))
        QTableWidget::keyPressEvent(Event);
}

// Serves both the grid's own key presses and those the delegate catches in the line editor.
// AddressKeyAction decides first; what it passes on is handled below as a plain step between
// lines.
bool TAddressGrid::routeKey(QKeyEvent *Event)
{
    Contacts::TAddressKeyInput in;
    in.Host = m_owner->Host();
    in.Key = Event->key();
    in.Modifiers = Event->modifiers();
    in.Line = currentRow();
    in.LineCount = rowCount();
    in.FieldRow = m_owner->currentRow();
    in.FieldRowCount = m_owner->rowCount();
    auto *line = qobject_cast<QLineEdit *>(indexWidget(currentIndex()));
    // With no open editor or an empty text this is false, although an empty selection would equal
    // an empty text.
    in.WholeTextSelected = line && !line->text().isEmpty() && line->selectedText() == line->text();
    // The order matters: the editor's text goes into the cell, the row is written back, then the
    // field grid moves. WriteBack(-1) means the current row, so after StepRow it would refer to
    // the row arrived at.
    auto leave = [this](int Row) {
        if (QWidget *editor = indexWidget(currentIndex()))
            commitData(editor);
        if (m_owner->Host() == TGridHost::Card && m_owner->WriteBack)
            m_owner->WriteBack(-1);
        m_owner->StepRow(Row);
    };
    switch (Contacts::AddressKeyAction(in)) {
    case Contacts::TAddressKey::DropSelection:
        if (line) {
            // Read before deselect, since QLineEdit reports -1 once nothing is selected.
            const int end = line->selectionEnd();
            line->deselect();
            line->setCursorPosition(end);
        }
        return true;
    case Contacts::TAddressKey::NextLine:
        if (QWidget *editor = indexWidget(currentIndex()))
            commitData(editor);
        setCurrentCell(in.Line + 1, 0);
        edit(currentIndex());
        return true;
    case Contacts::TAddressKey::ReopenEditor:
        if (line) {
            // The text is copied first because the editor is closed before the new one opens. The
            // new editor then shows it with the cursor at the end and nothing selected.
            const QString text = line->text();
            commitData(line);
            closeEditor(line, QAbstractItemDelegate::NoHint);
            edit(currentIndex());
            if (auto *again = qobject_cast<QLineEdit *>(indexWidget(currentIndex()))) {
                again->setText(text);
                again->end(false);
            }
        }
        return true;
    case Contacts::TAddressKey::FieldNextRow:
        leave(in.FieldRow + 1);
        return true;
    case Contacts::TAddressKey::FieldPrevRow:
        leave(in.FieldRow - 1);
        return true;
    case Contacts::TAddressKey::FieldFirstRow:
        leave(0);
        return true;
    case Contacts::TAddressKey::ToNotes:
        // The key counts as taken even when the host has no notes editor.
        if (m_owner->NotesEditor)
            m_owner->NotesEditor->setFocus(Qt::TabFocusReason);
        return true;
    case Contacts::TAddressKey::PassOn:
        break;
    }
    if (in.Key == Qt::Key_Up || in.Key == Qt::Key_Down || in.Key == Qt::Key_Tab ||
        in.Key == Qt::Key_Backtab) {
        const int target = in.Line + (in.Key == Qt::Key_Up || in.Key == Qt::Key_Backtab ? -1 : 1);
        if (target >= 0 && target < rowCount()) {
            if (QWidget *editor = indexWidget(currentIndex()))
                commitData(editor);
            setCurrentCell(target, 0);
            edit(currentIndex());
        }
        return true;
    }
    return false;
}

void TAddressGrid::wheelEvent(QWheelEvent *Event)
{
    // The field grid is asked first; if it declines, the wheel steps one line here.
    if (FieldGridWheel(m_owner, this, Event->angleDelta().y() < 0)) {
        Event->accept();
        return;
    }
    const int step = Event->angleDelta().y() < 0 ? 1 : -1;
    const int target = currentRow() + step;
    if (target >= 0 && target < rowCount())
        setCurrentCell(target, 0);
    // Accepted at the first and last line too, so the wheel does not go on to the parent widget.
    Event->accept();
}

void TAddressGrid::mousePressEvent(QMouseEvent *Event)
{
    QTableWidget::mousePressEvent(Event);
    // The base class has already moved the current cell, and may have opened an editor, which the
    // state check respects. A click below the last line opens nothing.
    if (Event->button() == Qt::LeftButton && m_editing && state() != QAbstractItemView::EditingState &&
        indexAt(Event->position().toPoint()).isValid())
        edit(currentIndex());
}

void TAddressGrid::mouseDoubleClickEvent(QMouseEvent *Event)
{
    QTableWidget::mouseDoubleClickEvent(Event);
    // The line under the mouse, as the user reads it.
    const int line = rowAt(Event->position().toPoint().y());
    if (line >= 0)
        PutTextOnClipboard(LineText(line), true);
}

QString TFieldGrid::AddressText(qint32 idField) const
{
    const TAddressGrid *address = AddressGrid(RowOfField(idField));
    return address ? Contacts::AddressFieldText(address->Lines()) : QString();
}

void OpenAddressOnMap(const QString &AddressText)
{
    const QString url = MapSearchURL(AddressText);
    if (url.isEmpty())
        return;
    // Only failures thrown as Exception are swallowed; others pass to the caller.
    try {
        OpenLinkTarget(url);
    } catch (const Exception &) {
        // A map that cannot be opened leaves the window as it is.
    }
}
