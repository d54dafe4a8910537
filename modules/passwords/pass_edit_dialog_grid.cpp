// The password entry editor's grid: one row per field (name, value) and the groups row, the tag
// editors of the title and user-name rows as cell widgets, the drawing of masked values and links,
// the controls that sit on rows, copying a value from the name column, and the Tab walk.

#include "modules/passwords/pass_edit_dialog.h"

#include "modules/passwords/pass_link_hint.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/link_opening.h"
#include "items/core/item_url.h"
#include "items/modules/pass_entries.h"
#include "ui/common/main_window_services.h"
#include "ui/common/popup_hints.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

namespace {

// The value cell: its accessible text is what the grid draws, so a masked value never reaches the
// accessibility bus in clear (the edit itself holds the value for the editor).
class PegValueItem : public QTableWidgetItem
{
public:
    // The item keeps a reference to the dialog, so it must not outlive it. The table that receives
    // the item through setItem() owns and deletes it.
    PegValueItem(const TPassEditDialog &Dialog, const QString &Value)
        : QTableWidgetItem(Value), m_dialog(Dialog)
    {
    }
    // Accessible text is the one role that changes here. Display and edit roles still return the
    // clear value, which text(), RowValue() and the cell editor depend on.
    QVariant data(int Role) const override
    {
        // tableWidget() is null until the item sits in a table, and row() has no meaning before
        // that, so a loose item falls through to the base class.
        if (Role == Qt::AccessibleTextRole && tableWidget())
            return m_dialog.CellDisplayText(row());
        return QTableWidgetItem::data(Role);
    }

private:
    const TPassEditDialog &m_dialog;
};

// The name cell keeps its field definition under this role, as a pointer stored in a quintptr.
// AddFieldMIClick() writes the same role as the literal Qt::UserRole + 1, so the two must change
// together.
constexpr int pegDefinitionRole = Qt::UserRole + 1;

// Draws the cells without calling the base paint(), so selection, focus and links look exactly as
// set here. It also prepares the line edit that opens over a cell.
class TPassEditCellDelegate : public QStyledItemDelegate
{
public:
    // The grid is the delegate's parent and deletes it, so PersonalSG must already exist when this
    // runs.
    TPassEditCellDelegate(TPassEditDialog *Dialog) : QStyledItemDelegate(Dialog->PersonalSG), m_dialog(Dialog)
    {
    }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const int row = Index.row();
        const bool current = row == m_dialog->PersonalSG->currentRow();
        const QPalette &colours = Option.palette;
        // The view uses one painter for many cells; without save() and the restore() at the end,
        // this cell's pen and font would leak into the next one.
        Painter->save();
        Painter->fillRect(Option.rect, colours.color(QPalette::Base));
        // The current row is marked by a frame around its name cell. drawRect() reaches one pixel
        // past the width and height it is given, hence the -1 on the right and bottom.
        if (Index.column() == 0 && current) {
            Painter->setPen(colours.color(QPalette::Highlight));
            Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
        }
        // This text is used as it stands for the name column only. For the value column it is
        // replaced below by CellDisplayText(), so that masking applies to what is drawn.
        QString text = Index.data(Qt::DisplayRole).toString();
        QColor pen = colours.color(QPalette::Text);
        QFont font = Option.font;
        if (Index.column() == 0) {
            if (!current)
                pen = colours.color(QPalette::Disabled, QPalette::Text);
        } else {
            text = m_dialog->CellDisplayText(row);
            if (!m_dialog->LinkAtCell(row, 1).isEmpty()) {
                pen = colours.color(QPalette::Link);
                font.setUnderline(true);
            }
        }
        // The insets work together with PlaceRowControls(). On the password row 52 covers two
        // buttons of 24 and their right offset of 2, with 2 to spare; on the groups row 26 covers
        // one button and its offset. At 100% scaling a password cell 300 wide leaves 300 - 12 - 4
        // - 52 = 232 for text.
        QRect textRect =
            Option.rect.adjusted(ScaleToDPI(Index.column() == 0 ? 18 : 12), 0, -ScaleToDPI(4), 0);
        // Room for the buttons that sit at the row's right end.
        if (Index.column() == 1 && (row == m_dialog->Rows().PasswordRow || row == m_dialog->Rows().GroupsRow))
            textRect.setRight(textRect.right() - ScaleToDPI(row == m_dialog->Rows().GroupsRow ? 26 : 52));
        Painter->setFont(font);
        Painter->setPen(pen);
        Painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
        Painter->restore();
    }

    // Qt's default editor for a string is a QLineEdit, and the cast leaves any other kind of
    // editor untouched. The echo mode is chosen once, when the editor opens; MaskBtnClick()
    // changes it for an editor that is already open.
    QWidget *createEditor(QWidget *Parent, const QStyleOptionViewItem &Option,
                          const QModelIndex &Index) const override
    {
        QWidget *made = QStyledItemDelegate::createEditor(Parent, Option, Index);
        if (auto *edit = qobject_cast<QLineEdit *>(made)) {
            TPassEntryField *def = m_dialog->RowDefinition(Index.row());
            // The name column is never hidden, even for a masked field, and a row without a
            // definition counts as unmasked.
            const bool hidden =
                Index.column() == 1 && def && def->Masked() && !Settings::Passwords.ShowPassword;
            edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
            // Two less than the 18 and 12 that paint() uses, because a line edit adds a small
            // margin of its own; the text then hardly shifts when editing starts.
            edit->setTextMargins(ScaleToDPI(Index.column() == 0 ? 16 : 10), 0, 0, 0);
            // A screen reader announces the field's name from column 0 for an editor of either
            // column.
            edit->setAccessibleName(m_dialog->PersonalSG->item(Index.row(), 0)->text());
        }
        return made;
    }

private:
    TPassEditDialog *m_dialog;
};

// The size is fixed at creation because PlaceRowControls() computes positions from width() and
// height(), and paint() reserves room for these 24-wide buttons.
QToolButton *pegButton(QWidget *Parent, const char *Name, const QString &Text)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setText(Text);
    button->setAutoRaise(true);
    button->setFixedSize(ScaleToDPI(24), ScaleToDPI(22));
    return button;
}

} // namespace

// Builds the empty grid, its signal connections and the controls that float over it; fillGrid()
// adds the rows later. Parent holds both the grid and the floating controls, and
// PlaceRowControls() depends on that when it maps positions.
void TPassEditDialog::createGrid(QWidget *Parent)
{
    PersonalSG = new QTableWidget(0, 2, Parent);
    PersonalSG->setObjectName(QStringLiteral("PersonalSG"));
    PersonalSG->setAccessibleName(LangText(6811));
    PersonalSG->horizontalHeader()->hide();
    PersonalSG->verticalHeader()->hide();
    PersonalSG->setShowGrid(false);
    PersonalSG->setSelectionMode(QAbstractItemView::SingleSelection);
    PersonalSG->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    PersonalSG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab is left to TabWalk(); the table's own handling would step from cell to cell.
    PersonalSG->setTabKeyNavigation(false);
    // One line of text plus 18 scaled pixels: with a font 16 high at 100% scaling a row is 6 + 16
    // + 12 = 34.
    PersonalSG->verticalHeader()->setDefaultSectionSize(ScaleToDPI(6) + QFontMetrics(font()).height() +
                                                        ScaleToDPI(12));
    PersonalSG->setItemDelegate(new TPassEditCellDelegate(this));
    connect(PersonalSG, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) { FieldsSelectCell(Row, Column); });
    // itemChanged fires for changes of flags as well as of text. Code that fills or adjusts cells
    // itself therefore holds a QSignalBlocker, or its writes would be taken for the user's edits.
    connect(PersonalSG, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *Item) { FieldsSetEditText(Item->row(), Item->column()); });
    connect(PersonalSG, &QTableWidget::cellDoubleClicked, this,
            [this](int Row, int Column) { FieldsDblClick(Row, Column); });
    // Over a link the pointer is a hand and a hint tells where it leads; Ctrl+click opens it.
    PersonalSG->setMouseTracking(true);

    // The controls on rows float over the grid as its siblings: inside the grid a click on one
    // would give the grid the focus and close an open cell editor first.
    QWidget *viewport = Parent;
    IconPnl = new QWidget(viewport);
    IconPnl->setObjectName(QStringLiteral("IconPnl"));
    auto *iconRow = new QHBoxLayout(IconPnl);
    iconRow->setContentsMargins(0, 0, 0, 0);
    iconRow->setSpacing(ScaleToDPI(2));
    // A plain widget whose painting is handed to the dialog's IconPBPaint(). It adds no signals or
    // slots, so a local struct is enough.
    struct TIconBox : QWidget
    {
        TPassEditDialog *Dialog;
        TIconBox(QWidget *Parent, TPassEditDialog *D) : QWidget(Parent), Dialog(D) {}
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            Dialog->IconPBPaint(painter);
        }
    };
    IconPB = new TIconBox(IconPnl, this);
    IconPB->setObjectName(QStringLiteral("IconPB"));
    IconPB->setFixedSize(ScaleToDPI(20), ScaleToDPI(20));
    iconRow->addWidget(IconPB);
    PickIconBtn = pegButton(IconPnl, "PickIconBtn", QStringLiteral("…"));
    iconRow->addWidget(PickIconBtn);
    connect(PickIconBtn, &QToolButton::clicked, this, [this] { PickIconBtnClick(); });

    PassGenBtn = pegButton(viewport, "PassGenBtn", QStringLiteral("⚙"));
    connect(PassGenBtn, &QToolButton::clicked, this, [this] { PassGenBtnClick(); });
    MaskBtn = pegButton(viewport, "MaskBtn", QStringLiteral("👁"));
    MaskBtn->setCheckable(true);
    // The button starts in step with the setting. MaskBtnClick() flips the setting and then sets
    // the button from it, so the setting decides the state.
    MaskBtn->setChecked(Settings::Passwords.ShowPassword);
    connect(MaskBtn, &QToolButton::clicked, this, [this] { MaskBtnClick(); });
    MembershBtn = pegButton(viewport, "MembershBtn", QStringLiteral("..."));
    connect(MembershBtn, &QToolButton::clicked, this, [this] { MembershBtnClick(); });

    FieldsBtnPan = new QWidget(viewport);
    FieldsBtnPan->setObjectName(QStringLiteral("FieldsBtnPan"));
    auto *fieldButtons = new QHBoxLayout(FieldsBtnPan);
    fieldButtons->setContentsMargins(0, 0, 0, 0);
    fieldButtons->setSpacing(0);
    MoveUpBtn = pegButton(FieldsBtnPan, "MoveUpBtn", QStringLiteral("▲"));
    MoveDownBtn = pegButton(FieldsBtnPan, "MoveDownBtn", QStringLiteral("▼"));
    DelFieldBtn = pegButton(FieldsBtnPan, "DelFieldBtn", QStringLiteral("✕"));
    for (auto [button, text] :
         {std::pair{MoveUpBtn, 43}, std::pair{MoveDownBtn, 44}, std::pair{DelFieldBtn, 13}}) {
        // Without a focus policy these buttons stay out of Qt's Tab chain and leave the focus
        // where it is when clicked, so a row can be moved repeatedly from the grid.
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(LangText(text));
        button->setAccessibleName(LangText(text));
        fieldButtons->addWidget(button);
    }
    // The argument is added to the current row number: -1 swaps the row with the one above, 1 with
    // the one below.
    connect(MoveUpBtn, &QToolButton::clicked, this, [this] { MoveBtnClick(-1); });
    connect(MoveDownBtn, &QToolButton::clicked, this, [this] { MoveBtnClick(1); });
    connect(DelFieldBtn, &QToolButton::clicked, this, [this] { DelFieldBtnClick(); });
    // The controls on rows follow scrolling and resizing.
    connect(PersonalSG->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceRowControls(); });
}

// Rebuilds all rows from the enabled definitions. PassEditFieldRows() turns their ids into the row
// order, and PassEditRowsOf() derives the special row numbers in FRows from that same list, so the
// grid and FRows agree.
void TPassEditDialog::fillGrid()
{
    // While the widget's signals are blocked, neither FieldsSelectCell() nor FieldsSetEditText()
    // runs, so filling does not mark the entry as modified. The table's model still keeps the view
    // up to date.
    const QSignalBlocker quiet(PersonalSG);
    PersonalSG->setRowCount(0);
    std::vector<qint32> ids;
    // The loop counts to EnabledCount() but reads with Get(i), so it relies on the enabled
    // definitions standing first in the list.
    for (int i = 0; i < FFieldDefs->EnabledCount(); ++i)
        ids.push_back(FFieldDefs->Get(i)->idField());
    const std::vector<qint32> rows = Passwords::PassEditFieldRows(ids);
    for (qint32 id : rows) {
        TPassEntryField *def = FFieldDefs->Get(FFieldDefs->IndexOfField(id, true));
        // The title is loaded in its HTML form for its tag editor. The user name also gets a tag
        // editor, but one set to PlainText, so it takes the plain form like the other fields.
        appendRow(def,
                  id == Passwords::passEditTitleID ? FEntry->GetFieldByIDHTML(id) : FEntry->GetFieldByID(id));
    }
    FRows = Passwords::PassEditRowsOf(rows);
    // The groups row comes last and has no definition. RowDefinition() returns null for it, and
    // the field code uses that to leave it alone.
    appendRow(nullptr, QString());
    PersonalSG->item(FRows.GroupsRow, 0)->setText(LangText(233));
    // Leaving out ItemIsEditable keeps the grid from opening an editor on the groups row; its text
    // comes from updateGroupsRow().
    PersonalSG->item(FRows.GroupsRow, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    PersonalSG->item(FRows.GroupsRow, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    PersonalSG->setCurrentCell(0, 1);
}

// Both cells must be in place before ShowRowEditor() is called, because it reads the definition
// from column 0 and the starting text from column 1.
void TPassEditDialog::appendRow(TPassEntryField *Def, const QString &Value)
{
    const QSignalBlocker quiet(PersonalSG);
    const int row = PersonalSG->rowCount();
    PersonalSG->insertRow(row);
    auto *name = new QTableWidgetItem(Def ? Def->Name() : QString());
    // The pointer is borrowed from FFieldDefs and must stay valid as long as the row exists.
    // DelFieldBtnClick() keeps to this by removing the row before it deletes the definition.
    name->setData(pegDefinitionRole, QVariant::fromValue(reinterpret_cast<quintptr>(Def)));
    PersonalSG->setItem(row, 0, name);
    PersonalSG->setItem(row, 1, NewValueItem(Value));
    if (Def &&
        (Def->idField() == Passwords::passEditTitleID || Def->idField() == Passwords::passEditUserNameID))
        ShowRowEditor(row);
}

// Returns null for a row out of range, a row without a name cell and the groups row, so callers
// need one null check for all three. The definition is not owned by the caller.
TPassEntryField *TPassEditDialog::RowDefinition(int Row) const
{
    QTableWidgetItem *item = Row >= 0 && Row < PersonalSG->rowCount() ? PersonalSG->item(Row, 0) : nullptr;
    return item ? reinterpret_cast<TPassEntryField *>(item->data(pegDefinitionRole).value<quintptr>())
                : nullptr;
}

// Null means the row is edited through an ordinary cell editor or does not exist; many methods
// here use this to tell the two kinds of row apart.
TTagEditFrame *TPassEditDialog::RowEditor(int Row) const
{
    return Row >= 0 && Row < PersonalSG->rowCount()
               ? dynamic_cast<TTagEditFrame *>(PersonalSG->cellWidget(Row, 1))
               : nullptr;
}

// Gives the clear value, masked or not. A tag editor without visible text counts as an empty
// value, whatever markup SaveTagText() would give for it.
QString TPassEditDialog::RowValue(int Row) const
{
    if (TTagEditFrame *editor = RowEditor(Row))
        return editor->RichViewEdit->toPlainText().isEmpty() ? QString() : editor->SaveTagText();
    QTableWidgetItem *item = PersonalSG->item(Row, 1);
    return item ? item->text() : QString();
}

QString TPassEditDialog::LinkAtCell(int Row, int Column) const
{
    TPassEntryField *def = RowDefinition(Row);
    // Rows with a tag editor look after their own links, and the groups row has no definition.
    // Past this test the row is known to exist, so its value cell can be read directly.
    if (Column != 1 || !def || RowEditor(Row))
        return QString();
    const QString value = PersonalSG->item(Row, 1)->text();
    // An item link is a link as it stands: no web scheme goes in front of it.
    if (!def->Masked() && IsItemURL(value.trimmed()))
        return value.trimmed();
    return Passwords::PassEditValueLink(value, def->Masked());
}

// Pos is in viewport coordinates, as indexAt() expects, and Global is in screen coordinates for
// the hint.
void TPassEditDialog::FieldsMouseMove(QPoint Pos, QPoint Global)
{
    const QModelIndex index = PersonalSG->indexAt(Pos);
    const QString link = index.isValid() ? LinkAtCell(index.row(), index.column()) : QString();
    PersonalSG->viewport()->setCursor(link.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // The hint stands 8 to the right of the pointer and the font's point size plus 8 below it: 17
    // for a 9-point font. An empty link is passed on too, so leaving a link also reaches the hint
    // code.
    ShowOrHidePopupHint(PopupHintHook, Global + QPoint(8, PersonalSG->font().pointSize() + 8),
                        PassGridLinkHint(FDB, link));
}

// Returns true once a link has been tried, even if opening it threw an Exception. False means the
// click was not a Ctrl+click on a link and remains an ordinary one.
bool TPassEditDialog::PersonalSGMouseUp(QPoint Pos, Qt::KeyboardModifiers Modifiers)
{
    if (!(Modifiers & Qt::ControlModifier))
        return false;
    const QModelIndex index = PersonalSG->indexAt(Pos);
    const QString link = index.isValid() ? LinkAtCell(index.row(), index.column()) : QString();
    if (link.isEmpty())
        return false;
    // The title's links are its tag editor's (it drops a link to a file that is gone when the user
    // says so); the plain values here are mail and web addresses, which the file check passes.
    try {
        OpenLinkTarget(link, QString(), true);
    } catch (const Exception &) {
        // An answer about a missing file reaches no row: the value keeps its text.
    }
    return true;
}

// Value cells have to be made here. A plain QTableWidgetItem has no accessible text, and Qt would
// then fall back to the display text, which is the clear value. The caller passes the item on to
// setItem().
QTableWidgetItem *TPassEditDialog::NewValueItem(const QString &Value) const
{
    return new PegValueItem(*this, Value);
}

// Both paint() and the accessible text of the value cell come through here, so what is seen and
// what is read aloud follow the same masking rule.
QString TPassEditDialog::CellDisplayText(int Row) const
{
    TPassEntryField *def = RowDefinition(Row);
    QTableWidgetItem *item = PersonalSG->item(Row, 1);
    return Passwords::PassEditCellText(item ? item->text() : QString(), def && def->Masked(),
                                       Settings::Passwords.ShowPassword);
}

// A tag editor and the cell beneath it are both updated, since the cell's text is what survives a
// move of the row. Signals are not blocked, so a changed text reaches FieldsSetEditText() and
// counts as an edit.
void TPassEditDialog::SetRowValue(int Row, const QString &Value)
{
    if (TTagEditFrame *editor = RowEditor(Row))
        editor->LoadTagText(Value);
    if (QTableWidgetItem *item = PersonalSG->item(Row, 1))
        item->setText(Value);
}

void TPassEditDialog::updateGroupsRow(const QString &Names)
{
    const QSignalBlocker quiet(PersonalSG);
    if (QTableWidgetItem *item = PersonalSG->item(FRows.GroupsRow, 1))
        item->setText(Names);
}

// The row must already have both cells and a definition, which is used below without a null check;
// appendRow() and exchangeRows() make sure of that. A second call for the same row does nothing.
void TPassEditDialog::ShowRowEditor(int Row)
{
    if (RowEditor(Row))
        return;
    TPassEntryField *def = RowDefinition(Row);
    auto *editor = new TTagEditFrame(PersonalSG);
    // Anything other than the title is treated as the user name here and below, so another kind of
    // field would need its own branch.
    editor->setObjectName(def->idField() == Passwords::passEditTitleID ? QStringLiteral("TitleEditor")
                                                                       : QStringLiteral("UserNameEditor"));
    editor->RichViewEdit->setAccessibleName(def->Name());
    if (def->idField() == Passwords::passEditTitleID) {
        editor->Capitalize = Settings::Options.CapitalizeFirstLetter;
    } else {
        // Formatting and links mean nothing in a user name.
        editor->PlainText = true;
        editor->ListItemsProvider = [this](const QString &Typed, QVector<TPopListState::Entry> &Items) {
            Items.clear();
            for (const QString &name : UserNameSuggestions(Typed))
                Items.append({name});
        };
    }
    editor->NoAutoLinks = def->Masked();
    // The text is loaded before textChanged is connected, so making the editor, or making it again
    // after a move, does not count as an edit.
    editor->LoadTagText(PersonalSG->item(Row, 1)->text());
    editor->RichViewEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row is looked up at each change instead of being captured, because row numbers shift:
    // after row 1 is deleted, an editor made on row 3 sits on row 2.
    connect(editor->RichViewEdit, &QTextEdit::textChanged, this, [this, editor] {
        // The cell keeps the editor's text, so the row can move and the editor be made again.
        for (int r = 0; r < PersonalSG->rowCount(); ++r)
            if (RowEditor(r) == editor) {
                {
                    // The write to the cell is silent and FieldsSetEditText() is called directly
                    // afterwards, so each change of text is handled once.
                    const QSignalBlocker quiet(PersonalSG);
                    PersonalSG->item(r, 1)->setText(RowValue(r));
                }
                FieldsSetEditText(r, 1);
                break;
            }
    });
    // The filter goes on the text edit itself, the object that RowKey() compares with Watched.
    editor->RichViewEdit->installEventFilter(this);
    // The grid owns the editor from here on; removeCellWidget() in exchangeRows() deletes it, so
    // no pointer to it should be kept across a move.
    PersonalSG->setCellWidget(Row, 1, editor);
}

void TPassEditDialog::HideRowEditors(int KeepRow)
{
    Q_UNUSED(KeepRow);
    PlaceRowControls();
}

// Runs whenever another cell becomes current, and sets that cell's editable flag at that moment,
// so a cell follows the read-only state as it is when the cell is entered.
void TPassEditDialog::FieldsSelectCell(int Row, int Column)
{
    if (!FEntry || FLoading || Row < 0)
        return;
    AutoFetchIcon();
    const bool readOnly = EditorReadOnly();
    QTableWidgetItem *item = PersonalSG->item(Row, Column);
    if (item && Row != FRows.GroupsRow) {
        // setFlags() would raise itemChanged and so pass for an edit by the user.
        const QSignalBlocker quiet(PersonalSG);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // With a tag editor in the row the value cell stays uneditable, or the grid would open a
        // line edit over it; the name cell of the same row can still be edited. On the title row
        // of a writable entry, column 0 is editable and column 1 is not.
        if (!readOnly && !RowEditor(Row))
            flags |= Qt::ItemIsEditable;
        if (!readOnly && Column == 0)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
    }
    // The visibility test keeps the editor from claiming the focus while the dialog is not yet on
    // screen.
    if (TTagEditFrame *editor = RowEditor(Row); editor && Column == 1 && !readOnly && isVisible()) {
        editor->RichViewEdit->setFocus();
        editor->RichViewEdit->selectAll();
    }
    UpdateButtons();
    PlaceRowControls();
    PersonalSG->viewport()->update();
}

// Runs after a cell or tag editor changes: it cleans the text, then raises the flags that record
// what changed. The flags are not lowered here, so typing the old value back leaves them set.
void TPassEditDialog::FieldsSetEditText(int Row, int Column)
{
    if (!FEntry || FLoading || Row < 0 || Row >= FRows.GroupsRow)
        return;
    QTableWidgetItem *item = PersonalSG->item(Row, Column);
    if (!item)
        return;
    // The value of a tag editor is left as it is. In other cells each character below 32 becomes
    // one space: a tab gives one, a CR LF pair gives two.
    if (!RowEditor(Row) || Column == 0) {
        // Line breaks and other control characters have no place in one line.
        QString text = item->text();
        bool cleaned = false;
        for (QChar &c : text)
            if (c.unicode() < 32) {
                c = u' ';
                cleaned = true;
            }
        if (cleaned) {
            // Without the blocker, writing the cleaned text would call this method again.
            const QSignalBlocker quiet(PersonalSG);
            item->setText(text);
        }
    }
    TPassEntryField *def = RowDefinition(Row);
    // A new name affects the field definitions, not this entry's values, so it raises
    // FieldsModified and the name column is measured again.
    if (Column == 0) {
        FieldsModified = true;
        UpdateColumnWidths();
    } else if (def) {
        const QString value = RowValue(Row);
        if (value != FEntry->GetFieldByIDHTML(def->idField()))
            EntryModified = true;
        // URLChanged compares against the plain form, since the web address row shows plain text.
        // URLRow is kept current by the code that moves and deletes rows.
        if (Row == FRows.URLRow && value != FEntry->GetFieldByID(def->idField()))
            URLChanged = true;
    }
    UpdateButtons();
}

// A double click on a value opens it as an address; on a name it copies that row's value. The
// groups row does neither.
void TPassEditDialog::FieldsDblClick(int Row, int Column)
{
    if (Row < 0 || Row >= FRows.GroupsRow)
        return;
    if (Column == 1) {
        const QString url = AddressToURL(RowValue(Row));
        if (!url.isEmpty())
            OpenLinkTarget(url);
        return;
    }
    // A copied value is a secret to the clipboard: the main window marks it and clears it after the
    // user's countdown.
    QString value = RowValue(Row);
    // From a tag editor the visible text is copied, not the tag text that RowValue() returns.
    if (TTagEditFrame *editor = RowEditor(Row))
        value = editor->RichViewEdit->toPlainText();
    // The callback is optional; while none is set, a double click on a name copies nothing.
    if (MainWindowServices().PutPasswordOnClipboard)
        MainWindowServices().PutPasswordOnClipboard(value);
}

QStringList TPassEditDialog::UserNameSuggestions(const QString &Typed)
{
    // The first call loads all the entries to collect their user names; later calls use the cache.
    // The flag is set before loading, so a load that throws is not repeated at each keystroke.
    if (!FUserNamesLoaded && FDB) {
        FUserNamesLoaded = true;
        TPassEntryList all(FDB, false);
        all.LoadAll();
        for (int i = 0; i < all.Count(); ++i)
            Passwords::AddUserNameToCache(FUserNameCache,
                                          all.Get(i)->GetFieldByID(Passwords::passEditUserNameID));
    }
    return Passwords::UserNameSuggestions(FUserNameCache, Typed);
}

void TPassEditDialog::UpdateColumnWidths()
{
    int widest = 6;
    const QFontMetrics metrics(PersonalSG->font());
    for (int r = 0; r < PersonalSG->rowCount(); ++r)
        if (QTableWidgetItem *item = PersonalSG->item(r, 0))
            widest = std::max(widest, metrics.horizontalAdvance(item->text()));
    // The name column has to hold the longest name and the move and delete buttons beside it. At
    // 100% scaling, a widest name of 80 and three buttons of 24 give 80 + 40 + 72 = 192.
    const int first = widest + ScaleToDPI(40) + FieldsBtnPan->sizeHint().width();
    PersonalSG->setColumnWidth(0, first);
    // The value column takes the rest but keeps at least 60: a viewport of 500 gives 308, while
    // one of 240 would leave 48 and gets 60.
    PersonalSG->setColumnWidth(1, std::max(ScaleToDPI(60), PersonalSG->viewport()->width() - first));
    PlaceRowControls();
}

int TPassEditDialog::GridRowsHeight() const
{
    // The rows count their own height plus the scroll area's frame.
    int rows = 2 * PersonalSG->frameWidth();
    for (int r = 0; r < PersonalSG->rowCount(); ++r)
        rows += PersonalSG->rowHeight(r);
    // isVisibleTo() tells whether the panel would show along with the dialog, so the sum is also
    // right before the dialog is on screen.
    const int tags = ForTagsPan->isVisibleTo(this) ? ForTagsPan->sizeHint().height() : 0;
    return rows + tags;
}

void TPassEditDialog::LimitGridHeight()
{
    // Dragging the splitter down never opens an empty space under the last row: the notes get it.
    QWidget *grid = Splitter1->widget(0);
    // The maximum must not fall below the widget's minimum height, or the two limits would
    // contradict each other.
    const int most = std::max(GridRowsHeight(), grid->minimumHeight());
    grid->setMaximumHeight(most);
    // Fewer rows: the notes take what the grid gives up (the splitter would leave it empty).
    const QList<int> sizes = Splitter1->sizes();
    // The total stays the same: sizes of 400 and 200 with a limit of 274 become 274 and 326. A
    // grid already within the limit keeps the user's splitter position.
    if (sizes.value(0) > most)
        Splitter1->setSizes({most, sizes.value(0) + sizes.value(1) - most});
}

// Unlike LimitGridHeight(), this can also enlarge the grid to show its rows, overriding the
// splitter position. The limit is set first because setSizes() respects it.
void TPassEditDialog::FitGridHeight()
{
    LimitGridHeight();
    const QList<int> sizes = Splitter1->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The splitter reports no usable sizes before it has been laid out, and there is nothing to
    // divide then.
    if (total <= 0)
        return;
    // The notes keep at least a third of the page.
    const int grid = std::min(GridRowsHeight(), total * 2 / 3);
    Splitter1->setSizes({grid, total - grid});
}

// The floating controls are not part of the table's layout, so this has to run after anything that
// changes rows, columns, scrolling or the current row.
void TPassEditDialog::PlaceRowControls()
{
    if (!FEntry)
        return;
    // A negative row or a missing cell gives a null rectangle, and place() hides the control for
    // it.
    const auto cell = [this](int Row, int Column) {
        QTableWidgetItem *item = Row >= 0 ? PersonalSG->item(Row, Column) : nullptr;
        return item ? PersonalSG->visualItemRect(item) : QRect();
    };
    QWidget *viewport = PersonalSG->viewport();
    const QRect visible = viewport->rect();
    const auto place = [&visible, viewport](QWidget *Control, const QRect &Cell, int RightOffset) {
        // A control shows while the centre of its cell is in view, so a row scrolled more than
        // halfway out loses its buttons before they could hang over the grid's edge.
        const bool shown = !Cell.isNull() && visible.contains(Cell.center());
        // The cell rectangle is in viewport coordinates, but the controls are siblings of the
        // grid, so the position is mapped to their common parent. A cell at x = 192, 308 wide,
        // puts a 24-wide button with offset 2 at 192 + 308 - 2 - 24 = 474.
        const QPoint at = viewport->mapTo(Control->parentWidget(), Cell.topLeft());
        if (shown)
            Control->move(at.x() + Cell.width() - RightOffset - Control->width(),
                          at.y() + (Cell.height() - Control->height()) / 2);
        Control->setVisible(shown);
        if (shown)
            Control->raise();
    };
    const QRect title = cell(FRows.TitleRow, 1);
    // place() reads the panel's width, so the panel has to be sized first.
    IconPnl->adjustSize();
    place(IconPnl, title, ScaleToDPI(2));
    IconPB->setVisible(EntryIcon != -1);
    // The title's text ends before the icon panel, which would otherwise cover it.
    if (TTagEditFrame *editor = RowEditor(FRows.TitleRow))
        editor->setContentsMargins(0, 0, IconPnl->width() + ScaleToDPI(4), 0);
    const QRect password = cell(FRows.PasswordRow, 1);
    place(MaskBtn, password, ScaleToDPI(2));
    place(PassGenBtn, password, ScaleToDPI(2) + MaskBtn->width());
    place(MembershBtn, cell(FRows.GroupsRow, 1), ScaleToDPI(2));
    const int current = PersonalSG->currentRow();
    FieldsBtnPan->adjustSize();
    // The null rectangle hides the move and delete buttons when no row is current, on the groups
    // row and while the read-only box is checked.
    place(FieldsBtnPan,
          current >= 0 && current < FRows.GroupsRow && !ReadOnlyCB->isChecked() ? cell(current, 0) : QRect(),
          ScaleToDPI(2));
}

// ---- the Tab walk

Passwords::TPassEditPlace TPassEditDialog::placeOf(QWidget *Focus) const
{
    using S = Passwords::TPassEditStop;
    if (!Focus)
        return {};
    if (Focus == PickIconBtn)
        return {S::PickIcon, -1};
    if (Focus == PassGenBtn)
        return {S::PassGen, -1};
    if (Focus == MembershBtn)
        return {S::Membersh, -1};
    // If the focus is inside a tag editor, that editor's row counts even when the grid's current
    // row is another one.
    if (Focus == PersonalSG || PersonalSG->isAncestorOf(Focus)) {
        int row = PersonalSG->currentRow();
        for (int r = 0; r < PersonalSG->rowCount(); ++r)
            if (TTagEditFrame *editor = RowEditor(r); editor && editor->isAncestorOf(Focus))
                row = r;
        return {S::Row, row};
    }
    if (NotesMem->isAncestorOf(Focus))
        return {S::Notes, -1};
    if (Focus == ReadOnlyCB)
        return {S::ReadOnly, -1};
    if (Focus == OKBtn)
        return {S::OK, -1};
    if (Focus == CancelBtn)
        return {S::Cancel, -1};
    if (Focus == PersonalTabBtn || Focus == AttachmTabBtn || Focus == ReferencesTabBtn)
        return {S::Tabs, -1};
    return {};
}

QWidget *TPassEditDialog::tabStop(Passwords::TPassEditStop Stop) const
{
    using S = Passwords::TPassEditStop;
    switch (Stop) {
    case S::PickIcon:
        return PickIconBtn;
    case S::PassGen:
        return PassGenBtn;
    case S::Membersh:
        return MembershBtn;
    case S::Notes:
        return NotesMem->RichViewEdit;
    case S::OK:
        return OKBtn;
    case S::Cancel:
        return CancelBtn;
    // Rows are handled by focusRow(); for the remaining stops null tells TabWalk() that it has no
    // widget to focus.
    default:
        return nullptr;
    }
}

void TPassEditDialog::focusRow(int Row)
{
    if (Row < 0 || Row >= PersonalSG->rowCount())
        return;
    // This normally moves the focus through FieldsSelectCell(), but a row that is already current
    // raises no signal, so the focus is set again below.
    PersonalSG->setCurrentCell(Row, 1);
    if (TTagEditFrame *editor = RowEditor(Row)) {
        editor->RichViewEdit->setFocus(Qt::TabFocusReason);
        editor->RichViewEdit->selectAll();
    } else {
        PersonalSG->setFocus(Qt::TabFocusReason);
    }
}

// Returns true when the focus has been moved, and false when the key is left to the usual
// handling. It works only on the page with the grid and the notes.
bool TPassEditDialog::TabWalk(bool Back)
{
    if (!FEntry || PassEntryEditPC->currentWidget() != PersonalTS)
        return false;
    const Passwords::TPassEditPlace from = placeOf(QApplication::focusWidget());
    if (from.Stop == Passwords::TPassEditStop::Other)
        return false;
    const Passwords::TPassEditPlace to = Passwords::PassEditTabTarget(from, Back, FRows);
    if (to.Stop == Passwords::TPassEditStop::Row) {
        if (to.Row < 0 || to.Row >= PersonalSG->rowCount())
            return false;
        focusRow(to.Row);
        return true;
    }
    QWidget *target = tabStop(to.Stop);
    if (!target || !target->isVisible() || !target->isEnabled()) {
        // A stop that is not there (a read-only entry's buttons): on to the next row.
        if (from.Stop == Passwords::TPassEditStop::Row && to.Stop != Passwords::TPassEditStop::Notes) {
            // If the walk goes forward from row 4 to a button that is hidden, row 5 gets the
            // focus; going back it would be row 3. Past either end of the grid the key is not
            // handled.
            const int next = from.Row + (Back ? -1 : 1);
            if (next >= 0 && next < PersonalSG->rowCount()) {
                focusRow(next);
                return true;
            }
        }
        return false;
    }
    target->setFocus(Back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

bool TPassEditDialog::RowKey(QObject *Watched, const QKeyEvent &Key)
{
    // Enter on the numeric keypad arrives with KeypadModifier, so that one is ignored. With Shift,
    // Ctrl or Alt held, the keys keep their usual meaning.
    if (!FEntry || (Key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int key = Key.key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The row editors: Enter and Down go on, Up goes back, the page keys to the first and last row;
    // while the user names are offered the keys are the list's.
    for (int r = 0; r < PersonalSG->rowCount(); ++r) {
        TTagEditFrame *editor = RowEditor(r);
        if (!editor || Watched != editor->RichViewEdit)
            continue;
        if (editor->PopList())
            return false;
        // The groups row is the lower bound and row 0 the upper one, so Down on the last row and
        // Up on the first keep the focus in the grid.
        if (enter || key == Qt::Key_Down)
            focusRow(std::min(r + 1, FRows.GroupsRow));
        else if (key == Qt::Key_Up)
            focusRow(std::max(r - 1, 0));
        else if (key == Qt::Key_PageUp)
            focusRow(0);
        else if (key == Qt::Key_PageDown)
            focusRow(FRows.GroupsRow);
        else
            return false;
        return true;
    }
    // End in the grid (no value being edited) starts editing the current row's value again, caret
    // at its end, as the grid would otherwise jump to the last column and stop editing.
    if (Watched == PersonalSG && key == Qt::Key_End && PersonalSG->hasFocus()) {
        const int row = PersonalSG->currentRow();
        if (row < 0 || row >= FRows.GroupsRow)
            return false;
        if (TTagEditFrame *editor = RowEditor(row)) {
            editor->RichViewEdit->setFocus(Qt::OtherFocusReason);
            editor->RichViewEdit->moveCursor(QTextCursor::End);
            return true;
        }
        // This comes before the flag test because FieldsSelectCell() sets the editable flag when
        // the cell becomes current. On a read-only entry the key is still consumed, but no editor
        // opens.
        PersonalSG->setCurrentCell(row, 1);
        QTableWidgetItem *item = PersonalSG->item(row, 1);
        if (item && (item->flags() & Qt::ItemIsEditable))
            PersonalSG->editItem(item);
        return true;
    }
    // Enter in the grid goes to the next row, from the last one into the notes.
    if (Watched == PersonalSG && enter && PersonalSG->hasFocus()) {
        // With no current row this is -1, and Enter goes to row 0.
        const int row = PersonalSG->currentRow();
        if (row + 1 < PersonalSG->rowCount())
            focusRow(row + 1);
        else
            NotesMem->RichViewEdit->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Up on the notes' first line goes back to the grid's last row.
    const QTextCursor caret = NotesMem->RichViewEdit->textCursor();
    const QTextLayout *layout = caret.block().layout();
    // The line number is the visual one within the paragraph: on the second line of a wrapped
    // first paragraph it is 1, and Up stays in the notes. A paragraph not yet laid out counts as
    // being on its first line.
    if (Watched == NotesMem->RichViewEdit && key == Qt::Key_Up &&
        caret.block() == NotesMem->RichViewEdit->document()->firstBlock() &&
        (!layout || layout->lineForTextPosition(caret.positionInBlock()).lineNumber() <= 0)) {
        focusRow(FRows.GroupsRow);
        return true;
    }
    return false;
}
