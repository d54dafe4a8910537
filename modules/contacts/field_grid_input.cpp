// The field grid's keys (in the grid and in its line editor), leaving the grid by Tab, the mouse
// (links, hints, clicks that switch values, double clicks that copy) and the wheel that the
// address grids and row editors hand over.

#include "modules/contacts/field_grid.h"

#include "modules/contacts/dialogs/date_field_frame.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/tagtext/url_scan.h"
#include "app/utils/text_utils.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/window_utils.h"
#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/item_texts.h"
#include "ui/common/popup_hints.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolButton>

using Contacts::TGridHost;
using Contacts::TRowControl;

// ---- keys

void TFieldGrid::leaveGrid(bool Backward)
{
    // A null pointer counts as unable to take the focus, so a host that lacks the button needs no
    // test of its own. isVisible() is also false while a parent widget is hidden.
    auto canFocus = [](const QWidget *W) { return W && W->isVisible() && W->isEnabled(); };
    const int row = currentRow();
    const bool buttonCanFocus =
        m_policy.Host == TGridHost::Card ? canFocus(MembershipButton) : canFocus(MembershipAllButton);
    // Stays null for an answer that the switch does not name. The focus then stays where it is,
    // though the row may still be written back below.
    QWidget *target = nullptr;
    switch (Contacts::LeaveTarget(m_policy.Host, Backward, row, buttonCanFocus)) {
    case Contacts::TLeaveTarget::MembershipButton:
        target = MembershipButton;
        break;
    case Contacts::TLeaveTarget::NotesEditor:
        // The notes may sit in a frame around the real text editor. The focus has to reach that
        // inner editor, so the frame is swapped for its RichViewEdit; another kind of widget takes
        // the focus itself.
        target = NotesEditor;
        if (auto *notes = dynamic_cast<TTagEditFrame *>(target))
            target = notes->RichViewEdit;
        break;
    case Contacts::TLeaveTarget::ReadOnlyBox:
        target = ReadOnlyBox;
        break;
    case Contacts::TLeaveTarget::MembershipAllButton:
        target = MembershipAllButton;
        break;
    }
    if (m_policy.WritesRowsBack && WriteBack)
        WriteBack(-1);
    if (target) {
        // A button the card keeps for the membership row takes the focus only by this key.
        target->setFocusPolicy(Qt::StrongFocus);
        target->setFocus(Backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
}

// Acts on the rich editors inside the rows. A wheel step that FieldGridWheel takes is swallowed,
// so the editor does not scroll as well; one it declines goes on to the editor. A focus that
// leaves such an editor ends its row's editing through RowEditorExit.
bool TFieldGrid::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Wheel) {
        for (const TRow &row : m_rows)
            if (row.Editor && Watched == row.Editor->RichViewEdit) {
                const auto *wheel = static_cast<QWheelEvent *>(Event);
                if (FieldGridWheel(this, row.Editor, wheel->angleDelta().y() < 0))
                    return true;
            }
    }
    if (Event->type() == QEvent::FocusOut) {
        for (const TRow &row : m_rows)
            if (row.Editor && Watched == row.Editor->RichViewEdit) {
                // Switching to another window does not count as leaving the row either: the focus
                // comes back to the same editor with the window.
                const auto reason = static_cast<QFocusEvent *>(Event)->reason();
                // The editor's own menus take the focus for a moment only.
                if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                    RowEditorExit(row.Editor);
            }
    }
    return QTableWidget::eventFilter(Watched, Event);
}

// Gathers what the key rules ask about, so that keys in the grid and in its line editor are judged
// alike. WholeTextSelected and Toggles keep their defaults here: editorKeyPress sets the first,
// keyPressEvent the second.
Contacts::TGridKeyInput TFieldGrid::keyInput(const QKeyEvent *Key) const
{
    Contacts::TGridKeyInput in;
    in.Host = m_policy.Host;
    in.Key = Key->key();
    in.Modifiers = Key->modifiers();
    in.Row = currentRow();
    in.RowCount = rowCount();
    in.ReadOnly = m_readOnly;
    return in;
}

// The delegate's event filter calls this before the line editor sees the key. True means the key
// is used up; false lets the line editor handle it as ordinary typing or cursor movement.
bool TFieldGrid::editorKeyPress(QLineEdit *Line, QKeyEvent *Key)
{
    Contacts::TGridKeyInput in = keyInput(Key);
    // An empty line would pass the comparison, as "" equals "", so it is ruled out first: with no
    // text there is no selection to drop.
    in.WholeTextSelected = !Line->text().isEmpty() && Line->selectedText() == Line->text();
    const Contacts::TGridKey action = Contacts::GridKeyAction(in);
    if (action == Contacts::TGridKey::DropSelection) {
        // The end must be read before deselect(), since without a selection selectionEnd() gives
        // -1. With "Anna" wholly selected the cursor lands at 4, behind the last letter.
        const int end = Line->selectionEnd();
        Line->deselect();
        Line->setCursorPosition(end);
        return true;
    }
    if (action == Contacts::TGridKey::ReopenEditor) {
        // The text is kept because the line editor is closed here and another one opened in its
        // place. The new one gets the kept text back, with the cursor at its end and nothing
        // selected.
        const QString text = Line->text();
        commitData(Line);
        closeEditor(Line, QAbstractItemDelegate::NoHint);
        SetGridEditing(this, true, true);
        if (auto *again = qobject_cast<QLineEdit *>(indexWidget(currentIndex()))) {
            again->setText(text);
            again->end(false);
        }
        return true;
    }
    if (action == Contacts::TGridKey::RestoreValue) {
        RestoreRow(currentRow());
        return true;
    }
    // A moving key goes to the grid even when the rules say PassOn, since the line editor must not
    // use it up. Other keys with that answer stay with the editor.
    const bool moves = in.Key == Qt::Key_Up || in.Key == Qt::Key_Down || in.Key == Qt::Key_Tab ||
                       in.Key == Qt::Key_Backtab || in.Key == Qt::Key_Return || in.Key == Qt::Key_Enter;
    if (action == Contacts::TGridKey::PassOn && !moves)
        return false;
    // The grid moves rows with the editor open, as a string grid does.
    commitData(Line);
    // The grid's handler is called directly with a copy. Sending the event to the editor would
    // bring it back through the delegate's filter. The text is committed first, so the model holds
    // it before the current row changes.
    QKeyEvent copy(QEvent::KeyPress, Key->key(), Key->modifiers(), Key->text());
    keyPressEvent(&copy);
    return true;
}

void TFieldGrid::keyPressEvent(QKeyEvent *Event)
{
    Contacts::TGridKeyInput in = keyInput(Event);
    // A row without a field definition leaves Toggles at its default, so the rules do not see it
    // as a value that a key can switch.
    if (const TContactField *field = RowField(in.Row))
        in.Toggles = field->FieldType() == ftYesNo || field->FieldType() == ftCheckBox;
    switch (Contacts::GridKeyAction(in)) {
    case Contacts::TGridKey::NextRow:
        setCurrentCell(in.Row + 1, 1);
        return;
    case Contacts::TGridKey::StoreRow:
        if (WriteBack)
            WriteBack(-1);
        return;
    case Contacts::TGridKey::LeaveForward:
        leaveGrid(false);
        return;
    case Contacts::TGridKey::LeaveBackward:
        leaveGrid(true);
        return;
    case Contacts::TGridKey::RestoreValue:
        RestoreRow(in.Row);
        return;
    case Contacts::TGridKey::ToggleValue:
        ToggleRow(in.Row);
        return;
    default:
        break;
    }
    // Qt can mark keys of the numeric pad with KeypadModifier; without the mask such an arrow key
    // would not count as plain.
    const bool plain = (in.Modifiers & ~Qt::KeypadModifier) == Qt::NoModifier;
    // On the last row the key is swallowed, so the table's own Tab handling does not step between
    // columns. With 5 rows and row 4 current, 5 < 5 fails and nothing moves.
    if ((in.Key == Qt::Key_Tab && plain) || (in.Key == Qt::Key_Down && plain)) {
        if (in.Row + 1 < rowCount())
            setCurrentCell(in.Row + 1, 1);
        return;
    }
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift, so both forms go one row up.
    // Row 0 swallows the key just as the last row does for Tab.
    if (in.Key == Qt::Key_Backtab || (in.Key == Qt::Key_Tab && (in.Modifiers & Qt::ShiftModifier)) ||
        (in.Key == Qt::Key_Up && plain)) {
        if (in.Row > 0)
            setCurrentCell(in.Row - 1, 1);
        return;
    }
    QTableWidget::keyPressEvent(Event);
}

void TFieldGrid::keyReleaseEvent(QKeyEvent *Event)
{
    QTableWidget::keyReleaseEvent(Event);
    const int row = currentRow();
    // Shown on release, when the key press has already moved the current row, so the date format
    // appears under the row that was reached.
    if (qobject_cast<TDateFieldFrame *>(RowControl(row)) && currentColumn() == 1) {
        const QRect cell = valueCell(row);
        hint(viewport()->mapToGlobal(QPoint(cell.left() + 8, cell.bottom() + 2)), FieldGridDateHint());
    }
}

void TFieldGrid::focusOutEvent(QFocusEvent *Event)
{
    QTableWidget::focusOutEvent(Event);
    // Qt names the new focus widget before it sends this event. Null, as when the whole program
    // loses the focus, counts as having left the grid, so the row is written then too.
    const QWidget *focus = QApplication::focusWidget();
    // The grid's own line editor lies inside it: only a focus that leaves the grid writes back.
    if (m_policy.WritesRowsBack && WriteBack && !(focus && isAncestorOf(focus)))
        WriteBack(-1);
}

// The line editor that loses the focus to a control outside the grid has its text committed
// by the delegate; the row is left with it, so it is written back as a row change would.
void TFieldGrid::closeEditor(QWidget *Editor, QAbstractItemDelegate::EndEditHint Hint)
{
    // The base class goes first because closing may hand the focus back to the grid, and the test
    // below needs the focus as it is afterwards. Null writes nothing here, unlike in
    // focusOutEvent, and the grid is named separately because isAncestorOf does not count a widget
    // as its own ancestor.
    QTableWidget::closeEditor(Editor, Hint);
    const QWidget *focus = QApplication::focusWidget();
    if (m_policy.WritesRowsBack && WriteBack && focus && focus != this && !isAncestorOf(focus))
        WriteBack(-1);
}

// ---- mouse

void TFieldGrid::hint(QPoint Global, const QString &Text)
{
    if (ShowHint)
        ShowHint(Global, Text);
}

QString TFieldGrid::hintOfLink(const QString &Link)
{
    if (Link.isEmpty())
        return {};
    // The item's full text is fetched just when the link belongs to the open database. ofDatabase
    // also implies that m_db is set, which the dereference in the next line relies on.
    const bool ofDatabase = m_db && IsItemURL(Link) && ItemURLMatchesDatabase(Link, m_db);
    return Contacts::GridLinkHint(Link, ofDatabase, ofDatabase ? ItemFullTextByURL(*m_db, Link) : QString());
}

void TFieldGrid::mouseMoveEvent(QMouseEvent *Event)
{
    QTableWidget::mouseMoveEvent(Event);
    const QPoint pos = Event->position().toPoint();
    const int row = rowAt(pos.y());
    const int column = columnAt(pos.x());
    const QString link = row >= 0 ? GridLinkAt(column, row, pos) : QString();
    viewport()->setCursor(column == 1 && !link.isEmpty() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The setting is asked for just when the policy says so and a callback exists; otherwise hints
    // are on. It governs link hints alone: the date format below is shown regardless of it.
    const bool hints = !m_policy.HintsFollowSetting || !HintsEnabled || HintsEnabled();
    const QString text = hints ? hintOfLink(link) : QString();
    const QFontInfo info(font());
    if (!text.isEmpty()) {
        hint(viewport()->mapToGlobal(pos + QPoint(8, info.pixelSize() + 8)), text);
    } else if (row >= 0 && column == 1 && qobject_cast<TDateFieldFrame *>(RowControl(row))) {
        const QRect cell = valueCell(row);
        hint(viewport()->mapToGlobal(QPoint(cell.left() + 8, cell.bottom() + 2)), FieldGridDateHint());
    } else {
        hint({}, QString());
    }
}

void TFieldGrid::linkClick(QPoint Pos)
{
    const int row = rowAt(Pos.y());
    const int column = columnAt(Pos.x());
    if (row < 0)
        return;
    const QString link = GridLinkAt(column, row, Pos);
    if (link.isEmpty() || !OpenLink)
        return;
    // OpenLink answers true when the link is to be taken out of the text. If it throws, the
    // handler returns with the text unchanged.
    bool remove = false;
    try {
        remove = OpenLink(link);
    } catch (const Exception &) {
        return;
    }
    if (!remove)
        return;
    // A grid that writes rows back leaves the removal to whoever receives the signal. Otherwise
    // the row's own editor is reloaded, and just when StripLinkFromTagText reports success, so the
    // text is not reloaded for nothing.
    if (m_policy.WritesRowsBack) {
        emit linkRemoved(currentRow(), link);
    } else if (TTagEditFrame *editor = RowEditor(currentRow())) {
        QString text = editor->SaveTagText();
        if (StripLinkFromTagText(link, text))
            editor->LoadTagText(text);
    }
}

void TFieldGrid::mousePressEvent(QMouseEvent *Event)
{
    // Taken before the base class moves the current row. With row 2 current, a click on row 3
    // gives before 2 and row 3, so the editor is not opened here; a second click on row 3 opens
    // it.
    const int before = currentRow();
    QTableWidget::mousePressEvent(Event);
    // A click into the current row opens its editor at once (the view's own delayed edit would
    // wait for a double click that never comes).
    const int row = rowAt(Event->position().toPoint().y());
    if (Event->button() == Qt::LeftButton && row >= 0 && row == before &&
        state() != QAbstractItemView::EditingState)
        SelectRow(row, true);
}

void TFieldGrid::mouseReleaseEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    QTableWidget::mouseReleaseEvent(Event);
    if (Event->button() != Qt::LeftButton)
        return;
    // The link comes first, then a click on a label makes its row current in the value column. The
    // current row is read afresh below because both steps may change it.
    linkClick(pos);
    const int row = rowAt(pos.y());
    const int column = columnAt(pos.x());
    if (row >= 0 && column == 0 && row != currentRow())
        setCurrentCell(row, 1);
    const int current = currentRow();
    const TContactField *field = RowField(current);
    // On the card a click must hit the value to switch it; in the editors a click on the label
    // does so too. A ftCheckBox row is switched by this click in the editors but not on the card.
    if (!field || m_readOnly || (m_policy.Host == TGridHost::Card && column != 1) || row != current)
        return;
    if (field->FieldType() == ftYesNo ||
        (m_policy.Host != TGridHost::Card && field->FieldType() == ftCheckBox))
        ToggleRow(current);
}

// Column 1 opens the value as a link and copies nothing; the label column copies the row. Notes on
// the card go through CopyNotes, and an address grid there is copied as its lines joined by line
// breaks.
void TFieldGrid::copyRow(int Row, int Column)
{
    if (Column == 1) {
        const QString url = AddressToURL(TagTextToPlainText(Cell(Row)));
        if (!url.isEmpty() && OpenLink) {
            try {
                OpenLink(url);
            } catch (const Exception &) {
                // Nothing opens for a link that fails.
            }
        }
        return;
    }
    QString text;
    if (m_policy.Host == TGridHost::Card && Row == NotesRow) {
        if (CopyNotes)
            CopyNotes(text);
        return;
    }
    if (m_policy.Host == TGridHost::Card && AddressGrid(Row))
        text = AddressGrid(Row)->Lines().join(u'\n');
    else
        text = TagTextToPlainText(Cell(Row));
    PutTextOnClipboard(text, true);
}

void TFieldGrid::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const QPoint pos = Event->position().toPoint();
    const int row = rowAt(pos.y());
    const int column = columnAt(pos.x());
    if (row < 0 || column < 0) {
        QTableWidget::mouseDoubleClickEvent(Event);
        return;
    }
    if (row != currentRow())
        setCurrentCell(row, 1);
    copyRow(row, column);
}

QString TFieldGrid::GridLinkAt(int Column, int Row, QPoint Pos)
{
    if (Column != 1 || Row < 0 || Row >= rowCount())
        return {};
    // The text's place must match what paintEditor draws: 12 in from the left, centred on rows of
    // the usual height and 3 down on taller ones. A change to one needs the same change in the
    // other.
    QRect cell = valueCell(Row);
    cell.setLeft(cell.left() + 12);
    int format = DT_SINGLELINE | DT_NOPREFIX;
    if (rowHeight(Row) != m_rowHeight)
        cell.setTop(cell.top() + 3);
    else
        format |= DT_VCENTER;
    const QString text = Cell(Row);
    const QString plain = TagTextToPlainText(text);
    const int width = QFontMetrics(font()).horizontalAdvance(plain);
    // Tests the value as one whole link, over its drawn width alone. With a left edge of 112 and a
    // width of 80, x from 112 to 191 hits and 192 does not.
    if (Pos.x() >= cell.left() && Pos.x() < cell.left() + width) {
        const QString url = AddressToURL(plain);
        if (!url.isEmpty() && (LooksLikeEmail(plain) || LooksLikeURL(plain)))
            return url;
    }
    const TContactField *field = RowField(Row);
    if (!field || (field->FieldType() != ftText && field->FieldType() != ftInternet))
        return {};
    // Nothing is drawn for show: the one-pixel canvas just gives the painter a device, so that
    // FindTagTextLink can measure the text in the grid's font.
    QPixmap canvas(1, 1);
    QPainter painter(&canvas);
    painter.setFont(font());
    return FindTagTextLink(painter, text, cell, format, Pos.x(), Pos.y());
}

// ---- wheel over address grids and row editors

bool FieldGridWheel(TFieldGrid *Grid, QObject *Sender, bool Down)
{
    auto *address = qobject_cast<TAddressGrid *>(Sender);
    Contacts::TWheelInput in;
    in.Host = Grid->Host();
    in.Down = Down;
    in.SenderIsAddressGrid = address != nullptr;
    if (address) {
        in.Line = address->currentRow();
        in.LineCount = address->LineCount();
    }
    in.ItemReadOnly = Grid->ReadOnly();
    in.GridCanFocus = Grid->isVisible() && Grid->isEnabled();
    in.FieldRow = Grid->currentRow();
    in.FieldRowCount = Grid->rowCount();
    // The card looks at the current row, the editors at the row the wheel would reach: from row 3
    // that is 4 downwards and 2 upwards.
    const int deciding = in.Host == TGridHost::Card ? in.FieldRow : in.FieldRow + (Down ? 1 : -1);
    in.RowEditorInDecidingRow = Grid->RowKind(deciding) == TRowControl::RowEditor;
    const Contacts::TWheelResult step = Contacts::AddressWheelStep(in);
    // True tells eventFilter to swallow the wheel. An address grid gets false whenever the row
    // does not move; a row editor gets true when the rules answer Nothing.
    if (step.Step != Contacts::TWheelStep::MoveRow)
        return step.Step == Contacts::TWheelStep::Nothing && !address;
    if (step.FocusGrid)
        Grid->setFocus(Qt::MouseFocusReason);
    Grid->setCurrentCell(in.FieldRow + (Down ? 1 : -1), 1);
    return true;
}
