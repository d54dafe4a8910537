// The field grid's rows, their controls and the layout pass that places them, the selection of a
// row and what it prepares, the row editors, typing, keys and the mouse. Painting and the line
// editors are in field_grid_paint.cpp, the nested address grids in field_grid_address.cpp.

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

namespace {

// CaptureRows and RowStoreValue use part 0 of this text for a ticked box and an empty string for a
// clear one. MakeRowControl ticks the box for any text that is not empty, so the pair reads back
// correctly whatever the language's word is.
enum : int {
    fgTxtYesNo = 27, // the check box's stored text is its first part
};

} // namespace

// Draws the icon by code in the given ink: a pin with a white hole when Map is set, otherwise the
// telephone character U+260E.
QIcon FieldRowButtonIcon(bool Map, const QColor &Ink)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    if (Map) {
        QPainterPath pin;
        pin.addEllipse(QRectF(3.5, 1, 9, 9));
        QPainterPath point;
        point.moveTo(4.3, 7.5);
        point.lineTo(8, 15);
        point.lineTo(11.7, 7.5);
        point.closeSubpath();
        // The circle and the triangle overlap. A path fills by the odd-even rule by default, so
        // putting both shapes in one path would leave the overlap empty; united() makes a single
        // outline of them.
        painter.drawPath(pin.united(point));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(6.2, 3.7, 3.6, 3.6));
    } else {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        painter.setFont(font);
        // Text is drawn with the pen, which was switched off above for the filled shapes.
        painter.setPen(Ink);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(0x260E)));
    }
    // The same ink in every state: the buttons stay usable over read-only items.
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        icon.addPixmap(pixmap, mode);
    return icon;
}

namespace {

using TFieldHook = std::function<void(qint32 idField)> TFieldGrid::*;

// A row's flat button: named for screen readers, tagged with its field, and calling the grid's
// hook of that field when it is set at the time of the click.
QToolButton *fgFlatButton(TFieldGrid *Grid, QWidget *Parent, const char *Name, const QString &Accessible,
                          qint32 Id, TFieldHook Hook)
{
    // The hook is kept as a pointer to member and looked up on the click, so the owner may assign
    // or replace PhoneClick, CheckListClick or MapClick after the rows were built.
    auto *button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setAutoRaise(true);
    // Without a focus policy a click leaves the keyboard focus where it was, for example in the
    // row's open line editor.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(Accessible);
    button->setProperty("Tag", Id);
    QObject::connect(button, &QToolButton::clicked, Grid, [Grid, Id, Hook] {
        if (Grid->*Hook)
            (Grid->*Hook)(Id);
    });
    return button;
}

} // namespace

TFieldGridPolicy TFieldGridPolicy::Card()
{
    return TFieldGridPolicy{};
}

// With WritesRowsBack off, a changed row does not go through the WriteBack hook: SetEditText and
// the control handlers update the item or set Modified instead. Many branches below test this flag
// or Host.
TFieldGridPolicy TFieldGridPolicy::ContactEditor()
{
    TFieldGridPolicy policy;
    policy.Host = TGridHost::ContactEditor;
    policy.GridLineWidth = 1;
    policy.WritesRowsBack = false;
    policy.SearchHighlight = false;
    policy.HintsFollowSetting = false;
    return policy;
}

// Built on ContactEditor(), so a setting changed there applies to the group editor too unless it
// is set again here.
TFieldGridPolicy TFieldGridPolicy::GroupEditor()
{
    TFieldGridPolicy policy = ContactEditor();
    policy.Host = TGridHost::GroupEditor;
    policy.MinimumHeight = 32;
    return policy;
}

// The table starts with one row and two columns, label and value. ClearRows at the end gives that
// row its cells and its entry in m_rows, which PlaceControls indexes by table row.
TFieldGrid::TFieldGrid(const TFieldGridPolicy &Policy, QWidget *Parent)
    : QTableWidget(1, 2, Parent), m_policy(Policy)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(m_policy.GridLineWidth > 0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing is off until applyEditing finds that the selected row can be edited in place and
    // sets the triggers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setMouseTracking(true);
    setTabKeyNavigation(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    if (m_policy.MinimumHeight > 0)
        setMinimumHeight(m_policy.MinimumHeight);
    const int textHeight = QFontMetrics(font()).height();
    // At least 25 pixels, otherwise the larger of the list row height and the text height plus 8.
    // With 16 as the larger one the result is max(25, 24) = 25, with 20 it is 28.
    SetDefaultRowHeight(std::max(25, std::max(ListRowHeight, textHeight) + 8));
    OpenLink = [](const QString &Link) { return OpenLinkTargetOrRemove(Link); };
    ShowHint = [](QPoint Global, const QString &Text) { ShowOrHidePopupHint({}, Global, Text); };
    HintsEnabled = [] { return !Settings::Options.DisableTooltips; };
    installFieldGridDelegate();
    ClearRows();
}

// Sets the flags that make PlaceControls and currentChanged return early and drops the hook, so
// that nothing set off while the grid is torn down lays out controls or writes a row back.
TFieldGrid::~TFieldGrid()
{
    m_placing = true;
    m_selecting = true;
    WriteBack = nullptr;
}

// Sets the height of a plain row and derives the text position from it. On the card, a height of
// 25 with text 15 high gives m_editorTop = (25 - 15) / 2 + 1 = 6. Existing rows are resized at the
// end, since address and notes rows have heights of their own.
void TFieldGrid::SetDefaultRowHeight(int Value)
{
    m_rowHeight = Value;
    verticalHeader()->setDefaultSectionSize(Value);
    const int text = QFontMetrics(font()).height();
    if (m_policy.Host == TGridHost::Card) {
        m_editorLeft = 14 - 3;
        m_editorTop = (Value - text) / 2 + 1;
    } else {
        m_editorLeft = 10;
        m_editorTop = (Value - QFontMetrics(font()).boundingRect(QStringLiteral("0")).height()) / 2 - 2;
    }
    updateRowHeights();
}

// Call this before adding rows: MakeRowControl reads the database, the item and the read-only
// state when it builds a control, and controls already made are not touched here. A read-only item
// makes the grid read-only even when the caller passes false.
void TFieldGrid::SetItem(TDB *DB, TContact *Item, bool ReadOnly)
{
    m_db = DB;
    m_item = Item;
    m_readOnly = ReadOnly || (Item && Item->ReadOnly());
}

void TFieldGrid::ClearRows()
{
    const bool wasSelecting = m_selecting;
    // Removing rows can move the current cell. The flag keeps currentChanged from writing back or
    // selecting a row while the rows are being taken apart.
    m_selecting = true;
    if (state() == QAbstractItemView::EditingState)
        SetGridEditing(this, false, true);
    // Later, not now: a control's own handler may be what asked for the refill.
    for (TRow &row : m_rows) {
        // The map button is a child of the viewport, not of the address grid, so it would stay
        // behind if only the address grid were deleted.
        if (auto *address = qobject_cast<TAddressGrid *>(row.Control.data()); address && address->MapButton) {
            address->MapButton->hide();
            address->MapButton->deleteLater();
        }
        for (QWidget *control :
             {static_cast<QWidget *>(row.Control.data()), static_cast<QWidget *>(row.Editor.data())})
            if (control) {
                control->hide();
                control->deleteLater();
            }
    }
    m_rows.clear();
    // One blank row stays, and m_rows keeps the same number of entries as the table has rows.
    // AddRow fills this blank row first.
    m_rows.emplace_back();
    setRowCount(1);
    setItem(0, 0, new QTableWidgetItem);
    setItem(0, 1, new QTableWidgetItem);
    // Not -1, because currentRow() and RowOfControl return -1 for "no row" and a comparison with
    // these fields would then match.
    MembershipRow = -2;
    NotesRow = -2;
    Modified = false;
    FieldsChanged = false;
    // Put back rather than cleared, so a caller that had already set the flag keeps its
    // protection.
    m_selecting = wasSelecting;
}

// Tests the label of the first row and nothing else. AddRow therefore also checks that this row
// has no field and no control before it takes the row for the blank one.
bool TFieldGrid::IsEmptyGrid() const
{
    return Label(0).isEmpty();
}

// Appends a row, or fills the blank one left by ClearRows, and returns its index. It settles the
// control kind from the field type but makes no control; AddFieldRow does that with
// MakeRowControl. A row without a field gets the kind None.
int TFieldGrid::AddRow(const QString &Label, TContactField *Field, const QString &Value)
{
    int row = rowCount();
    if (row == 1 && IsEmptyGrid() && !m_rows[0].Field && !m_rows[0].Control) {
        row = 0;
    } else {
        setRowCount(row + 1);
        m_rows.emplace_back();
        setItem(row, 0, new QTableWidgetItem);
        setItem(row, 1, new QTableWidgetItem);
    }
    item(row, 0)->setText(Label);
    item(row, 1)->setText(Value);
    m_rows[size_t(row)].Field = Field;
    m_rows[size_t(row)].Kind =
        Field ? Contacts::RowControlOf(int(Field->FieldType()), Field->IsAddressHead()) : TRowControl::None;
    setRowHeight(row, m_rowHeight);
    return row;
}

// Adds a row with its control from a saved or prepared value. Row.Field must not be null. An
// address row is labelled with the name of the whole address instead of the field's own name.
int TFieldGrid::AddFieldRow(const TFieldRowValue &Row)
{
    TContactField *field = Row.Field;
    const QString shown =
        field->FieldType() == ftYesNo ? Contacts::ShownYesNo(Row.Value, field->Values()) : Row.Value;
    const int at =
        AddRow(field->FieldType() == ftAddress ? field->AddressName() : field->Name(), field, shown);
    MakeRowControl(at);
    // Lines are matched by position, not by field. Surplus texts are dropped, and surplus lines
    // keep the text that MakeRowControl took from the item.
    if (TAddressGrid *address = AddressGrid(at))
        for (int line = 0; line < address->LineCount() && line < Row.Lines.size(); ++line)
            if (QTableWidgetItem *cell = address->item(line, 0))
                cell->setText(Row.Lines[line]);
    return at;
}

// Reads what the first Count rows show now, including values not stored yet, in the form
// AddFieldRow accepts. Rows without a field are skipped, so an index in the result is not
// necessarily a row number.
std::vector<TFieldRowValue> TFieldGrid::CaptureRows(int Count) const
{
    std::vector<TFieldRowValue> rows;
    for (int r = 0; r < Count && r < rowCount(); ++r) {
        TFieldRowValue row;
        row.Field = RowField(r);
        if (!row.Field)
            continue;
        row.Value = Cell(r);
        // The cell of a check-box row was blanked by MakeRowControl, so the state has to come from
        // the box.
        if (const auto *box = qobject_cast<const QCheckBox *>(RowControl(r)))
            row.Value = box->isChecked() ? LangTextPart(fgTxtYesNo, 0) : QString();
        if (const TAddressGrid *address = AddressGrid(r))
            row.Lines = address->Lines();
        rows.push_back(row);
    }
    return rows;
}

// Builds the control that fits the row's kind, fills it from the cell or the item and hands it to
// SetRowControl. Returns null for a row without a field and for kinds without a control here; the
// text editor of a RowEditor row is made later, by AttachRowEditor. The row must exist, since at()
// throws otherwise.
QWidget *TFieldGrid::MakeRowControl(int Row)
{
    TRow &row = m_rows.at(size_t(Row));
    TContactField *field = row.Field;
    if (!field)
        return nullptr;
    // Controls are children of the viewport because valueCell, from which they are placed, gives
    // viewport coordinates.
    QWidget *parent = viewport();
    const qint32 id = field->idField();
    const QString value = Cell(Row);
    QWidget *control = nullptr;
    switch (row.Kind) {
    case TRowControl::DateFrame: {
        auto *frame = new TDateFieldFrame(parent);
        frame->setObjectName(QStringLiteral("DateFieldFrame"));
        const TDateTime date = value.trimmed().isEmpty() ? 0 : TextToContactDate(value);
        // A reminder is tied to an item's id, so it is set up only for a contact already stored
        // (id above 0), not for a group or a new contact.
        if (m_db && m_item && !m_item->IsGroup() && m_item->idItem() > 0)
            frame->InitReminder(*m_db, m_item->idItem(), id, date);
        else
            frame->Init(id, date);
        QPointer<TDateFieldFrame> guard(frame);
        frame->OnDateChange = [this, guard] {
            // The row is looked up when the event comes, not captured. After ClearRows the control
            // lives on until its deferred deletion but belongs to no row; the result is then -1
            // and the event is ignored.
            const int at = RowOfControl(guard);
            if (at < 0)
                return;
            SetCell(at, ContactDateToText(guard->PickedDate()));
            setCurrentCell(at, 1);
            // The editors take the new value at once through SetEditText. On the card the cell is
            // changed and the signal below reports it.
            if (!m_policy.WritesRowsBack)
                SetEditText(this, at, Cell(at));
            emit rowControlChanged(at);
        };
        frame->OnReminderChange = [this, guard, id] {
            // The card keeps the reminder with the stored date; the editors store it on OK.
            if (guard && m_policy.WritesRowsBack && m_item)
                guard->StoreReminder(TextToContactDate(m_item->GetFieldByID(id)));
            else
                Modified = true;
        };
        control = frame;
        break;
    }
    case TRowControl::ComboBox: {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("FieldCombo"));
        combo->addItems(field->Values());
        // A stored text that is not among the field's values gives index -1: the box shows no
        // choice, and the cell keeps the old text until the user picks one.
        combo->setCurrentIndex(int(field->Values().indexOf(value)));
        combo->setAccessibleName(field->Name());
        // activated comes from the user's choice and not from setCurrentIndex, so filling the box
        // above changes nothing in the item.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            const int at = RowOfControl(combo);
            if (at < 0)
                return;
            SetCell(at, combo->currentText());
            setCurrentCell(at, 1);
            if (!m_policy.WritesRowsBack)
                SetEditText(this, at, Cell(at));
            emit rowControlChanged(at);
        });
        control = combo;
        break;
    }
    case TRowControl::CheckBox: {
        auto *box = new QCheckBox(parent);
        box->setObjectName(QStringLiteral("FieldCheckBox"));
        box->setChecked(!value.isEmpty());
        box->setAccessibleName(field->Name());
        // From here on the box holds the state. Text left in the cell would be a second copy that
        // does not follow the clicks.
        item(Row, 1)->setText(QString());
        connect(box, &QCheckBox::clicked, this, [this, box] {
            const int at = RowOfControl(box);
            if (at < 0)
                return;
            setCurrentCell(at, 1);
            if (!m_policy.WritesRowsBack)
                Modified = true;
            emit rowControlChanged(at);
        });
        control = box;
        break;
    }
    case TRowControl::PhoneButton: {
        QToolButton *button =
            fgFlatButton(this, parent, "PhoneBtn", field->Name(), id, &TFieldGrid::PhoneClick);
        button->setIcon(FieldRowButtonIcon(false, palette().color(QPalette::Active, QPalette::Text)));
        control = button;
        break;
    }
    case TRowControl::CheckListButton: {
        QToolButton *button =
            fgFlatButton(this, parent, "CheckListBtn", field->Name(), id, &TFieldGrid::CheckListClick);
        button->setText(QStringLiteral("..."));
        control = button;
        break;
    }
    case TRowControl::AddressGrid: {
        auto *address = new TAddressGrid(this, parent);
        address->setObjectName(QStringLiteral("AddressesSG"));
        address->setAccessibleName(field->AddressName());
        if (m_item) {
            const TContactFieldList &fields = m_item->Fields();
            // Goes through the enabled fields and takes the address parts whose parent is this
            // row's field. Each part becomes one line, which in turn sets the height of the row.
            for (int i = 0; i < fields.EnabledCount(); ++i) {
                TContactField *part = fields.Get(i);
                if (part->FieldType() != ftAddress || part->idParent() != id)
                    continue;
                const QString text = m_item->GetFieldByIDHTML(part->idField());
                // The card lists the parts that hold a value, the editors every part.
                if (m_policy.Host == TGridHost::Card && text.isEmpty())
                    continue;
                address->AddLine(part, text);
            }
        }
        address->MapButton =
            fgFlatButton(this, parent, "MapBtn", field->AddressName(), id, &TFieldGrid::MapClick);
        address->MapButton->setIcon(
            FieldRowButtonIcon(true, palette().color(QPalette::Active, QPalette::Text)));
        address->MapButton->hide();
        // A row that is already current opens for editing straight away, because SelectRow will
        // not run for it again by itself. In a read-only group editor the lines stay closed.
        address->SetEditing(Row == currentRow() && !(m_policy.Host == TGridHost::GroupEditor && m_readOnly));
        control = address;
        break;
    }
    default:
        return nullptr;
    }
    // Phone buttons and address grids stay enabled for read-only items, so a number can still be
    // dialled and an address still reached; date frames, combo boxes, check boxes and check-list
    // buttons are disabled.
    if (row.Kind != TRowControl::AddressGrid && row.Kind != TRowControl::PhoneButton)
        control->setEnabled(!m_readOnly);
    SetRowControl(Row, control);
    return control;
}

// Attaches a control to the row and hides it until PlaceControls gives it a position. The row's
// kind is not changed, so the control has to suit the kind set by AddRow.
void TFieldGrid::SetRowControl(int Row, QWidget *Control)
{
    TRow &row = m_rows.at(size_t(Row));
    // The old control is deleted at once, unlike in ClearRows, so this must not be called from a
    // handler of the control being replaced.
    if (row.Control && row.Control != Control)
        delete row.Control.data();
    row.Control = Control;
    if (Control) {
        if (Control->parentWidget() != viewport())
            Control->setParent(viewport());
        Control->hide();
    }
    updateRowHeights();
}

// RowControl, RowKind and RowField accept any row number, also the -1 and -2 used for "no row",
// and answer null or None. Callers rely on this instead of checking the range first.
QWidget *TFieldGrid::RowControl(int Row) const
{
    return Row >= 0 && Row < int(m_rows.size()) ? m_rows[size_t(Row)].Control.data() : nullptr;
}

Contacts::TRowControl TFieldGrid::RowKind(int Row) const
{
    return Row >= 0 && Row < int(m_rows.size()) ? m_rows[size_t(Row)].Kind : TRowControl::None;
}

TContactField *TFieldGrid::RowField(int Row) const
{
    return Row >= 0 && Row < int(m_rows.size()) ? m_rows[size_t(Row)].Field : nullptr;
}

// Searches from the bottom, so the last row wins when a field occurs twice. The parts of an
// address are lines of its nested grid, not rows here.
int TFieldGrid::RowOfField(qint32 idField) const
{
    for (int i = int(m_rows.size()) - 1; i >= 0; --i)
        if (m_rows[size_t(i)].Field && m_rows[size_t(i)].Field->idField() == idField)
            return i;
    return -1;
}

int TFieldGrid::RowOfControl(const QObject *Control) const
{
    // Rows without a control or editor hold null pointers, so a null argument would otherwise
    // match the first such row.
    if (!Control)
        return -1;
    for (int i = 0; i < int(m_rows.size()); ++i)
        if (m_rows[size_t(i)].Control == Control || m_rows[size_t(i)].Editor == Control)
            return i;
    return -1;
}

QString TFieldGrid::Label(int Row) const
{
    const QTableWidgetItem *cell = item(Row, 0);
    return cell ? cell->text() : QString();
}

QString TFieldGrid::Cell(int Row) const
{
    const QTableWidgetItem *cell = item(Row, 1);
    return cell ? cell->text() : QString();
}

// Changes just the shown text. Storing it is the work of SetEditText or of the WriteBack hook.
void TFieldGrid::SetCell(int Row, const QString &Text)
{
    if (QTableWidgetItem *cell = item(Row, 1); cell && cell->text() != Text)
        cell->setText(Text);
}

TAddressGrid *TFieldGrid::AddressGrid(int Row) const
{
    return qobject_cast<TAddressGrid *>(RowControl(Row));
}

// An editor that was detached but is kept for reuse is not returned, although the row still holds
// it.
TTagEditFrame *TFieldGrid::RowEditor(int Row) const
{
    return Row >= 0 && Row < int(m_rows.size()) && m_rows[size_t(Row)].EditorAttached
               ? m_rows[size_t(Row)].Editor.data()
               : nullptr;
}

QRect TFieldGrid::valueCell(int Row) const
{
    return visualRect(model()->index(Row, 1));
}

// ---- heights and the layout pass

void TFieldGrid::updateRowHeights()
{
    // Goes from top to bottom because CellTop depends on the rows above, which already have their
    // new heights when a row is reached.
    for (int row = 0; row < rowCount(); ++row) {
        Contacts::TRowHeightInput in;
        in.Host = m_policy.Host;
        in.DefaultRowHeight = m_rowHeight;
        in.NotesRow = row == NotesRow;
        in.ClientHeight = viewport()->height();
        in.CellTop = rowViewportPosition(row);
        if (const TAddressGrid *address = AddressGrid(row))
            in.AddressLines = address->LineCount();
        const int height = Contacts::FieldRowHeight(in);
        // Setting a height makes the table lay itself out again, so unchanged rows are skipped.
        if (rowHeight(row) != height)
            setRowHeight(row, height);
    }
}

// Fits the first column to the widest label and gives the rest to the values. With a viewport of
// 400 and a widest label of 80 the columns are 120 and 279, which leaves one pixel free. In a very
// narrow grid the second column becomes 0 instead of negative.
void TFieldGrid::FitColumns()
{
    const QFontMetrics metrics(font());
    int widest = 0;
    if (!IsEmptyGrid())
        for (int row = 0; row < rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(Label(row)));
    setColumnWidth(0, widest + 40);
    setColumnWidth(1, std::max(0, viewport()->width() - widest - 41));
    PlaceControls();
}

void TFieldGrid::PlaceControls()
{
    // Changing heights, geometry or visibility below can raise events that call this method again;
    // the flag ends such nested calls.
    if (m_placing)
        return;
    m_placing = true;
    updateRowHeights();
    // rowAt gives -1 when no row lies at the top edge; that counts as row 0.
    const int top = std::max(0, rowAt(0));
    int visible = 0;
    // Counts the rows that fit completely. In a viewport of 100 with rows of 30, rows 0 to 2 end
    // at 90 and count, row 3 would end at 120 and does not, so visible is 3.
    for (int row = top; row < rowCount(); ++row) {
        if (rowViewportPosition(row) + rowHeight(row) > viewport()->height())
            break;
        ++visible;
    }
    const int editorRow = state() == QAbstractItemView::EditingState ? currentRow() : -1;
    const QFontMetrics metrics(font());
    const int dateWidth = FieldGridDateWidth(metrics);
    for (int row = 0; row < rowCount(); ++row) {
        TRow &r = m_rows[size_t(row)];
        const QRect cell = valueCell(row);
        Contacts::TPlaceInput in;
        in.Host = m_policy.Host;
        in.Cell = cell;
        in.DefaultRowHeight = m_rowHeight;
        in.DateTextWidth = dateWidth;
        in.LeftTextMargin = m_editorLeft;
        // Without a button panel the cell's right edge stands in for its left side, with width 0,
        // so the same formulas work for both cases.
        in.ButtonPanelLeft = ButtonPanel ? ButtonPanel->x() : cell.right();
        in.ButtonPanelWidth = ButtonPanel ? ButtonPanel->width() : 0;
        in.CurrentRow = row == currentRow();
        in.ReadOnly = m_readOnly;
        Contacts::TShowInput show;
        show.Host = m_policy.Host;
        show.Row = row;
        show.CurrentRow = currentRow();
        show.EditorRow = editorRow;
        show.TopRow = top;
        show.VisibleRows = visible;
        show.Value = Cell(row);
        show.CellShown = cell.isValid() && viewport()->rect().intersects(cell);
        // Places one widget of the row. It shares in and show with the enclosing loop and
        // overwrites their kind and sizes on each call, so the control and the row editor of one
        // row can use it one after the other.
        auto place = [&](QWidget *Control, Contacts::TRowControl Kind) {
            in.Control = Kind;
            in.OwnHeight = Control->sizeHint().height();
            if (auto *combo = qobject_cast<QComboBox *>(Control)) {
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items << combo->itemText(i);
                int widest = 0;
                for (const QString &text : items)
                    widest = std::max(widest, QFontMetrics(combo->font()).horizontalAdvance(text));
                // The widest entry is measured, not the chosen one, so the box does not change its
                // width with the selection.
                in.ComboTextWidth = widest;
            }
            show.Control = Kind;
            const bool shown = cell.isValid() && Contacts::RowControlShown(show);
            if (shown) {
                Control->setGeometry(Contacts::RowControlRect(in));
                // Over the grid's own line editor, which takes the whole cell.
                if (qobject_cast<QToolButton *>(Control))
                    Control->raise();
            }
            Control->setVisible(shown);
        };
        if (r.Control)
            place(r.Control, r.Kind);
        if (r.Editor && r.EditorAttached)
            place(r.Editor, TRowControl::RowEditor);
        else if (r.Editor)
            r.Editor->hide();
        if (TAddressGrid *address = AddressGrid(row); address && address->MapButton) {
            in.Control = TRowControl::AddressGrid;
            const bool shown =
                cell.isValid() &&
                Contacts::MapButtonShown(m_policy.Host, row, top, visible,
                                         Contacts::AddressFieldText(address->Lines()), show.CellShown);
            if (shown) {
                address->MapButton->setGeometry(Contacts::MapButtonRect(in));
                address->MapButton->raise();
            }
            address->MapButton->setVisible(shown);
        }
    }
    if (MembershipButton && MembershipRow >= 0) {
        const bool shown = Contacts::RowFullyInView(MembershipRow, top, visible);
        if (shown)
            MembershipButton->setGeometry(
                Contacts::MembershipButtonRect(valueCell(MembershipRow), m_rowHeight));
        MembershipButton->setVisible(shown);
    } else if (MembershipButton) {
        MembershipButton->hide();
    }
    if (NotesEditor && NotesRow >= 0) {
        // top + visible is the row just below the last complete one. The second test keeps the
        // notes editor on screen when its row is cut off by the bottom edge: with top 0 and
        // visible 3 that is row 3.
        const bool shown = Contacts::CardRowInView(NotesRow, top, visible) || NotesRow == top + visible;
        if (shown)
            NotesEditor->setGeometry(
                Contacts::NotesEditorRect(valueCell(NotesRow), rowHeight(NotesRow), viewport()->width()));
        NotesEditor->setVisible(shown);
    } else if (NotesEditor) {
        NotesEditor->hide();
    }
    if (ButtonPanel && m_policy.Host != TGridHost::Card) {
        const int row = currentRow();
        // The panel follows the current row of an editable item. In the contact editor it leaves
        // out the last row, where MembershipAllButton is placed below.
        const bool shown = row >= 0 && !m_readOnly && Contacts::RowFullyInView(row, top, visible) &&
                           (m_policy.Host != TGridHost::ContactEditor || row != rowCount() - 1);
        if (shown) {
            ButtonPanel->setGeometry(
                Contacts::ButtonPanelRect(valueCell(row), m_rowHeight, ButtonPanel->width(), 0));
            ButtonPanel->raise();
        }
        ButtonPanel->setVisible(shown);
    }
    if (MembershipAllButton && m_policy.Host == TGridHost::ContactEditor) {
        const int last = rowCount() - 1;
        const bool shown = Contacts::RowFullyInView(last, top, visible);
        if (shown) {
            const QRect cell = valueCell(last);
            // A square two pixels below the cell's top. With a row height of 25 it is 21 pixels
            // wide and ends 4 pixels before the cell's right edge.
            MembershipAllButton->setGeometry(cell.right() + 1 - m_rowHeight, cell.top() + 2, m_rowHeight - 4,
                                             m_rowHeight - 4);
            MembershipAllButton->raise();
        }
        MembershipAllButton->setVisible(shown);
    }
    m_placing = false;
}

void TFieldGrid::resizeEvent(QResizeEvent *Event)
{
    QTableWidget::resizeEvent(Event);
    FitColumns();
}

// Scrolling changes which rows are at the top and fully in view, so the shown controls have to be
// worked out again.
void TFieldGrid::scrollContentsBy(int DX, int DY)
{
    QTableWidget::scrollContentsBy(DX, DY);
    PlaceControls();
}

// A layout request arrives, for instance, when a child's size hint changed, and PlaceControls uses
// those hints. The base class handles the event first.
bool TFieldGrid::event(QEvent *Event)
{
    const bool done = QTableWidget::event(Event);
    if (Event->type() == QEvent::LayoutRequest || Event->type() == QEvent::Show)
        PlaceControls();
    return done;
}

// ---- selecting a row

void TFieldGrid::currentChanged(const QModelIndex &Current, const QModelIndex &Previous)
{
    QTableWidget::currentChanged(Current, Previous);
    // Moving between columns of one row does not count as a change of row, and changes made under
    // m_selecting are handled by the code that set the flag.
    if (m_selecting || !Current.isValid() || Current.row() == Previous.row())
        return;
    // The row being left is written back before SelectRow prepares the new one, while its cells
    // and controls still hold what the user entered.
    if (m_policy.WritesRowsBack && Previous.isValid() && WriteBack)
        WriteBack(Previous.row());
    // Leaving the first row of the group editor, the name, hands any hash tags found in it to the
    // owner.
    if (m_policy.Host == TGridHost::GroupEditor && Previous.isValid() && Previous.row() == 0 && HashTags) {
        const QStringList tags = Contacts::GroupNameHashTags(Cell(0));
        if (!tags.isEmpty())
            HashTags(tags);
    }
    const QWidget *focus = QApplication::focusWidget();
    // On the card a row may become current while the user works elsewhere. Unless the focus is in
    // the grid or under its parent, SelectRow then prepares the row without taking the focus.
    const bool inside = m_policy.Host != TGridHost::Card ||
                        (focus && (focus == this || isAncestorOf(focus) ||
                                   (parentWidget() && parentWidget()->isAncestorOf(focus))));
    SelectRow(Current.row(), inside);
}

// Tells whether the grid's own line editor serves this row. The membership and notes rows have
// other means, and without an item there is nothing to edit. The read-only state counts in the two
// editors; for the card it is not tested here.
bool TFieldGrid::gridEditsRow(int Row) const
{
    const TContactField *field = RowField(Row);
    if (Row == MembershipRow || Row == NotesRow || !field || !m_item)
        return false;
    if (m_policy.Host != TGridHost::Card && m_readOnly)
        return false;
    return Contacts::GridEditsInPlace(int(field->FieldType()));
}

// Makes a row current and prepares it: line editing, address lines or a text editor, then the
// clean-up of the other rows and a new layout. currentChanged calls it for moves by the user;
// FocusInside decides whether the keyboard focus moves into the row.
void TFieldGrid::SelectRow(int Row, bool FocusInside)
{
    if (Row < 0 || Row >= rowCount())
        return;
    const int before = currentRow();
    if (before != Row) {
        const bool wasSelecting = m_selecting;
        // Without the flag, setCurrentCell would come back here through currentChanged and prepare
        // the row twice.
        m_selecting = true;
        setCurrentCell(Row, 1);
        m_selecting = wasSelecting;
    }
    TextRight = -1;
    // Measured from the left edge of the value cell to the button panel; -1 when there is no
    // panel.
    if (m_policy.Host != TGridHost::Card)
        TextRight = ButtonPanel ? ButtonPanel->x() - valueCell(Row).left() : -1;
    // Comes before the branches below because it may put the focus on the grid, and an address
    // line or row editor has to take it afterwards.
    applyEditing(Row, FocusInside);
    const TRowControl kind = RowKind(Row);
    if (TAddressGrid *address = AddressGrid(Row)) {
        if (m_policy.Host != TGridHost::Card)
            address->SetCurrentLine(Row < before ? address->LineCount() - 1 : 0);
        address->SetEditing(true);
        if (FocusInside) {
            address->setFocus(Qt::OtherFocusReason);
            address->edit(address->currentIndex());
            if (auto *line = qobject_cast<QLineEdit *>(address->indexWidget(address->currentIndex())))
                line->selectAll();
        }
    } else if (m_policy.Host == TGridHost::Card && Row == NotesRow && FocusInside && NotesEditor) {
        NotesEditor->setFocus(Qt::OtherFocusReason);
    } else if (auto *notes = dynamic_cast<TTagEditFrame *>(NotesEditor.data())) {
        // Selecting a row other than the notes removes a leftover text selection from the notes
        // editor. The cast is needed because NotesEditor can be another kind of widget.
        QTextCursor cursor = notes->RichViewEdit->textCursor();
        cursor.clearSelection();
        notes->RichViewEdit->setTextCursor(cursor);
        notes->update();
    }
    if (kind == TRowControl::RowEditor) {
        if (TTagEditFrame *editor = AttachRowEditor(Row); editor && FocusInside) {
            editor->RichViewEdit->setFocus(Qt::OtherFocusReason);
            editor->RichViewEdit->selectAll();
        }
    }
    // Runs after the new editor was attached and focused: KeepRow spares it, and an editor that
    // has lost the focus can be freed.
    DetachRowEditors(Row);
    // An address entered from below starts on its last line, from above on its first.
    for (int row = 0; row < rowCount(); ++row) {
        if (row == Row)
            continue;
        if (TAddressGrid *address = AddressGrid(row)) {
            if (m_policy.Host == TGridHost::Card)
                address->SetCurrentLine(row < Row ? address->LineCount() - 1 : 0);
            else if (row != rowCount() - 1)
                address->SetEditing(false);
        }
    }
    PlaceControls();
    viewport()->update();
}

void TFieldGrid::applyEditing(int Row, bool FocusInside)
{
    // On the card, line editing is off while a search text is set.
    const bool editing =
        gridEditsRow(Row) && (m_policy.Host != TGridHost::Card || SearchText.trimmed().isEmpty());
    const TContactField *field = RowField(Row);
    const bool date = field && field->FieldType() == ftDate;
    if (!editing) {
        SetGridEditing(this, false, true);
        return;
    }
    if (m_policy.Host == TGridHost::Card && FocusInside) {
        // The text ends 6 pixels before the row's button. A button at 300 in a cell starting at
        // 120 gives 300 - 120 - 6 = 174.
        if (const QWidget *button = RowControl(Row); button && qobject_cast<const QToolButton *>(button))
            TextRight = button->x() - valueCell(Row).left() - 6;
    }
    // Set even when the method returns just below: on a card without the focus no editor opens
    // yet, but a double click or a key can open one later.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    if (m_policy.Host == TGridHost::Card && !FocusInside)
        return;
    setFocus(Qt::OtherFocusReason);
    SetGridEditing(this, true, date);
    // With everything selected, typing replaces the value.
    if (auto *line = qobject_cast<QLineEdit *>(indexWidget(currentIndex())))
        line->selectAll();
}

void TFieldGrid::StepRow(int Row)
{
    if (Row < 0 || Row >= rowCount())
        return;
    // The focus has to come first: on the card currentChanged looks at where it is to decide
    // whether the new row opens for typing.
    setFocus(Qt::OtherFocusReason);
    setCurrentCell(Row, 1);
}

// ---- row editors

TTagEditFrame *TFieldGrid::AttachRowEditor(int Row)
{
    // Returns the row's text editor, making it on first use, and marks it as attached so that
    // PlaceControls shows it. Needs an item; otherwise, or for a row out of range, the result is
    // null.
    if (!m_item || Row < 0 || Row >= int(m_rows.size()))
        return nullptr;
    TRow &row = m_rows[size_t(Row)];
    if (!row.Editor) {
        auto *editor = new TTagEditFrame(viewport());
        editor->setObjectName(QStringLiteral("RowEditor"));
        editor->hide();
        const qint32 id = row.Field ? row.Field->idField() : 0;
        editor->Capitalize = id == ContactField::FirstName || id == ContactField::LastName ||
                             id == ContactField::Company || id == ContactField::GroupName;
        editor->LoadTagText(Cell(Row));
        editor->RichViewEdit->setFrameShape(QFrame::NoFrame);
        // Tab must reach the key handler below, which moves between rows, instead of moving the
        // focus by Qt's own rule.
        editor->RichViewEdit->setTabChangesFocus(false);
        editor->RichViewEdit->installEventFilter(this);
        editor->RichViewEdit->setAccessibleName(Label(Row));
        QPointer<TTagEditFrame> guard(editor);
        editor->OnEditorKeyDown = [this, guard](QWidget *, int &Key, Qt::KeyboardModifiers Modifiers) {
            if (guard)
                rowEditorKey(guard, Key, Modifiers);
        };
        row.Editor = editor;
        if (RowEditorMade)
            RowEditorMade(editor, Row);
    }
    row.EditorAttached = true;
    // Set on every attach, since an editor kept from before may have been made under another
    // read-only state.
    row.Editor->RichViewEdit->setReadOnly(m_readOnly);
    return row.Editor;
}

void TFieldGrid::DetachRowEditors(int KeepRow)
{
    // An editor goes in two steps. Left on row 2, it is detached and hidden when row 3 is
    // selected, and freed when row 4 is selected, unless the focus is still in it.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        TRow &r = m_rows[size_t(row)];
        if (row == KeepRow || !r.Editor)
            continue;
        if (r.EditorAttached) {
            // Kept for reuse while its row stays; a later pass frees it.
            r.EditorAttached = false;
            r.Editor->hide();
        } else if (!r.Editor->hasFocus() && !r.Editor->isAncestorOf(QApplication::focusWidget())) {
            // Deferred because this can run inside the editor's own key handler: rowEditorKey
            // changes the row, and that leads here through SelectRow.
            r.Editor->deleteLater();
            r.Editor = nullptr;
        }
    }
}

// Takes over the editor's text if it was modified and really differs from the cell. An editor that
// no longer belongs to a row is ignored.
void TFieldGrid::RowEditorExit(TTagEditFrame *Editor)
{
    const int row = RowOfControl(Editor);
    if (row < 0 || !Editor->Modified())
        return;
    const QString text = Editor->SaveTagText();
    if (text == Cell(row))
        return;
    // The cell is set before the hook runs because RowStoreValue reads a text row's value from the
    // cell.
    SetCell(row, text);
    if (m_policy.WritesRowsBack) {
        if (WriteBack)
            WriteBack(row);
    } else {
        SetEditText(this, row, text);
    }
}

void TFieldGrid::rowEditorKey(TTagEditFrame *Editor, int &Key, Qt::KeyboardModifiers Modifiers)
{
    const int row = RowOfControl(Editor);
    if (row < 0)
        return;
    const Contacts::TRowEditorKeyResult step = Contacts::RowEditorKeyAction(Key, Modifiers, row, rowCount());
    auto move = [this, Editor](int Target) {
        // The text is taken over first, since changing the current cell below detaches the editor.
        RowEditorExit(Editor);
        setFocus(Qt::TabFocusReason);
        setCurrentCell(Target, 1);
    };
    switch (step.Action) {
    case Contacts::TRowEditorKey::NextRow:
        move(row + 1);
        break;
    case Contacts::TRowEditorKey::PrevRow:
        move(row - 1);
        break;
    case Contacts::TRowEditorKey::FocusGrid:
        RowEditorExit(Editor);
        setFocus(Qt::BacktabFocusReason);
        break;
    case Contacts::TRowEditorKey::FirstRow:
        move(0);
        break;
    case Contacts::TRowEditorKey::LastRow:
        move(rowCount() - 1);
        break;
    default:
        break;
    }
    // Key is passed by reference; 0 marks it as used up, so the editor does not also act on it.
    if (step.SwallowTab || step.Action != Contacts::TRowEditorKey::PassOn)
        Key = 0;
}

// ---- typing and values

void TFieldGrid::SetEditText(QTableWidget *Sender, int Row, const QString &Text)
{
    // Called for both kinds of grid. For a nested address grid Row is the line inside it, and
    // fieldRow is the row that holds it; for this grid the two are the same.
    auto *address = qobject_cast<TAddressGrid *>(Sender);
    const int fieldRow = address ? RowOfControl(address) : Row;
    if (fieldRow < 0)
        return;
    if (m_policy.Host == TGridHost::Card && fieldRow == MembershipRow)
        return;
    const QString clean = ReplaceControlChars(Text);
    TContactField *field = address ? address->LineField(Row) : RowField(fieldRow);
    // In the contact editor these rows get their values from the address lines or the check list,
    // so text for the row's own cell is ignored.
    if (!address && m_policy.Host == TGridHost::ContactEditor &&
        (RowKind(fieldRow) == TRowControl::AddressGrid || RowKind(fieldRow) == TRowControl::CheckListButton))
        return;
    // Brings every place that shows the value up to date: the date frame and the cell, or the
    // address line. The line is compared first so that equal text causes no further change.
    if (!address) {
        if (auto *frame = qobject_cast<TDateFieldFrame *>(RowControl(fieldRow)))
            frame->SetDateText(clean);
        SetCell(fieldRow, clean);
    } else if (QTableWidgetItem *line = address->item(Row, 0); line && line->text() != clean) {
        line->setText(clean);
    }
    switch (m_policy.Host) {
    case TGridHost::Card:
        // Nothing is stored here: the row is written back when it is left.
        break;
    case TGridHost::ContactEditor:
        if (field && m_item) {
            const QString stored = m_item->GetFieldByIDHTML(field->idField());
            // Dates are compared by value, so writing the same date in another way does not mark
            // the contact as modified.
            const bool differs = field->FieldType() == ftDate
                                     ? TextToContactDate(clean) != TextToContactDate(stored)
                                     : clean != stored;
            if (differs) {
                m_item->SetFieldByIDHTML(field->idField(), clean);
                Modified = true;
                if (ItemChanged)
                    ItemChanged();
            }
        }
        break;
    // Unlike the contact editor, this one just notes that something differs and leaves the item
    // unchanged here.
    case TGridHost::GroupEditor:
        if (field && m_item && m_item->GetFieldByIDHTML(field->idField()) != clean)
            Modified = true;
        break;
    }
    // The button follows the text: a number to dial, an address to show.
    if (address) {
        if (address->MapButton && m_policy.Host != TGridHost::Card)
            address->MapButton->setVisible(!address->LineText(0).trimmed().isEmpty());
    } else if (QWidget *button = RowControl(fieldRow); qobject_cast<QToolButton *>(button)) {
        if (m_policy.Host != TGridHost::Card)
            button->setVisible(!clean.trimmed().isEmpty());
    }
    PlaceControls();
    viewport()->update();
    if (m_policy.Host == TGridHost::Card && ItemChanged)
        ItemChanged();
}

QString TFieldGrid::storedValue(int Row)
{
    const TContactField *field = RowField(Row);
    return field && m_item ? m_item->GetFieldByIDHTML(field->idField()) : QString();
}

// Switches a yes/no or check-box row, for use without a click on the control. Read-only grids and
// other field types are left alone, and nothing is written back for them.
void TFieldGrid::ToggleRow(int Row)
{
    const TContactField *field = RowField(Row);
    if (!field || m_readOnly)
        return;
    if (field->FieldType() == ftYesNo) {
        const QString text = Contacts::ToggledYesNo(Cell(Row), field->Values());
        SetCell(Row, text);
        if (!m_policy.WritesRowsBack) {
            Modified = true;
            SetEditText(this, Row, text);
        }
    } else if (auto *box = qobject_cast<QCheckBox *>(RowControl(Row))) {
        // setChecked does not emit clicked, so the handler from MakeRowControl does not run and
        // Modified has to be set here.
        box->setChecked(!box->isChecked());
        if (!m_policy.WritesRowsBack)
            Modified = true;
    } else {
        return;
    }
    if (m_policy.WritesRowsBack && WriteBack)
        WriteBack(Row);
    viewport()->update();
}

// Throws away unsaved typing by putting the stored value back in the cell, the date frame and the
// open line editor. The editor is found through the current index, so Row is expected to be the
// current row.
void TFieldGrid::RestoreRow(int Row)
{
    const TContactField *field = RowField(Row);
    if (!field || !m_item)
        return;
    QString stored = storedValue(Row);
    // Yes/no fields are shown in another form than they are stored, as in AddFieldRow.
    if (field->FieldType() == ftYesNo)
        stored = Contacts::ShownYesNo(stored, field->Values());
    if (auto *line = qobject_cast<QLineEdit *>(indexWidget(currentIndex())))
        line->setText(stored);
    SetCell(Row, stored);
    if (auto *frame = qobject_cast<TDateFieldFrame *>(RowControl(Row)))
        frame->SetDateText(stored);
    viewport()->update();
}

// Returns the value to store for a row and sets Field to the id it belongs to. Field 0 means there
// is nothing to store, which a caller must tell apart from an empty value that clears the field.
QString TFieldGrid::RowStoreValue(int Row, qint32 &Field)
{
    Field = 0;
    const TContactField *field = RowField(Row);
    if (!field)
        return {};
    Field = field->idField();
    switch (field->FieldType()) {
    case ftDate: {
        const QString text = Cell(Row);
        // Reading and writing the date again brings any accepted spelling into one form; a blank
        // cell stays empty instead of becoming a date.
        return text.trimmed().isEmpty() ? QString() : ContactDateToText(TextToContactDate(text));
    }
    case ftCheckBox: {
        const auto *box = qobject_cast<QCheckBox *>(RowControl(Row));
        return box && box->isChecked() ? LangTextPart(fgTxtYesNo, 0) : QString();
    }
    case ftAddress:
        if (const TAddressGrid *address = AddressGrid(Row)) {
            // An address row yields one part, the current line, with that part's own id. Other
            // changed lines are not covered by this call, so a line has to be stored while it is
            // still the current one.
            const int line = address->CurrentLine();
            if (const TContactField *part = address->LineField(line)) {
                Field = part->idField();
                return address->LineText(line);
            }
        }
        Field = 0;
        return {};
    default:
        return Cell(Row);
    }
}
