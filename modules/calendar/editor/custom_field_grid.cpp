/*
 * Shows an item's custom fields as rows of name and value and takes changes through typing in
 * cells or through controls laid over them. m_rows runs parallel to the table's rows and holds
 * each row's field, shown value and control, so both must change together. User changes end in
 * valueTaken: Window mode writes them to the item and stores it at once, Editor mode only notes
 * them until StoreFieldRows is called. While the code itself writes cells, m_loading keeps the
 * handlers quiet; methods that can be nested save and restore it. placeEditors has to follow
 * whatever moves cells or the current row.
 */
#include "modules/calendar/editor/custom_field_grid.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/text_utils.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/link_opening.h"
#include "items/core/task_fields.h"
#include "items/modules/base_task.h"
#include "modules/contacts/dialogs/custom_field_dialogs.h"
#include "modules/contacts/dialogs/custom_field_rules.h"
#include "modules/contacts/dialogs/date_field_frame.h"
#include "ui/common/popup_hints.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>

using ToDos::TFieldEditorKind;

namespace {

constexpr int gridTextNoDate = 1992; // "%s" is not a date ...
constexpr int gridTextWarning = 81;  // the box's caption

// Paints the grey prompt of an empty cell over the cell's own painting.
class TFieldCellDelegate : public QStyledItemDelegate
{
public:
    // The grid is also the Qt parent, so the delegate is deleted together with it.
    explicit TFieldCellDelegate(TCustomFieldGrid *Grid) : QStyledItemDelegate(Grid), m_grid(Grid) {}
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        if (m_grid->Mode() != TCustomFieldGrid::TMode::Editor) {
            QStyledItemDelegate::paint(Painter, Option, Index);
        } else {
            // The editor marks the current row by a frame round its name, not a filled cell: the
            // value's own control sits on the cell and stays readable.
            QStyleOptionViewItem plain = Option;
            plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            QStyledItemDelegate::paint(Painter, plain, Index);
            if (Index.column() == 0 && Index.row() == m_grid->currentRow()) {
                Painter->save();
                Painter->setPen(m_grid->palette().color(QPalette::Highlight));
                Painter->setBrush(Qt::NoBrush);
                // A one-pixel outline reaches one pixel past the rectangle's right and bottom
                // edges. The smaller rectangle keeps the frame inside the cell, where the next
                // repaint of that cell clears it.
                Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
                Painter->restore();
            }
        }
        const QString prompt = m_grid->PlaceholderText(Index.row(), Index.column());
        if (prompt.isEmpty())
            return;
        Painter->save();
        Painter->setPen(QColor(0x99, 0x99, 0x99));
        // Where the cell's own text would start, so the prompt lines up with the other values.
        QStyleOptionViewItem option = Option;
        // The style needs the filled option to work out the text area. The margin added below is
        // the one Qt's own item painting puts round a text.
        initStyleOption(&option, Index);
        const QWidget *view = Option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const QRect text =
            style->subElementRect(QStyle::SE_ItemViewItemText, &option, view).adjusted(margin, 0, -margin, 0);
        Painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, prompt);
        Painter->restore();
    }

protected:
    // A text editor floats over the value a little right of the cell's own text, which would
    // show at its left edge.
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        if (Index.column() != 1)
            return;
        // Only the painted copy is blanked. The table item keeps its text, which the link, hint
        // and prompt code still reads.
        const QWidget *editor = m_grid->ValueEditor(Index.row());
        if (editor && editor->isVisible() && dynamic_cast<const TTagEditFrame *>(editor))
            Option->text.clear();
    }

private:
    TCustomFieldGrid *m_grid;
};

} // namespace

TCustomFieldGrid::TCustomFieldGrid(TMode Mode, QWidget *Parent) : QTableWidget(0, 2, Parent), m_mode(Mode)
{
    setObjectName(QStringLiteral("UserFieldsSG"));
    setAccessibleName(QStringLiteral("Custom fields"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(qMax(24, fontMetrics().height() + 10));
    // The editor marks its current row by the frame round the name (see the cell painting), so
    // nothing is filled under the value controls.
    setSelectionMode(Mode == TMode::Editor ? QAbstractItemView::NoSelection
                                           : QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Storing, choosing, link opening, hints and refusals run through replaceable functions with
    // these defaults. Each is tested for empty before it is called, so clearing one switches its
    // action off.
    StoreItem = [](TBaseTask &Item) { Item.Store(false); };
    // Inside this lambda the plain name would mean the member being set; the leading :: reaches
    // the dialog function of the same name.
    ChooseCheckListValues = [this](const QString &Caption, const QStringList &Values, QString &Chosen) {
        return ::ChooseCheckListValues(window(), Caption, JoinStrictCommaText(Values), Chosen);
    };
    setItemDelegate(new TFieldCellDelegate(this));
    OpenLink = [](const QString &Link) {
        try {
            OpenLinkTarget(Link, QString(), true);
        } catch (const Exception &) {
            // A missing file's link is left as it was.
        }
    };
    ShowHint = [](QPoint At, const QString &Text) { ShowOrHidePopupHint({}, At, Text); };
    RefuseValue = [this](const QString &Text) {
        ShowWindowMessageBox(window(), Text, LangText(gridTextWarning), MB_OK | MB_ICONWARNING);
    };
    // Without tracking, move events arrive only while a button is held, and the link cursor and
    // hint in mouseMoveEvent would not follow the pointer.
    setMouseTracking(true);
    // Qt raises itemChanged for text, flags and colours set by code as well. Such writes therefore
    // need m_loading set, or they would be handled as if the user had typed them.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *Item) {
        if (m_loading)
            return;
        if (Item->column() == 1)
            cellEdited(Item->row(), 1);
        else
            nameEdited(Item->row());
    });
}

TCustomFieldGrid::~TCustomFieldGrid()
{
    // Handlers that still run while the controls are torn down find the flag set and take no
    // value. Pending typing is not committed here, so an owner that wants it calls CommitEditors
    // first.
    m_loading = true;
}

// Takes the text of a cell editor that is still open. The editor is found through the focus, so
// one without the focus stays untouched. commitData writes the table item, and itemChanged then
// leads to cellEdited or nameEdited, which works only while m_loading is clear.
void TCustomFieldGrid::commitCellEditor()
{
    if (QWidget *editor = QApplication::focusWidget();
        IsEditing() && editor && viewport()->isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Brings typed text that no handler has taken yet into the rows: first the open cell editor, then
// every modified tag text editor. Methods that shift or append rows call it first, while row
// numbers still match what was typed.
void TCustomFieldGrid::CommitEditors()
{
    if (m_loading)
        return;
    commitCellEditor();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        auto *frame = dynamic_cast<TTagEditFrame *>(m_rows[size_t(i)].Editor.data());
        // Only typing counts: the editor may write unchanged tag text a little differently.
        if (!frame || !frame->Modified() || frame->SaveTagText() == m_rows[size_t(i)].Shown.Text)
            continue;
        // The row's text is updated before the value is taken, so a second call finds the editor
        // and the row equal and does nothing.
        setCellText(i, frame->SaveTagText());
        valueTaken(i);
    }
}

void TCustomFieldGrid::ClearFields()
{
    // The window stores as it goes, so typed text is taken while m_item is still set. In Editor
    // mode changes that were not stored are dropped with the rows.
    if (m_mode == TMode::Window)
        CommitEditors();
    const bool wasLoading = m_loading;
    // m_rows is already empty when setRowCount(0) changes the current cell; with the flag set,
    // currentChanged returns before it looks at a row.
    m_loading = true;
    // The controls are children of the viewport and a row only points to them. Clearing m_rows
    // alone would leave them lying over the table.
    for (TRow &row : m_rows)
        delete row.Editor.data();
    m_rows.clear();
    setRowCount(0);
    m_item = nullptr;
    m_db = nullptr;
    m_modified = false;
    m_fieldsMoved = false;
    m_fieldsChanged = false;
    m_loading = wasLoading;
}

// Replaces all rows by one for each index below EnabledCount(). The rows keep pointers to the
// definitions in Fields, which must stay alive until the next Fill or ClearFields. Item may be
// null: the values are then empty and nothing can be edited.
void TCustomFieldGrid::Fill(TDB *DB, TBaseTask *Item, const TTaskFieldList &Fields)
{
    ClearFields();
    m_loading = true;
    m_db = DB;
    m_item = Item;
    const int count = Fields.EnabledCount();
    m_rows.resize(size_t(count));
    setRowCount(count);
    for (int i = 0; i < count; ++i)
        FillFieldRow(Fields.Get(i), i);
    m_loading = false;
    markCurrentName();
    FitFieldColumns();
    placeEditors();
}

// Builds one row anew; m_rows and the table must already have an entry at Row. FieldRowOf decides
// from the field's type, its values and the stored text which control the row gets and whether its
// cell can be typed in. A text row gets no control here, since showTextEditor makes one when the
// row is selected.
void TCustomFieldGrid::FillFieldRow(TTaskField *Field, int Row)
{
    const bool wasLoading = m_loading;
    m_loading = true;
    TRow &row = m_rows[size_t(Row)];
    delete row.Editor.data();
    row.Editor = nullptr;
    row.Field = Field;
    const QString stored = m_item ? m_item->GetFieldByIDHTML(Field->idField()) : QString();
    row.Shown = ToDos::FieldRowOf(Field->FieldType(), Field->Values(), stored);

    auto *name = new QTableWidgetItem(Field->Name());
    name->setFlags(nameFlags());
    setItem(Row, 0, name);
    auto *value = new QTableWidgetItem;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (row.Shown.EditInCell && writable())
        flags |= Qt::ItemIsEditable;
    value->setFlags(flags);
    setItem(Row, 1, value);
    // Needs the item set just above: without one setCellText would keep the text in the row but
    // show nothing.
    setCellText(Row, row.Shown.Text);
    makeEditor(Row);
    m_loading = wasLoading;
}

// Makes the control that matches Shown.Editor; RowValue and placeEditors rely on that match when
// they cast. The handlers look their row up at the time of the event instead of capturing its
// number, because moving or removing a field shifts the rows.
void TCustomFieldGrid::makeEditor(int Row)
{
    TRow &row = m_rows[size_t(Row)];
    const bool enabled = writable();
    switch (row.Shown.Editor) {
    case TFieldEditorKind::Combo: {
        auto *combo = new QComboBox(viewport());
        combo->setObjectName(QStringLiteral("FieldCombo"));
        combo->addItems(row.Field->Values());
        combo->setCurrentIndex(row.Shown.ComboIndex);
        combo->installEventFilter(this);
        // Unlike toggled of the check box below, activated is raised only by the user's choice and
        // not by setCurrentIndex, so the handler needs no m_loading test of its own.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            for (int i = 0; i < int(m_rows.size()); ++i)
                if (m_rows[size_t(i)].Editor == combo)
                    valueTaken(i);
        });
        row.Editor = combo;
        break;
    }
    case TFieldEditorKind::CheckBox: {
        auto *box = new QCheckBox(viewport());
        box->setObjectName(QStringLiteral("FieldCheckBox"));
        box->setChecked(row.Shown.Checked);
        connect(box, &QCheckBox::toggled, this, [this, box] {
            for (int i = 0; i < int(m_rows.size()); ++i)
                if (m_rows[size_t(i)].Editor == box && !m_loading)
                    valueTaken(i);
        });
        row.Editor = box;
        break;
    }
    case TFieldEditorKind::Date: {
        auto *frame = new TDateFieldFrame(viewport());
        frame->setObjectName(QStringLiteral("DateFieldFrame"));
        // A blank value starts the date control with 0 instead of passing an empty text through
        // the conversion.
        frame->Init(row.Field->idField(),
                    row.Shown.Text.trimmed().isEmpty() ? 0 : TextToContactDate(row.Shown.Text));
        // The handler is kept in the frame itself, so it holds a guarded pointer. Taking the value
        // can run code outside the grid, and the loop tests the guard again before each step in
        // case the frame has gone.
        QPointer<TDateFieldFrame> guard(frame);
        frame->OnDateChange = [this, guard] {
            for (int i = 0; guard && i < int(m_rows.size()); ++i)
                if (m_rows[size_t(i)].Editor == guard) {
                    // A date row's value is read back from its cell, so the text has to be there
                    // before valueTaken compares and stores it.
                    setCellText(i, ContactDateToText(guard->PickedDate()));
                    setCurrentCell(i, 1);
                    valueTaken(i);
                }
        };
        row.Editor = frame;
        break;
    }
    case TFieldEditorKind::CheckList: {
        auto *button = new QPushButton(QStringLiteral("..."), viewport());
        button->setObjectName(QStringLiteral("CheckListBtn"));
        // The button carries its field's id, and a click finds the row from that; if no row shows
        // the field any more, the click does nothing.
        button->setProperty("idField", row.Field->idField());
        connect(button, &QPushButton::clicked, this, [this, button] {
            const int at = RowOfField(button->property("idField").toInt());
            if (at >= 0)
                chooseCheckList(at);
        });
        row.Editor = button;
        break;
    }
    default:
        return;
    }
    row.Editor->setEnabled(enabled);
    // Stays hidden until placeEditors has given it a position over its cell.
    row.Editor->hide();
}

TTaskField *TCustomFieldGrid::RowField(int Row) const
{
    return Row >= 0 && Row < int(m_rows.size()) ? m_rows[size_t(Row)].Field : nullptr;
}

// Searches from the bottom up, so if two rows had the same id the lower one would be found. The
// result is -1 when no row shows the field.
int TCustomFieldGrid::RowOfField(qint32 idField) const
{
    for (int i = int(m_rows.size()) - 1; i >= 0; --i)
        if (m_rows[size_t(i)].Field && m_rows[size_t(i)].Field->idField() == idField)
            return i;
    return -1;
}

QWidget *TCustomFieldGrid::ValueEditor(int Row) const
{
    return Row >= 0 && Row < int(m_rows.size()) ? m_rows[size_t(Row)].Editor.data() : nullptr;
}

// Text and list rows answer from Shown.Text, because their cells show flattened text or nothing at
// all. The other kinds read the cell itself. Row must be a valid index.
QString TCustomFieldGrid::cellText(int Row) const
{
    const TRow &row = m_rows[size_t(Row)];
    if (row.Shown.Editor == TFieldEditorKind::Text || row.Shown.Editor == TFieldEditorKind::Combo)
        return row.Shown.Text;
    const QTableWidgetItem *value = item(Row, 1);
    return value ? value->text() : QString();
}

// Sets the shown value without treating it as an edit; a caller that acts for the user follows up
// with valueTaken. Shown.Text is set even when the table has no item for the cell yet.
void TCustomFieldGrid::setCellText(int Row, const QString &Text)
{
    TRow &row = m_rows[size_t(Row)];
    row.Shown.Text = Text;
    QTableWidgetItem *value = item(Row, 1);
    if (!value)
        return;
    const bool wasLoading = m_loading;
    m_loading = true;
    // A text field keeps its tag text beside the cell, which shows it plain on one line; a list
    // shows its value in its own control only.
    if (row.Shown.Editor == TFieldEditorKind::Text)
        value->setText(TagTextToPlainText(Text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    else
        value->setText(row.Shown.Editor == TFieldEditorKind::Combo ? QString() : Text);
    // Tested on the displayed text, the same text that the double click and the mouse pointer
    // test, so the link colour and the link's behaviour agree.
    const bool link = !ToDos::FieldValueLink(value->text()).isEmpty();
    value->setForeground(link ? palette().brush(QPalette::Link) : palette().brush(QPalette::Text));
    m_loading = wasLoading;
}

// Gives the row's present value from wherever its kind keeps it: the list or check box itself, a
// modified tag text editor, the row's text or the cell. An unmodified text editor is passed over,
// since its own rewriting of the tag text could look like a change. A list with nothing chosen
// gives an empty text.
QString TCustomFieldGrid::RowValue(int Row) const
{
    const TRow &row = m_rows[size_t(Row)];
    switch (row.Shown.Editor) {
    case TFieldEditorKind::Combo:
        return row.Editor ? static_cast<QComboBox *>(row.Editor.data())->currentText() : QString();
    case TFieldEditorKind::CheckBox:
        return ToDos::FieldStoreOf(ftCheckBox, QString(),
                                   row.Editor && static_cast<QCheckBox *>(row.Editor.data())->isChecked(),
                                   QString())
            .Value;
    case TFieldEditorKind::Text:
        if (auto *frame = dynamic_cast<TTagEditFrame *>(row.Editor.data()); frame && frame->Modified())
            return frame->SaveTagText();
        return row.Shown.Text;
    default:
        return cellText(Row);
    }
}

// The value the item holds now, in the same HTML form Fill read it in. Comparing RowValue with it
// tells a real change from a mere visit to the row.
QString TCustomFieldGrid::storedValue(int Row) const
{
    const TRow &row = m_rows[size_t(Row)];
    return m_item && row.Field ? m_item->GetFieldByIDHTML(row.Field->idField()) : QString();
}

// Writes one row's value into the item and tells whether it did. An equal value returns early, so
// leaving an untouched row neither stores the item nor raises valueChanged. In Editor mode only
// the item in memory changes, and storing it is left to the caller.
bool TCustomFieldGrid::StoreFieldRow(int Row)
{
    if (!m_item || m_loading || Row < 0 || Row >= int(m_rows.size()) || !m_rows[size_t(Row)].Field)
        return false;
    TRow &row = m_rows[size_t(Row)];
    const QString value = RowValue(Row);
    if (value == storedValue(Row))
        return false;
    if (!writable())
        return false;
    const qint32 id = row.Field->idField();
    // The third argument is the checked state. RowValue has already turned a check box into text,
    // so any text that is not empty counts as checked here.
    const ToDos::TFieldStore store =
        ToDos::FieldStoreOf(row.Field->FieldType(), value, !value.isEmpty(), value);
    if (store.Plain)
        m_item->SetFieldByID(id, store.Value);
    else
        m_item->SetFieldByIDHTML(id, store.Value);
    if (m_mode == TMode::Window && StoreItem)
        StoreItem(*m_item);
    emit valueChanged(id);
    return true;
}

// Writes all rows into the item, which in Editor mode is the step that makes the changes count.
// Text in a cell editor that is still open is not included; CommitEditors has to run first for
// that.
void TCustomFieldGrid::StoreFieldRows()
{
    for (int i = 0; i < int(m_rows.size()); ++i) {
        TRow &row = m_rows[size_t(i)];
        if (auto *frame = dynamic_cast<TTagEditFrame *>(row.Editor.data()); frame && frame->Modified())
            row.Shown.Text = frame->SaveTagText();
        StoreFieldRow(i);
    }
}

// Every handler that takes a value from the user ends here, after the row or its control already
// holds the new value. In Editor mode m_modified is raised on a difference from the item and is
// not lowered again when the user returns to the old value.
void TCustomFieldGrid::valueTaken(int Row)
{
    if (m_loading || !m_item)
        return;
    if (m_mode == TMode::Window) {
        StoreFieldRow(Row);
        return;
    }
    if (RowValue(Row) != storedValue(Row)) {
        m_modified = true;
        if (m_rows[size_t(Row)].Field)
            emit valueChanged(m_rows[size_t(Row)].Field->idField());
    }
}

void TCustomFieldGrid::cellEdited(int Row, int Column)
{
    if (Column != 1 || Row < 0 || Row >= int(m_rows.size()))
        return;
    const TRow &row = m_rows[size_t(Row)];
    // Typed or pasted control characters are replaced before the text is examined or kept.
    QString text = ReplaceControlChars(item(Row, 1)->text());
    if (row.Shown.Editor == TFieldEditorKind::Date) {
        const std::optional<QString> date = ToDos::NormalizedDateText(text);
        if (!date) {
            // Taken as no date, the stored one would be lost to a typing slip.
            setCellText(Row, row.Shown.Text);
            const QString message = LangText(gridTextNoDate).replace(QLatin1String("%s"), text.trimmed());
            // The message waits for the next pass of the event loop. Shown at once, its own loop
            // would run inside itemChanged, while the cell's editor is still being closed.
            QTimer::singleShot(0, this, [this, message] {
                if (RefuseValue)
                    RefuseValue(message);
            });
            return;
        }
        text = *date;
        // The date control keeps a date of its own, so it is brought in line with the typed text.
        if (auto *frame = qobject_cast<TDateFieldFrame *>(row.Editor.data()))
            frame->SetDateText(text);
    }
    setCellText(Row, text);
    valueTaken(Row);
}

// Swaps a row with its direct neighbour. With three rows, Row 0 and Delta 1 swap rows 0 and 1 and
// make row 1 current; Row 0 and Delta -1 give -1 as the other row and change nothing. Only the
// order in the grid changes here: m_fieldsMoved records it and FieldOrder reports it.
bool TCustomFieldGrid::MoveFieldRow(int Row, int Delta)
{
    const int other = Row + Delta;
    if (Row < 0 || Row >= int(m_rows.size()) || other < 0 || other >= int(m_rows.size()) ||
        (Delta != 1 && Delta != -1))
        return false;
    CommitEditors();
    const bool wasLoading = m_loading;
    m_loading = true;
    std::swap(m_rows[size_t(Row)], m_rows[size_t(other)]);
    for (int column = 0; column < 2; ++column) {
        // Both items are taken out before either is put back. setItem deletes an item it replaces
        // and does not accept one that still belongs to a table.
        QTableWidgetItem *first = takeItem(Row, column);
        QTableWidgetItem *second = takeItem(other, column);
        setItem(Row, column, second);
        setItem(other, column, first);
    }
    m_fieldsMoved = true;
    m_loading = wasLoading;
    // Runs after the flag is restored, so currentChanged handles the move. If the other row was
    // current already, no change is raised, which is why names and controls are renewed explicitly
    // below.
    setCurrentCell(other, currentColumn() < 0 ? 1 : currentColumn());
    markCurrentName();
    placeEditors();
    return true;
}

// Deletes the field's definition through its list and then drops the row. Returns false and leaves
// the row when the list still holds the field enabled afterwards.
bool TCustomFieldGrid::RemoveFieldRow(int Row)
{
    if (Row < 0 || Row >= int(m_rows.size()) || !m_rows[size_t(Row)].Field)
        return false;
    TBaseFieldList *list = m_rows[size_t(Row)].Field->List();
    // Copied now because the definition must not be read after DeleteField.
    const qint32 id = m_rows[size_t(Row)].Field->idField();
    list->DeleteField(id, false, false);
    const TBaseField *kept = list->FindField(id);
    if (kept && kept->Enabled() > 0)
        return false;
    // The definition may be freed now: the row goes without looking at it again.
    const bool wasLoading = m_loading;
    // Between erase and removeRow the two row lists differ in length. The flag keeps
    // currentChanged from storing or showing a row by a number that no longer fits.
    m_loading = true;
    delete m_rows[size_t(Row)].Editor.data();
    m_rows.erase(m_rows.begin() + Row);
    removeRow(Row);
    m_fieldsChanged = true;
    m_loading = wasLoading;
    // An empty grid hides itself; AddFieldRow shows it again.
    if (rowCount() == 0) {
        hide();
        return true;
    }
    // The row that moved up becomes current, or the new last one: removing row 2 of three leaves
    // two rows and selects row 1.
    setCurrentCell(qMin(Row, rowCount() - 1), 1);
    markCurrentName();
    FitFieldColumns();
    return true;
}

// Appends a row for Field and returns its number. A field that is already shown is only selected,
// so no field gets a second row and m_fieldsChanged stays as it was.
int TCustomFieldGrid::AddFieldRow(TTaskField *Field)
{
    if (const int shown = RowOfField(Field->idField()); shown >= 0) {
        setCurrentCell(shown, 1);
        return shown;
    }
    CommitEditors();
    const int row = int(m_rows.size());
    const bool wasLoading = m_loading;
    m_loading = true;
    m_rows.emplace_back();
    setRowCount(row + 1);
    FillFieldRow(Field, row);
    m_fieldsChanged = true;
    m_loading = wasLoading;
    show();
    setCurrentCell(row, 1);
    markCurrentName();
    FitFieldColumns();
    return row;
}

// Makes Panel the strip of buttons shown on the current row; null takes it away. As a child of the
// viewport the panel shares the cells' coordinates and is deleted with the grid. A previous panel
// is only hidden and stays a child.
void TCustomFieldGrid::SetRowButtons(QWidget *Panel)
{
    if (m_rowButtons && m_rowButtons != Panel)
        m_rowButtons->hide();
    m_rowButtons = Panel;
    if (Panel) {
        Panel->setParent(viewport());
        Panel->hide();
    }
    placeEditors();
}

// The delegate asks for this at each painting of a cell. A row without a field, the focused
// current cell and a cell with text give an empty prompt, and then nothing is drawn.
QString TCustomFieldGrid::PlaceholderText(int Row, int Column) const
{
    if (Row < 0 || Row >= int(m_rows.size()) || !m_rows[size_t(Row)].Field)
        return {};
    // The cell being typed in shows what is typed, not the prompt.
    if (hasFocus() && Row == currentRow() && Column == currentColumn())
        return {};
    const QTableWidgetItem *cell = item(Row, Column);
    if (cell && !cell->text().isEmpty())
        return {};
    if (Column == 0)
        return LangText(1987);
    // Lists, check boxes and check lists show their values in their own controls.
    const TFieldEditorKind kind = m_rows[size_t(Row)].Shown.Editor;
    // setCellText leaves a list's cell empty even when a value is chosen, so without this test the
    // prompt would be painted under the list.
    if (m_mode != TMode::Editor || kind == TFieldEditorKind::Combo || kind == TFieldEditorKind::CheckBox ||
        kind == TFieldEditorKind::CheckList)
        return {};
    return LangText(1988);
}

QList<qint32> TCustomFieldGrid::FieldOrder() const
{
    QList<qint32> order;
    for (const TRow &row : m_rows)
        if (row.Field)
            order << row.Field->idField();
    return order;
}

bool TCustomFieldGrid::writable() const
{
    // The editor's read-only box decides there; the item's own state may still change on its OK.
    return m_item && !m_readOnly && (m_mode == TMode::Editor || !m_item->ReadOnly());
}

Qt::ItemFlags TCustomFieldGrid::nameFlags() const
{
    // Names are typed over in place while a writable item shows.
    const bool editable = writable();
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

// Takes a name typed in the first column. Surrounding blanks are cut, and an empty or unchanged
// name puts the old one back. Window mode stores the definition at once, while Editor mode raises
// m_fieldsChanged for the caller.
void TCustomFieldGrid::nameEdited(int Row)
{
    if (Row < 0 || Row >= int(m_rows.size()) || !m_rows[size_t(Row)].Field)
        return;
    TTaskField *field = m_rows[size_t(Row)].Field;
    const QString name = ReplaceControlChars(item(Row, 0)->text()).trimmed();
    if (name.isEmpty() || name == field->Name()) {
        const bool wasLoading = m_loading;
        m_loading = true;
        item(Row, 0)->setText(field->Name());
        m_loading = wasLoading;
        return;
    }
    field->SetName(name);
    // SetName reports nothing here, so a refusal is recognised by reading the name back.
    if (field->Name() != name) {
        // Refused: the user may not change field definitions.
        const bool wasLoading = m_loading;
        m_loading = true;
        item(Row, 0)->setText(field->Name());
        m_loading = wasLoading;
        return;
    }
    if (m_mode == TMode::Window)
        field->Store(false);
    else
        m_fieldsChanged = true;
    FitFieldColumns();
    emit fieldRenamed(field->idField());
}

// Flips a check box or a yes/no value after a click or the space bar. Both callers pass any row
// they meet, so rows that do not toggle and items that cannot be written are turned away here.
void TCustomFieldGrid::toggleRow(int Row)
{
    if (Row < 0 || Row >= int(m_rows.size()) || !m_rows[size_t(Row)].Shown.Toggles || !writable())
        return;
    TRow &row = m_rows[size_t(Row)];
    if (row.Shown.Editor == TFieldEditorKind::CheckBox) {
        if (auto *box = qobject_cast<QCheckBox *>(row.Editor.data()))
            box->toggle(); // its notice takes the value
        return;
    }
    setCellText(Row, ToDos::ToggledYesNo(row.Field->Values(), cellText(Row)));
    valueTaken(Row);
}

void TCustomFieldGrid::chooseCheckList(int Row)
{
    if (!writable() || !ChooseCheckListValues)
        return;
    // Selecting the row first lets currentChanged finish the row that was left, which Window mode
    // stores before the dialog opens.
    setCurrentCell(Row, 1);
    setFocus();
    const TTaskField *field = m_rows[size_t(Row)].Field;
    // Goes in as the present choice and comes back as the new one. It is used only when the dialog
    // is confirmed, so cancelling leaves the row alone.
    QString chosen = cellText(Row);
    if (!ChooseCheckListValues(field->Name(), field->Values(), chosen))
        return;
    setCellText(Row, chosen);
    valueTaken(Row);
}

// Applies the new state to the rows already there; rows built later ask writable() themselves. In
// Window mode a read-only item stays closed even when Value is false, because writable() has the
// last word.
void TCustomFieldGrid::SetReadOnly(bool Value)
{
    m_readOnly = Value;
    const bool enabled = writable();
    const bool wasLoading = m_loading;
    m_loading = true;
    for (int i = 0; i < int(m_rows.size()); ++i) {
        TRow &row = m_rows[size_t(i)];
        if (auto *frame = dynamic_cast<TTagEditFrame *>(row.Editor.data())) {
            if (frame->RichViewEdit)
                frame->RichViewEdit->setReadOnly(!enabled);
        } else if (row.Editor) {
            row.Editor->setEnabled(enabled);
        }
        if (QTableWidgetItem *name = item(i, 0))
            name->setFlags(nameFlags());
        if (QTableWidgetItem *value = item(i, 1)) {
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (row.Shown.EditInCell && enabled)
                flags |= Qt::ItemIsEditable;
            value->setFlags(flags);
        }
    }
    m_loading = wasLoading;
}

// Gives a text row its tag text editor, made on first need from the row's text and used again
// while it exists. Other kinds return at once. placeEditors then shows it, provided the row is the
// current one.
void TCustomFieldGrid::showTextEditor(int Row)
{
    TRow &row = m_rows[size_t(Row)];
    if (row.Shown.Editor != TFieldEditorKind::Text)
        return;
    auto *frame = dynamic_cast<TTagEditFrame *>(row.Editor.data());
    if (!frame) {
        frame = new TTagEditFrame(viewport());
        frame->setObjectName(QStringLiteral("FieldEditor"));
        frame->hide();
        frame->LoadTagText(row.Shown.Text);
        frame->OnEditorKeyDown = [this, frame](QWidget *, int &Key, Qt::KeyboardModifiers Shift) {
            // Looked up at each key press, since the row may have moved since the editor was made.
            const int at = [&] {
                for (int i = 0; i < int(m_rows.size()); ++i)
                    if (m_rows[size_t(i)].Editor == frame)
                        return i;
                return -1;
            }();
            if (at < 0)
                return;
            const int next = ToDos::FieldRowAfterKey(at, rowCount(), Key, Shift & Qt::ShiftModifier);
            if (next < 0)
                return;
            // Key is a reference, and 0 tells the editor that the key is used up. It is cleared
            // before the move because the move releases this very editor.
            Key = 0;
            moveFromTextEditor(next, 0, {});
        };
        if (frame->RichViewEdit) {
            frame->RichViewEdit->installEventFilter(this);
            frame->RichViewEdit->setFrameShape(QFrame::NoFrame);
        }
        row.Editor = frame;
    } else if (frame->parentWidget() != viewport()) {
        frame->setParent(viewport());
    }
    if (frame->RichViewEdit)
        frame->RichViewEdit->setReadOnly(!writable());
    placeEditors();
}

// Moves from one row's text editor to another row; only Row is used. setCurrentCell makes the new
// row's editor through currentChanged, so the editor is looked up afterwards. If the row has none,
// the grid keeps the focus. Column 1 is needed because Editor mode opens text editors for that
// column only.
void TCustomFieldGrid::moveFromTextEditor(int Row, int, Qt::KeyboardModifiers)
{
    if (Row == currentRow()) {
        // At either end the keys keep the focus where it is.
        return;
    }
    // The grid takes the focus before the editor hides: a hidden focused child would pass the
    // focus on as a Tab, which moves the grid one row further.
    setFocus();
    setCurrentCell(Row, 1);
    auto *frame = dynamic_cast<TTagEditFrame *>(ValueEditor(Row));
    if (frame && frame->RichViewEdit) {
        frame->RichViewEdit->setFocus();
        frame->RichViewEdit->selectAll();
    } else {
        setFocus();
    }
}

// Removes the text editors of all rows but KeepRow; -1 removes them all. Modified text is first
// copied into the row, but it is not stored here.
void TCustomFieldGrid::releaseTextEditors(int KeepRow)
{
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (i == KeepRow)
            continue;
        auto *frame = dynamic_cast<TTagEditFrame *>(m_rows[size_t(i)].Editor.data());
        if (!frame)
            continue;
        if (frame->Modified())
            setCellText(i, frame->SaveTagText());
        if (frame->isAncestorOf(QApplication::focusWidget()))
            setFocus();
        // A later selection makes it again from the cell.
        m_rows[size_t(i)].Editor = nullptr;
        frame->hide();
        // The call can come from the editor's own key handler, so the editor must live until that
        // handler has returned.
        frame->deleteLater();
    }
}

// Each change of the current cell passes here. Window mode stores the row that was left, then the
// new row gets its text editor and the other rows lose theirs. In Editor mode the name column
// opens no text editor, so the name can be typed over. During loading nothing happens, as m_rows
// and the table may not match.
void TCustomFieldGrid::currentChanged(const QModelIndex &Current, const QModelIndex &Previous)
{
    QTableWidget::currentChanged(Current, Previous);
    if (m_loading)
        return;
    markCurrentName();
    if (Previous.isValid() && Previous.row() != Current.row() && m_mode == TMode::Window)
        StoreFieldRow(Previous.row());
    if (!Current.isValid() || Current.row() >= int(m_rows.size()))
        return;
    const int row = Current.row();
    if (m_rows[size_t(row)].Shown.Editor == TFieldEditorKind::Text &&
        (m_mode == TMode::Window || Current.column() == 1)) {
        showTextEditor(row);
        releaseTextEditors(row);
        auto *frame = dynamic_cast<TTagEditFrame *>(ValueEditor(row));
        // The focus goes into the editor only if the grid itself had it, so a selection made by
        // code does not pull the focus out of another control.
        if (frame && frame->RichViewEdit && hasFocus()) {
            frame->RichViewEdit->setFocus();
            frame->RichViewEdit->selectAll();
        }
    } else {
        releaseTextEditors(-1);
    }
    placeEditors();
}

void TCustomFieldGrid::markCurrentName()
{
    const bool wasLoading = m_loading;
    m_loading = true;
    const int current = currentRow();
    for (int i = 0; i < rowCount(); ++i) {
        QTableWidgetItem *name = item(i, 0);
        if (!name)
            continue;
        // Window: the current row's name on the highlight; editor: framed by the view's focus.
        const bool marked = i == current && m_mode == TMode::Window;
        // An empty brush gives the cell its normal background back, which clears the mark from the
        // row that was current before.
        name->setBackground(marked ? palette().brush(QPalette::Highlight) : QBrush());
        name->setForeground(marked         ? palette().brush(QPalette::HighlightedText)
                            : i == current ? palette().brush(QPalette::Text)
                                           : palette().brush(QPalette::PlaceholderText));
    }
    m_loading = wasLoading;
}

// Puts every control over its value cell and shows or hides it. The positions come from
// visualRect, whose coordinates are those of the viewport, the controls' parent. It has to run
// after each change of column widths, scroll position, row order, current row or row buttons,
// since the table does not lay these controls out itself.
void TCustomFieldGrid::placeEditors()
{
    const int h = verticalHeader()->defaultSectionSize();
    const QRect area = viewport()->rect();
    const int current = currentRow();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        QWidget *editor = m_rows[size_t(i)].Editor.data();
        if (!editor)
            continue;
        const QRect cell = visualRect(model()->index(i, 1));
        const bool inView = !cell.isEmpty() && area.intersects(cell);
        QRect place;
        switch (m_rows[size_t(i)].Shown.Editor) {
        case TFieldEditorKind::CheckBox: {
            // In a row 30 high with a box that wants 20, side is 20 and the box starts 5 below the
            // cell's top; a taller box is cut to 26.
            const int side = qMin(h - 4, editor->sizeHint().height());
            place = QRect(cell.left() + 13, cell.top() + (h - side) / 2,
                          qMax(side, editor->sizeHint().width()), side);
            break;
        }
        case TFieldEditorKind::Combo: {
            auto *combo = static_cast<QComboBox *>(editor);
            int widest = 0;
            for (int k = 0; k < combo->count(); ++k)
                widest = qMax(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(k)));
            const int height = qMin(h - 2, combo->sizeHint().height());
            // The list is as wide as its longest entry plus 36, but ends inside the cell: with a
            // longest entry of 80 it gets 116 in a cell of 300, and 90 in a cell of 100.
            place = QRect(cell.left() + 9, cell.top() + (h - height) / 2,
                          qMin(widest + 36, cell.width() - 10), height);
            break;
        }
        case TFieldEditorKind::Date: {
            // At the cell's right end, left of the current row's row buttons in the editor.
            const int buttons = m_rowButtons && i == current ? m_rowButtons->sizeHint().width() : 0;
            const int height = qMin(h - 4, editor->height());
            place = QRect(cell.right() - editor->width() - 2 - buttons, cell.top() + (h - height) / 2,
                          editor->width(), height);
            break;
        }
        case TFieldEditorKind::CheckList: {
            // Stays inside the cell on narrow grids.
            if (m_mode == TMode::Editor) {
                // Left of the row buttons, which the current row shows at the cell's end.
                const int buttons = m_rowButtons ? m_rowButtons->sizeHint().width() : 0;
                place = QRect(cell.right() - h - buttons, cell.top() + 2, h - 4, h - 4);
                break;
            }
            // With h 30, a cell ending at 500 puts the button at 468, while one ending at 900
            // keeps it at 600.
            const int left = qMin(600, cell.right() - h - 2);
            place = QRect(left, cell.top() + 1, h - 2, h - 2);
            break;
        }
        case TFieldEditorKind::Text: {
            // The current row's row buttons keep their room at the cell's right end.
            const int buttons = m_rowButtons && i == current ? m_rowButtons->sizeHint().width() : 0;
            place = QRect(cell.left() + 9, cell.top() + 2, cell.width() - 10 - buttons, h - 5);
            break;
        }
        default:
            continue;
        }
        editor->setGeometry(place);
        const bool isText = m_rows[size_t(i)].Shown.Editor == TFieldEditorKind::Text;
        // A text editor shows on the current row only, the other controls on every row in view.
        const bool visible = inView && (!isText || i == current);
        // The focus is fetched before the control is hidden, or Qt would pass it on to some other
        // widget.
        if (!visible && editor->isAncestorOf(QApplication::focusWidget()))
            setFocus();
        editor->setVisible(visible);
    }
    if (m_rowButtons) {
        const QRect cell = current >= 0 ? visualRect(model()->index(current, 1)) : QRect();
        const bool visible = !cell.isEmpty() && area.intersects(cell) && RowField(current);
        if (visible) {
            const int width = m_rowButtons->sizeHint().width();
            m_rowButtons->setGeometry(cell.right() - width - 1, cell.top(), width, cell.height());
            // The panel shares the viewport with the value controls and must lie above them.
            m_rowButtons->raise();
        }
        m_rowButtons->setVisible(visible);
    }
}

// Fits the name column to the longest field name and gives the value column the rest, at least 40.
// In a viewport 400 wide with a longest name of 100, the columns get 140 and 259, one pixel less
// than the full width.
void TCustomFieldGrid::FitFieldColumns()
{
    int widest = 6;
    for (const TRow &row : m_rows)
        if (row.Field)
            widest = qMax(widest, fontMetrics().horizontalAdvance(row.Field->Name()));
    setColumnWidth(0, widest + 40);
    setColumnWidth(1, qMax(40, viewport()->width() - widest - 41));
    placeEditors();
}

// Handles space, Enter, Tab and Escape before the table sees them. While a cell is being edited,
// the space bar belongs to the text and does not toggle.
void TCustomFieldGrid::keyPressEvent(QKeyEvent *Event)
{
    const int row = currentRow();
    const bool onField = row >= 0 && row < int(m_rows.size()) && m_rows[size_t(row)].Field;
    if (onField && Event->key() == Qt::Key_Space && m_rows[size_t(row)].Shown.Toggles &&
        state() != QAbstractItemView::EditingState) {
        toggleRow(row);
        Event->accept();
        return;
    }
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter ||
        (m_mode == TMode::Editor && Event->key() == Qt::Key_Tab)) {
        const int column = currentColumn() < 0 ? 1 : currentColumn();
        if (state() == QAbstractItemView::EditingState) {
            // The cell editor's Enter reaches the grid before its text is taken; move after that.
            if (row >= 0 && row < rowCount() - 1)
                QMetaObject::invokeMethod(
                    this, [this, row, column] { setCurrentCell(row + 1, column); }, Qt::QueuedConnection);
        } else if (row >= 0 && row < rowCount() - 1)
            setCurrentCell(row + 1, column);
        else if (m_mode == TMode::Window && onField)
            StoreFieldRow(row);
        // Accepted even on the last row, so the key does not travel on to the parent window.
        Event->accept();
        return;
    }
    if (m_mode == TMode::Window && Event->key() == Qt::Key_Escape && onField) {
        // Escape derives the text from the item's value again, by the same conversion as when the
        // row was filled. Nothing new has to be stored, so valueTaken is not called.
        setCellText(row, ToDos::FieldRowOf(m_rows[size_t(row)].Field->FieldType(),
                                           m_rows[size_t(row)].Field->Values(), storedValue(row))
                             .Text);
        Event->accept();
        return;
    }
    QTableWidget::keyPressEvent(Event);
}

// A left click anywhere in a value cell toggles the row if its kind allows it. A click on the
// check box itself goes to that control and does not arrive here, so the value is not flipped
// twice.
void TCustomFieldGrid::mouseReleaseEvent(QMouseEvent *Event)
{
    QTableWidget::mouseReleaseEvent(Event);
    const QModelIndex at = indexAt(Event->position().toPoint());
    if (at.isValid() && at.column() == 1 && Event->button() == Qt::LeftButton)
        toggleRow(at.row());
}

// A double click opens a link in the value column. On a name in Window mode it copies the row's
// value as plain text and does not start editing the name. In the other cases the table's own
// handling may open the cell editor.
void TCustomFieldGrid::mouseDoubleClickEvent(QMouseEvent *Event)
{
    const QModelIndex at = indexAt(Event->position().toPoint());
    if (at.isValid() && at.row() < int(m_rows.size())) {
        if (at.column() == 1) {
            const QTableWidgetItem *value = item(at.row(), 1);
            const QString link = ToDos::FieldValueLink(value ? value->text() : QString());
            if (!link.isEmpty() && OpenLink) {
                OpenLink(link);
                Event->accept();
                return;
            }
        } else if (m_mode == TMode::Window) {
            QApplication::clipboard()->setText(TagTextToPlainText(RowValue(at.row())));
            Event->accept();
            return;
        }
    }
    QTableWidget::mouseDoubleClickEvent(Event);
}

void TCustomFieldGrid::mouseMoveEvent(QMouseEvent *Event)
{
    QTableWidget::mouseMoveEvent(Event);
    const QModelIndex at = indexAt(Event->position().toPoint());
    const QTableWidgetItem *value = at.isValid() && at.column() == 1 ? item(at.row(), 1) : nullptr;
    const QString link = ToDos::FieldValueLink(value ? value->text() : QString());
    if (link.isEmpty())
        viewport()->unsetCursor();
    else
        viewport()->setCursor(Qt::PointingHandCursor);
    if (!ShowHint)
        return;
    const bool hints = !link.isEmpty() && !(m_mode == TMode::Window && Settings::Options.DisableTooltips);
    // Places the hint below the pointer by the height of the font. QFontInfo gives the pixel size
    // actually used, where QFont::pixelSize() is -1 for a font set in points.
    const QPoint point =
        viewport()->mapToGlobal(Event->position().toPoint()) + QPoint(8, QFontInfo(font()).pixelSize() + 8);
    // Called on every move; an empty text means that there is nothing to show at this place.
    ShowHint(point, hints ? link + QStringLiteral("\n\n") + LangText(416) : QString());
}

void TCustomFieldGrid::resizeEvent(QResizeEvent *Event)
{
    QTableWidget::resizeEvent(Event);
    FitFieldColumns();
}

void TCustomFieldGrid::scrollContentsBy(int DX, int DY)
{
    QTableWidget::scrollContentsBy(DX, DY);
    // Scrolling brings rows into view or out of it, so the visibility of the controls has to be
    // worked out again along with their positions.
    placeEditors();
}

void TCustomFieldGrid::showEvent(QShowEvent *Event)
{
    QTableWidget::showEvent(Event);
    // Widths worked out while the grid was hidden may rest on a viewport that had not been laid
    // out yet, so they are computed again.
    FitFieldColumns();
}

// Watches the lists and the rich text views inside the text editors. Returning true consumes the
// event; all others go on to the table's own filter.
bool TCustomFieldGrid::eventFilter(QObject *Watched, QEvent *Event)
{
    if (auto *combo = qobject_cast<QComboBox *>(Watched)) {
        if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Delete) {
            // Clearing the choice in code does not raise activated, so the value, now empty, is
            // taken by hand below.
            combo->setCurrentIndex(-1);
            for (int i = 0; i < int(m_rows.size()); ++i)
                if (m_rows[size_t(i)].Editor == combo)
                    valueTaken(i);
            return true;
        }
        return QTableWidget::eventFilter(Watched, Event);
    }
    for (int i = 0; i < int(m_rows.size()); ++i) {
        auto *frame = dynamic_cast<TTagEditFrame *>(m_rows[size_t(i)].Editor.data());
        if (!frame || frame->RichViewEdit != Watched)
            continue;
        switch (Event->type()) {
        case QEvent::FocusIn:
            if (currentRow() != i) {
                // A click into an editor makes its row current, so that the name mark and the row
                // buttons follow the focus.
                setCurrentCell(i, 1);
            }
            viewport()->update();
            break;
        case QEvent::FocusOut:
            // The modified flag alone is not enough: text that still equals the row's is not taken
            // a second time.
            if (frame->Modified() && frame->SaveTagText() != m_rows[size_t(i)].Shown.Text) {
                setCellText(i, frame->SaveTagText());
                valueTaken(i);
            }
            break;
        case QEvent::Wheel: {
            const int delta = static_cast<QWheelEvent *>(Event)->angleDelta().y();
            // Each wheel event moves one row, whatever its size: a delta of -120 goes from row 2
            // to row 3. At either end nothing moves, but the event is still consumed, so the
            // editor does not scroll.
            const int next = delta < 0 ? i + 1 : i - 1;
            if (next >= 0 && next < rowCount())
                moveFromTextEditor(next, 0, {});
            return true;
        }
        default:
            break;
        }
        break;
    }
    return QTableWidget::eventFilter(Watched, Event);
}
