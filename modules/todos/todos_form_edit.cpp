// Editing the to-do tree's rows: clicks on links and on the toggle columns, double clicks, keys,
// the editors in every cell of a to-do row and of the quick-add row and storing what was typed.

#include "modules/todos/todos_form.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/core/task_fields.h"
#include "items/modules/base_task_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/item_texts.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/calendar/core/calendar_keys.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_edit_rules.h"
#include "modules/todos/core/todo_input_rules.h"
#include "modules/todos/core/todo_paint_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/todo_tree_rows.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/keyed_cell_edit.h"
#include "ui/common/popup_hints.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <cmath>

namespace {

// Bit of Options/SpellCheckModules for live spelling in the title editor.
constexpr int editSpellBit = 16;
constexpr int editTxtTicked = 27;     // its first part: the value of a ticked custom check box
constexpr int editTxtBelowHint = 971; // over the badge of the rows below
constexpr int editTxtCompletedHint = 972;

template <class TEditor> using TToDoCellEdit = TKeyedCellEdit<TEditor>;

// Gives null for a null tree and for a tree whose model is of another class, so callers test the
// result before asking it for a node.
TTreeModel *editModelOf(const TListTreeView *Tree)
{
    return Tree ? qobject_cast<TTreeModel *>(Tree->model()) : nullptr;
}

// The part of a cell the painter fills, past the check box.
QRect editContentRect(const TListTreeView *Tree, const QModelIndex &Cell)
{
    const QHeaderView *header = Tree->header();
    ToDos::TToDoCellPlace place;
    // The row counts as the first one when nothing lies above its column 0 cell. Column 0 is asked
    // whichever cell was passed, so all cells of a row agree.
    place.FirstRow = !Tree->indexAbove(Cell.siblingAtColumn(0)).isValid();
    place.FirstColumn = Cell.column() == FirstVisibleColumn(header);
    place.MainColumn = Cell.column() == 0;
    place.LastColumn = Cell.column() == LastVisibleColumn(header);
    QRect rect = ToDos::ToDoCellContentRect(Tree->visualRect(Cell), place);
    // Only a cell with a check box loses room on the left. The style is asked where it draws the
    // box, so the result follows the current style.
    if (Cell.flags() & Qt::ItemIsUserCheckable) {
        QStyleOptionViewItem opt;
        opt.initFrom(Tree);
        opt.rect = Tree->visualRect(Cell);
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = Tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, Tree);
        // QRect::right() is the last pixel inside the box, so the content starts one further on.
        // Taking the larger value means that a box lying left of the content edge changes nothing.
        rect.setLeft(std::max(rect.left(), box.right() + 1));
    }
    return rect;
}

// Where a cell's text is laid out: 4 in from the content's left edge, one text line centred in
// the plain row height.
QRect editTextRect(const TListTreeView *Tree, const QModelIndex &Cell, int RowHeight)
{
    QRect rect = editContentRect(Tree, Cell);
    const int textHeight = Tree->fontMetrics().height();
    // Taking the smaller height keeps the text in the first plain row height of a taller row. With
    // a content height of 40, a RowHeight of 20 and a text height of 14, the top moves down by (20
    // - 14) / 2 = 3.
    rect.setTop(rect.top() + (std::min(rect.height(), RowHeight) - textHeight) / 2);
    rect.setLeft(rect.left() + 4);
    return rect;
}

// Logical column numbers in the order they stand on screen, hidden ones left out. Tab in the
// quick-add row walks this list, so it follows columns the user has moved.
QList<int> editVisibleColumns(const QHeaderView *Header)
{
    QList<int> visible;
    for (int v = 0; v < Header->count(); ++v)
        if (!Header->isSectionHidden(Header->logicalIndex(v)))
            visible << Header->logicalIndex(v);
    return visible;
}

} // namespace

// Connects the tree's callbacks and its event filter to the form. Both trees share the rule for
// which cells may be edited, while the triggers, mouse tracking and event filter are set for the
// to-do tree.
void TToDosForm::setupEdit()
{
    ToDosVT->OnCreateEditor = [this](const QModelIndex &Node, int Column) {
        return ToDosVTCreateEditor(ToDosVT, Node, Column);
    };
    for (TListTreeView *tree : {ToDosVT, ToDosAddNewVT})
        tree->CanEditCell = [this, tree](const QModelIndex &Cell) { return ToDosVTEditing(tree, Cell); };
    // A click on the focused cell or F2 edits it; typed characters are handled below.
    ToDosVT->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Without tracking, Qt sends move events only while a button is held, and the hints and the
    // link cursor would not follow the pointer.
    ToDosVT->setMouseTracking(true);
    ToDosVT->setExpandsOnDoubleClick(false);

    // Compared by address only: while the window goes, the tree may be half destroyed.
    QWidget *viewport = ToDosVT->viewport();
    // The lambda holds its own copy of the alive pointer and tests the flag before it touches any
    // member, because events can still arrive while the form's members are being destroyed.
    auto *filter = new TEventFilterFunction(
        this, [this, viewport, alive = FMembersAlive.Alive](QObject *Watched, QEvent *Event) {
            if (!*alive)
                return false;
            // One filter serves the tree and its viewport. Mouse positions are in viewport
            // coordinates, so the mouse handlers run for the viewport alone, while keys and focus
            // are taken from the tree itself.
            const bool onViewport = Watched == viewport;
            switch (Event->type()) {
            case QEvent::MouseButtonPress:
                if (onViewport)
                    ToDosVTMouseDown(static_cast<QMouseEvent *>(Event)->position().toPoint());
                // The press is only observed here. Returning false lets the tree go on to select
                // the row and start its edits.
                return false;
            case QEvent::MouseMove:
                if (onViewport)
                    ToDosVTMouseMove(static_cast<QMouseEvent *>(Event)->position().toPoint());
                return false;
            case QEvent::Leave:
                if (onViewport)
                    treeHint(QPoint(), QString());
                return false;
            case QEvent::KeyPress: {
                if (onViewport)
                    return false;
                auto *key = static_cast<QKeyEvent *>(Event);
                return ToDosVTKeyDown(key) || ToDosVTKeyPress(key);
            }
            case QEvent::FocusIn:
                // The tree's selection is the one the commands see: the quick-add row's goes.
                if (!onViewport && ToDosAddNewVT->selectionModel())
                    ToDosAddNewVT->selectionModel()->clearSelection();
                return false;
            default:
                return false;
            }
        });
    ToDosVT->installEventFilter(filter);
    ToDosVT->viewport()->installEventFilter(filter);
    // Shift+Delete anywhere in the window is a shortcut of the window's Delete command.
}

void TToDosForm::ToDoCheckToggled(TListTreeView *Tree, TTreeNode *Node)
{
    ToDosVTChecked(Tree, Node);
}

// Tells how a custom column is to be edited and stored. NoCustomType comes back for a built-in
// field, a null to-do, a to-do without a list, and a field its list does not define. A real type
// therefore means that the list exists and holds the field, which later lookups by IndexOfField
// rely on.
int TToDosForm::CustomFieldType(const TToDo *ToDo, qint32 Field) const
{
    if (Field < ToDos::tfFirstCustom || !ToDo || !ToDo->TaskList())
        return ToDos::NoCustomType;
    const TTaskFieldList &fields = ToDo->TaskList()->Fields();
    const int index = fields.IndexOfField(Field, false);
    return index >= 0 ? int(fields.Get(index)->FieldType()) : ToDos::NoCustomType;
}

// Gives the to-do and everything below it a new list, in memory only; storeEditedToDo writes the
// result. The parent of the top to-do is left as it is, so the caller has to detach it.
void TToDosForm::MoveToDoWithChildren(TToDo *ToDo, qint32 ListID)
{
    if (!ToDo)
        return;
    TToDoList &toDos = ToDos();
    // Ids are gathered first and the lists changed afterwards. If 8 is a child of 5 and 9 a child
    // of 8, the branch grows from {5} to {5, 8} to {5, 8, 9}. The contains() test stops the walk
    // from running forever if parents form a loop.
    QList<qint64> branch{ToDo->idItem()};
    // Children are found by their parent's id, so the branch grows as it is walked.
    for (qsizetype at = 0; at < branch.size(); ++at)
        for (int i = 0; i < toDos.Count(); ++i)
            if (toDos.Get(i)->idParent() == branch[at] && !branch.contains(toDos.Get(i)->idItem()))
                branch << toDos.Get(i)->idItem();
    for (qint64 id : branch)
        if (auto *toDo = dynamic_cast<TToDo *>(toDos.FindItem(id)))
            toDo->SetidList(ListID);
}

// ---- editors

bool TToDosForm::ToDosVTEditing(TListTreeView *Tree, const QModelIndex &Cell) const
{
    const TTreeModel *model = editModelOf(Tree);
    const TTreeNode *node = model ? model->nodeOf(Cell) : nullptr;
    // The column is used as a position in FColumnFields, so one beyond its end is refused before
    // the field is looked up.
    if (!node || !Cell.isValid() || Cell.column() >= int(FColumnFields.size()))
        return false;
    const bool addNew = Tree == ToDosAddNewVT;
    // The quick-add row has no stored to-do behind it; its cells edit the form's blank one.
    TToDo *toDo = addNew ? blankToDo() : NodeToDo(node);
    if (!toDo)
        return false;
    const qint32 field = ColumnField(Cell.column());
    return ToDos::ToDoCellEditAllowed(field, CustomFieldType(toDo, field), node->kind, FocusedListReadOnly(),
                                      toDo->ReadOnly());
}

IVTEditLink *TToDosForm::ToDosVTCreateEditor(TListTreeView *Tree, const QModelIndex &Node, int Column)
{
    const bool addNew = Tree == ToDosAddNewVT;
    TTreeModel *model = editModelOf(Tree);
    TTreeNode *row = model ? model->nodeOf(Node) : nullptr;
    TToDo *toDo = addNew ? blankToDo() : NodeToDo(row);
    if (!row || !toDo || Column < 0 || Column >= int(FColumnFields.size()))
        return nullptr;
    // The quick-add row takes an editor only once it has been switched to its active kind.
    if (addNew && row->kind != ToDos::rkAddNewActive)
        return nullptr;
    const QModelIndex cell = Node.siblingAtColumn(Column);
    if (!ToDosVTEditing(Tree, cell))
        return nullptr;
    const qint32 field = ColumnField(Column);
    const int type = CustomFieldType(toDo, field);

    const TVTChangeEvent<qint8> byteValue = [this](TListTreeView *T, qint8 Value) {
        ToDosVTNewData(T, QVariant(int(Value)));
    };
    const TVTChangeEvent<int> indexValue = [this](TListTreeView *T, int Value) {
        ToDosVTNewData(T, QVariant(Value));
    };
    const TVTChangeEvent<TDateTime> dateValue = [this](TListTreeView *T, TDateTime Value) {
        ToDosVTNewData(T, QVariant(double(Value)));
    };
    const TVTChangeEvent<const QString &> textValue = [this](TListTreeView *T, const QString &Value) {
        ToDosVTNewData(T, QVariant(Value));
    };

    TVTCustomEditor *editor = nullptr;
    std::function<bool(QKeyEvent *)> *before = nullptr;
    std::function<void(QKeyEvent *)> *after = nullptr;
    QString *accessibleName = nullptr;
    // The concrete editor type is known only inside each case. Taking the addresses of its members
    // here lets the shared code after the switch set them through plain pointers, which stay valid
    // as long as the editor does.
    const auto made = [&](auto *Editor) {
        editor = Editor;
        before = &Editor->Before;
        after = &Editor->After;
        accessibleName = &Editor->AccessibleName;
    };
    const bool presetTime = !Settings::ToDos.NoneTimeOnCheck;
    switch (ToDos::ToDoCellEditor(field, type, addNew)) {
    case ToDos::cePriority:
        made(new TToDoCellEdit<TVTPriorityEdit>(toDo->Priority(), byteValue));
        break;
    case ToDos::ceCategory:
        made(new TToDoCellEdit<TVTCategoryEdit>(
            FDB, toDo->Category().idCategory(),
            TVTChangeEvent<TCategory *>([this](TListTreeView *T, TCategory *C) {
                // The category object travels next to its id, because storing assigns the object
                // itself. No category is reported as id 0 with a null pointer.
                ToDosVTNewData(T, QVariant(int(C ? C->idCategory() : 0)), C);
            })));
        break;
    case ToDos::ceDateTime: {
        TDateTime value = 0;
        TDateTime lowest = 0;
        if (field == ToDos::tfStart) {
            FEditDuration = ToDos::ToDoEditDuration(toDo->StartTime(), toDo->EndTime());
            value = toDo->StartTime();
        } else if (field == ToDos::tfDue) {
            value = ToDos::ToDoDueShown(toDo->EndTime());
            lowest = ToDos::ToDoDueLowest(toDo->StartTime());
        } else {
            value = toDo->Completed();
        }
        made(new TToDoCellEdit<TVTDateTimeEdit>(value, dateValue, true, true, lowest, presetTime));
        break;
    }
    case ToDos::ceTagText:
        if (addNew && field == ToDos::tfTitle) {
            // The quick-add row takes its title as plain text.
            auto *title = new TToDoCellEdit<TVTTextEdit>(toDo->Title(), textValue);
            made(title);
        } else {
            // Live spelling needs both the title column and the form's bit in the options; custom
            // text fields do without it.
            const bool spell =
                field == ToDos::tfTitle && (Settings::Options.SpellCheckModules & editSpellBit);
            made(new TToDoCellEdit<TVTTagTextEdit>(field == ToDos::tfTitle ? toDo->TitleHTML()
                                                                           : toDo->GetFieldByIDHTML(field),
                                                   textValue, spell));
        }
        break;
    case ToDos::ceCompletion:
        made(new TToDoCellEdit<TVTCompletionEdit>(toDo->Completion(), byteValue));
        break;
    case ToDos::ceText: {
        QString text;
        if (field == ToDos::tfLocation)
            text = toDo->Location();
        else if (field == ToDos::tfTags)
            text = toDo->Tags();
        else
            text = toDo->GetFieldByID(field);
        made(new TToDoCellEdit<TVTTextEdit>(text, textValue));
        break;
    }
    case ToDos::ceList: {
        QStringList names;
        int index = -1;
        for (int i = 0; i < Lists().Count(); ++i) {
            names << Lists().Items(i)->Name();
            if (Lists().Items(i)->idTree() == toDo->idList())
                index = i;
        }
        made(new TToDoCellEdit<TVTComboBoxEdit>(names.join(u'\n'), index, indexValue, true));
        break;
    }
    case ToDos::ceCustomDate:
        made(new TToDoCellEdit<TVTDateTimeEdit>(TextToContactDate(toDo->GetFieldByID(field)), dateValue, true,
                                                false));
        break;
    case ToDos::ceCustomChoice: {
        const TTaskFieldList &fields = toDo->TaskList()->Fields();
        // indexOf gives -1 when the stored text is not one of the field's values, for instance
        // after the choices were changed. The box then starts without a choice.
        const QStringList values = fields.Get(fields.IndexOfField(field, false))->Values();
        made(new TToDoCellEdit<TVTComboBoxEdit>(
            values.join(u'\n'), int(values.indexOf(toDo->GetFieldByID(field))), indexValue, true));
        break;
    }
    case ToDos::ceNone:
        break;
    }
    if (!editor)
        return nullptr;

    editor->FAddNewRow = addNew;
    if (addNew) {
        *accessibleName = ToDos::QuickAddEditorName(FView->GetFieldName(field));
        // Tab moves the editor to the next column here, never to another control of the window.
        editor->FTabToForm = true;
        // The handlers belong to the editor and may run when the form is already gone, so they
        // hold a guarded pointer and test it first.
        const QPointer<TToDosForm> self(this);
        *before = [self](QKeyEvent *Key) {
            // Qt reports Shift+Tab as Key_Backtab on most platforms, so both keys are accepted.
            // Combinations with Ctrl or Alt are left for others to handle.
            if (!self || (Key->key() != Qt::Key_Tab && Key->key() != Qt::Key_Backtab) ||
                (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            self->quickAddTabStep(Key->key() == Qt::Key_Backtab || (Key->modifiers() & Qt::ShiftModifier));
            return true;
        };
        *after = [self](QKeyEvent *Key) {
            if (!self)
                return;
            // After sees the key once the editor has dealt with it. Escape gives up the edit, and
            // Enter must finish the row even when the value was left as it was.
            if (Key->key() == Qt::Key_Escape) {
                self->QuickAddEditCancelled();
            } else if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
                // An unchanged value reports nothing: the row ends all the same.
                const TTreeNode *now = self->quickAddRow();
                // The row may have been committed already when the changed value was reported. Its
                // kind tells whether there is still something to commit.
                if (now && now->kind == ToDos::rkAddNewActive)
                    self->CommitQuickAdd(false);
            }
        };
        // When Tab has already opened the next editor by the time the old one is destroyed,
        // IsEditing() is true and the row is not told that its editing has ended.
        connect(editor, &QObject::destroyed, this, [self] {
            if (self && !self->ToDosAddNewVT->IsEditing())
                self->ToDosAddNewVTEdited();
        });
        // The quick-add callback passes only the tree and the value, so the column is remembered
        // here. It is set back to -1 once a value arrives, and for editors of the to-do tree.
        FEditColumn = Column;
    } else {
        FEditColumn = -1;
    }

    // Over the cell's text part to the column's right edge, clear of the tree's right edge in the
    // last column, one plain row high.
    QRect rect = editTextRect(Tree, cell, DefaultRowHeight());
    // Takes back the 4 that editTextRect added, so the frame starts at the content's edge; custom
    // text fields start 3 further left.
    rect.setLeft(rect.left() - 4 - (type == ftText ? 3 : 0));
    // The top comes from the row and not from the centred text line. The first row gets 2 more.
    rect.setTop(Tree->visualRect(cell).top() + (Tree->indexAbove(cell.siblingAtColumn(0)).isValid() ? 0 : 2));
    const QHeaderView *header = ToDosVT->header();
    const bool last = Column == LastVisibleColumn(header);
    // Both trees use the header of the to-do tree for column positions. QRect::right() is
    // inclusive: a column at 100 with a width of 80 ends at 179, or at 176 when it is the last
    // one.
    rect.setRight(header->sectionViewportPosition(Column) + header->sectionSize(Column) - 1 - (last ? 3 : 0));
    // setHeight keeps the top and moves the bottom, so it has to come after setTop.
    rect.setHeight(DefaultRowHeight());
    editor->SetDisplayRect(rect);
    return editor;
}

// Takes the value of every cell editor, writes it into the to-do and then either stores the to-do
// or leaves it in the quick-add row. The tree tells which to-do is meant.
void TToDosForm::ToDosVTNewData(TListTreeView *Tree, const QVariant &Value, TCategory *Category)
{
    const bool addNew = Tree == ToDosAddNewVT;
    TToDo *toDo = nullptr;
    qint32 field = 0;
    TTreeNode *row = nullptr;
    if (addNew) {
        // A value that arrives after the column was cleared has no field to go to and is dropped.
        // This also stops a second report from the same editor.
        if (FEditColumn == -1)
            return;
        toDo = blankToDo();
        row = quickAddRow();
        field = ColumnField(FEditColumn);
    } else if (Tree == ToDosVT) {
        // The edited cell is preferred, since the current cell may have moved on by the time the
        // editor reports, for example when a click elsewhere ended the edit.
        const QModelIndex cell =
            ToDosVT->EditedCell().isValid() ? QModelIndex(ToDosVT->EditedCell()) : ToDosVT->currentIndex();
        row = ToDosModel->nodeOf(cell);
        toDo = NodeToDo(row);
        field = ColumnField(cell.column());
    }
    // A setter or a question asked while storing can make the editor report again. As long as the
    // field is being stored, such a nested report for it is ignored.
    if (!toDo || field == FStoringField)
        return;
    FStoringField = field;
    FEditColumn = -1;
    // Resets the marker on each way out, early returns and exceptions included. Left set, it would
    // block all later edits of the same field.
    struct Done
    {
        qint32 &Field;
        ~Done() { Field = -1; }
    } done{FStoringField};

    const int type = CustomFieldType(toDo, field);
    switch (field) {
    case ToDos::tfPriority:
        toDo->SetPriority(Value.toInt());
        break;
    case ToDos::tfCategory:
        if (Category)
            toDo->Category().Assign(Category, false);
        else
            toDo->Category().SetidCategory(0);
        break;
    case ToDos::tfStart: {
        // The old due date is read before the start changes, because the rule needs it along with
        // the new start and the length recorded when the editor opened. The end is set only if the
        // rule gives a different one.
        const TDateTime due = toDo->EndTime();
        toDo->SetStartTime(Value.toDouble());
        const TDateTime followed = ToDos::ToDoDueAfterStartEdit(toDo->StartTime(), due, FEditDuration);
        if (followed != toDo->EndTime())
            toDo->SetEndTime(followed);
        break;
    }
    case ToDos::tfDue:
        toDo->SetEndTime(ToDos::ToDoDueStored(Value.toDouble()));
        break;
    case ToDos::tfTitle:
        if (addNew)
            toDo->SetTitle(Value.toString());
        else
            toDo->SetTitleHTML(Value.toString());
        break;
    case ToDos::tfCompletion:
        toDo->SetCompletion(Value.toInt());
        // The quick-add row keeps its own check mark, so it has to follow: 100 ticks it, any lower
        // value clears it.
        if (addNew && row)
            row->checked = toDo->Completion() == 100;
        break;
    case ToDos::tfLocation:
        toDo->SetLocation(Value.toString());
        break;
    case ToDos::tfCompleted:
        toDo->SetCompleted(Value.toDouble());
        break;
    case ToDos::tfList: {
        const int index = Value.toInt();
        // An index of -1 means that nothing was chosen in the box; the to-do then keeps its list.
        if (index < 0 || index >= Lists().Count())
            break;
        const qint32 list = qint32(Lists().Items(index)->idTree());
        if (list == toDo->idList())
            break;
        if (addNew) {
            toDo->SetidList(list);
        } else {
            // An existing to-do takes its sub-to-dos along. Its own parent stays behind in the old
            // list, so the link to it is cut and the to-do becomes a top one.
            MoveToDoWithChildren(toDo, list);
            toDo->SetidParent(0);
        }
        break;
    }
    case ToDos::tfTags:
        toDo->SetTags(Value.toString());
        break;
    default:
        if (field < ToDos::tfFirstCustom)
            break;
        if (type == ftDate) {
            const TDateTime date = Value.toDouble();
            // Date 0 stands for no date and is stored as empty text, not as a formatted day.
            toDo->SetFieldByID(field, date == 0 ? QString() : ContactDateToText(date));
        } else if (type == ftComboBox) {
            // QStringList::value() returns an empty string for an index out of range, so an index
            // of -1 clears the field instead of reading past the list.
            const TTaskFieldList &fields = toDo->TaskList()->Fields();
            toDo->SetFieldByID(field,
                               fields.Get(fields.IndexOfField(field, false))->Values().value(Value.toInt()));
        } else if (type == ftText) {
            // The tag text editor was opened with the HTML form of the field, so its result must
            // go back through the HTML setter to keep the formatting.
            toDo->SetFieldByIDHTML(field, Value.toString());
        } else {
            toDo->SetFieldByID(field, Value.toString());
        }
        break;
    }

    if (addNew) {
        ToDosAddNewVT->viewport()->update();
        // Tab only moves on to another cell. Going further could commit the row before the user
        // has filled the remaining columns.
        if (FQuickAddTabbing)
            return;
        // Where the pointer is when editing ends helps to tell whether the user is still busy with
        // the row, so it is mapped into the row's own coordinates.
        const bool overRow = ToDosAddNewVT->isVisible() &&
                             ToDosAddNewVT->rect().contains(ToDosAddNewVT->mapFromGlobal(QCursor::pos()));
        if (ToDos::QuickAddCommitsAfterEdit(ToDosAddNewVT->FEditDoneWithEnterKey, overRow)) {
            try {
                CommitQuickAdd(false);
            } catch (...) {
                // The typed to-do stays in the row for another try.
                raiseCurrentLater();
            }
        }
        return;
    }
    storeEditedToDo(toDo, field);
}

// Saves an edited to-do, asking first whether invited people should be told when the field calls
// for it. Problems while storing or mailing are passed to raiseCurrentLater, so they do not travel
// through the editor that reported the value.
void TToDosForm::storeEditedToDo(TToDo *ToDo, qint32 Field)
{
    // The id is kept because the pointer may no longer be valid after the question; the object is
    // then looked up again.
    const qint64 id = ToDo->idItem();
    int answer = -1;
    if (ToDo->Modified() && ToDos::ToDoEditAsksInvite(Field)) {
        answer = AskSendInviteUpdates(ToDo, false);
        // The question waited in its own message loop: a merge may have replaced the object.
        ToDo = dynamic_cast<TToDo *>(ToDos().FindItem(id));
        if (!ToDo)
            return;
    }
    // Recipients are collected only after a yes. An answer of -1, meaning nothing was asked,
    // leaves the text empty, and no mail goes out.
    const QString recipients = answer == NoticeYes ? InviteRecipientList(ToDo, false) : QString();
    try {
        if (Field == ToDos::tfList) {
            // The sub-to-dos went along: the loaded list stores them together.
            TWriteTransaction transaction(*FDB, 1);
            // A change of list alters the whole branch, so the loaded list is stored inside one
            // transaction. If storing throws, Commit is not reached.
            ToDos().Store(true);
            transaction.Commit();
        } else {
            ToDo->Store(false);
        }
        // The mail comes after storing, so a failed store skips it and nobody is told about a
        // change that was not saved.
        if (!recipients.isEmpty())
            mailUpdate(*ToDo, recipients);
    } catch (...) {
        raiseCurrentLater();
    }
    // Queued, so the refresh runs after the editor's callback has returned and not underneath it.
    // It is queued after a failed store too, and Qt drops it if the form is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { WMRefreshView(); }, Qt::QueuedConnection);
}

// ---- the quick-add row's Tab

void TToDosForm::quickAddTabStep(bool Backward)
{
    const QList<int> visible = editVisibleColumns(ToDosVT->header());
    // Must be read before EndEditNode: the value reported there sets FEditColumn back to -1.
    const int from = FEditColumn >= 0 ? FEditColumn : ToDosAddNewVT->currentIndex().column();
    TToDo *toDo = blankToDo();
    // The target is searched among the visible columns, and the test lets through only those that
    // have an editor in the quick-add row. A negative result leaves the current editor open.
    const CalendarView::TAddNewTabStep step =
        CalendarView::AddNewTabTarget(from, visible, Backward, [this, toDo](int Column) {
            const qint32 field = ColumnField(Column);
            return ToDos::ToDoCellEditor(field, CustomFieldType(toDo, field), true) != ToDos::ceNone;
        });
    if (step.Column < 0)
        return;
    FQuickAddTabbing = true;
    const bool ended = ToDosAddNewVT->EndEditNode();
    FQuickAddTabbing = false;
    // The row is fetched again, because ending the edit may have changed it. The next editor opens
    // only if the edit really ended and the row is still active.
    TTreeNode *row = quickAddRow();
    if (!ended || !row || row->kind != ToDos::rkAddNewActive)
        return;
    // The tree shows the column after the new one, so the editor's column is in sight.
    if (step.FocusColumn >= 0 && ToDosModel->root()->childCount() > 0)
        ToDosVT->scrollTo(ToDosModel->indexOf(ToDosModel->root()->child(0), step.FocusColumn));
    const QModelIndex cell = AddNewModel->indexOf(row, step.Column);
    ToDosAddNewVT->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    ToDosAddNewVT->EditNode(cell);
}

// ---- clicks

QString TToDosForm::linkAt(const QModelIndex &Cell, QPoint Pos)
{
    TToDo *toDo = NodeToDo(ToDosModel->nodeOf(Cell));
    if (!toDo)
        return QString();
    const qint32 field = ColumnField(Cell.column());
    const bool title = field == ToDos::tfTitle;
    if (!title && CustomFieldType(toDo, field) != ftText)
        return QString();
    // Finding a link by position works only if the text is laid out exactly as painted, so this
    // rectangle must change together with the painter's.
    QRect rect = editTextRect(ToDosVT, Cell, DefaultRowHeight());
    // The title of a to-do with a read-only category starts 20 further right, and the link
    // positions move with it.
    if (title && toDo->Category().idCategory() != 0 && toDo->Category().ReadOnly())
        rect.setLeft(rect.left() + 20);
    // Nothing visible is drawn. The one-pixel image only gives the painter a device, so that the
    // text can be measured in the tree's font.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&scratch);
    canvas.setFont(ToDosVT->font());
    const QString text = title ? toDo->TitleHTML() : toDo->GetFieldByIDHTML(field);
    return FindTagTextLink(canvas, text, rect, DT_SINGLELINE | DT_NOPREFIX, Pos.x(), Pos.y(), 2);
}

void TToDosForm::openLinkAt(TToDo *ToDo, qint32 Field, const QString &Link)
{
    // Opening a link can run other code for a while, so the to-do is remembered by its id and the
    // form by a guarded pointer.
    const qint64 id = ToDo->idItem();
    const QPointer<TToDosForm> self(this);
    try {
        OpenLinkTarget(Link, QString(), true);
    } catch (const Exception &E) {
        // An exception with the text "remove" is the signal that the link should be taken out of
        // the text. Other exceptions of this type end here without a message.
        if (!self || E.message() != QLatin1String("remove"))
            return;
        auto *toDo = dynamic_cast<TToDo *>(ToDos().FindItem(id));
        if (!toDo)
            return;
        QString text = Field == ToDos::tfTitle ? toDo->TitleHTML() : toDo->GetFieldByIDHTML(Field);
        // If the link is no longer in the text, nothing is changed or stored.
        if (!StripLinkFromTagText(Link, text))
            return;
        if (Field == ToDos::tfTitle)
            toDo->SetTitleHTML(text);
        else
            toDo->SetFieldByIDHTML(Field, text);
        toDo->Store(false);
        RebuildTree(false, QString::number(id));
    }
}

// Switches the value of a toggle column and saves the to-do. False means that the column is not a
// toggle and nothing has happened.
bool TToDosForm::toggleCellValue(TToDo *ToDo, qint32 Field)
{
    const int type = CustomFieldType(ToDo, Field);
    switch (ToDos::ToDoCellToggle(Field, type, ToDo->FollowUpID() != 0)) {
    case ToDos::ctNone:
        return false;
    case ToDos::ctFollowUp: {
        // Into the trash while it is on, recorded for undo by the loaded list; never for good unasked.
        ToDos().DeleteItem(ToDo, true, false);
        // The deletion may free to-dos that rows still point to, so those rows go before anything
        // paints them. This case returns without reaching Store below, as the to-do must not be
        // used any more.
        dropRowsOfFreedToDos();
        QMetaObject::invokeMethod(
            this, [this] { WMRefreshView(); }, Qt::QueuedConnection);
        return true;
    }
    case ToDos::ctAccess:
        // Any status other than private becomes private; only private turns public.
        ToDo->SetStatus(ToDo->Status() == isPrivate ? isPublic : isPrivate);
        break;
    case ToDos::ctInSchedule:
        ToDo->SetShowInSchedule(!ToDo->ShowInSchedule());
        break;
    case ToDos::ctFloating:
        ToDo->SetFloating(!ToDo->Floating());
        break;
    case ToDos::ctCustomCheck:
        ToDo->SetFieldByID(
            Field, ToDos::CustomCheckAfterClick(ToDo->GetFieldByID(Field), LangTextPart(editTxtTicked, 0)));
        break;
    case ToDos::ctCustomYesNo: {
        const TTaskFieldList &fields = ToDo->TaskList()->Fields();
        ToDo->SetFieldByID(
            Field, ToDos::CustomYesNoAfterClick(ToDo->GetFieldByID(Field),
                                                fields.Get(fields.IndexOfField(Field, false))->Values()));
        break;
    }
    }
    ToDo->Store(false);
    ToDosVT->viewport()->update();
    return true;
}

void TToDosForm::ToDosVTClick(QPoint Pos)
{
    // A click that follows too closely on a check box toggle belongs to that toggle and is
    // ignored, as are clicks while the form is loading.
    if (Loading() || ToDos::ClickSwallowedByToggle(inputNow(), LastCheckToggleTick, false))
        return;
    const QModelIndex index = ToDosVT->indexAt(Pos);
    TTreeNode *node = ToDosModel->nodeOf(index);
    if (!node)
        return;
    if (ToDos::ToDoRowIsSection(node->kind)) {
        const QModelIndex row = index.siblingAtColumn(0);
        const QRect rect = ToDosVT->visualRect(row);
        const QHeaderView *header = ToDosVT->header();
        // A section's caption spans all columns, so its layout needs the whole row and not one
        // cell. Scrolled by 30, with columns 900 wide in a viewport of 600, the rectangle starts
        // at -30 and is 900 wide.
        const QRect whole(-header->offset(), rect.top(),
                          std::max(header->length(), ToDosVT->viewport()->width()), rect.height());
        if (ToDos::ToDoSectionLayout(whole, ToDosVT->isExpanded(row), false).HitBox.contains(Pos))
            ToDosVT->setExpanded(row, !ToDosVT->isExpanded(row));
        return;
    }
    TToDo *toDo = NodeToDo(node);
    if (!toDo)
        return;
    const qint32 field = ColumnField(index.column());
    // Links are tried before the read-only test, so they also open in to-dos that cannot be
    // changed.
    if (const QString link = linkAt(index, Pos); !link.isEmpty()) {
        // A click on the focused cell may have started an edit, which would otherwise stay open
        // over the link's text.
        ToDosVT->CancelEditNode();
        openLinkAt(toDo, field, link);
        return;
    }
    if (toDo->ReadOnly())
        return;
    try {
        toggleCellValue(toDo, field);
    } catch (...) {
        raiseCurrentLater();
    }
}

bool TToDosForm::ToDosVTDblClick(TListTreeView *Tree, QPoint Pos)
{
    const QModelIndex index = Tree->indexAt(Pos);
    const TTreeModel *model = editModelOf(Tree);
    const TTreeNode *node = model ? model->nodeOf(index) : nullptr;
    const ToDos::TToDoDblClickResult action =
        ToDos::ToDoDblClickAction(node ? node->kind : ToDos::rkNoRow, inputNow(), LastCheckToggleTick, false);
    if (action.TakeTick)
        LastCheckToggleTick = inputNow();
    switch (action.Action) {
    case ToDos::dcAddNewTimer:
        EditAddNewTimer->start();
        break;
    case ToDos::dcFoldSection:
        Tree->setExpanded(index.siblingAtColumn(0), !Tree->isExpanded(index.siblingAtColumn(0)));
        break;
    case ToDos::dcEdit:
        if (Tree == ToDosVT && NodeToDo(node)) {
            // The first click of the pair may have opened a cell editor; it is dropped before the
            // to-do is opened for editing.
            ToDosVT->CancelEditNode();
            EditSBClick();
        }
        break;
    case ToDos::dcAdd:
        if (Tree == ToDosVT)
            AddSBClick(ToDosVT);
        break;
    case ToDos::dcIgnored:
        break;
    }
    // The tree still sees its double click, which drops the edit its first click started; it
    // folds nothing itself.
    return Tree != ToDosVT;
}

void TToDosForm::ToDosVTMouseDown(QPoint Pos)
{
    // A press on the empty area forgets the remembered selection; a press on a row leaves it
    // alone.
    if (!ToDosVT->indexAt(Pos).isValid())
        FSelectedIDs.clear();
}

void TToDosForm::ToDosVTMouseMove(QPoint Pos)
{
    const QModelIndex index = ToDosVT->indexAt(Pos);
    TTreeNode *node = ToDosModel->nodeOf(index);
    TToDo *toDo = NodeToDo(node);
    // The hint is placed a little right of and below the pointer, so that it does not lie under
    // it.
    const QPoint hintAt = ToDosVT->viewport()->mapToGlobal(Pos + QPoint(8, 16));
    if (!toDo) {
        ToDosVT->viewport()->unsetCursor();
        treeHint(hintAt, QString());
        return;
    }
    const qint32 field = ColumnField(index.column());
    // Badges belong to the title column. Elsewhere a default value is used, and the badge test is
    // skipped unless that default says Shown.
    const ToDos::TToDoBadges badges =
        field == ToDos::tfTitle
            ? ToDos::ToDoTitleBadges(Settings::ToDos.ShowSubCount, CountBranchNodes(ToDosVT, node, false),
                                     CountBranchNodes(ToDosVT, node, true),
                                     FView->DateMode() != ToDos::dmNone, CompletedHidden(),
                                     ToDosVT->darkTheme())
            : ToDos::TToDoBadges();
    if (badges.Shown) {
        // Where the painter puts them: the badge font is two points smaller than the tree's.
        QFont badgeFont = ToDosVT->font();
        badgeFont.setPointSizeF(std::max(1.0, badgeFont.pointSizeF() - 2));
        const QFontMetrics metrics(badgeFont);
        // A negative count means that there is no badge for completed rows: its size stays
        // invalid, and the layout gives it no place to hit.
        const QString doneText = badges.Completed >= 0 ? QString::number(badges.Completed) : QString();
        const QString belowText = QString::number(badges.Descendants);
        const QSize doneSize =
            badges.Completed >= 0 ? QSize(metrics.horizontalAdvance(doneText), metrics.height()) : QSize();
        const ToDos::TToDoBadgeLayout layout =
            ToDos::ToDoBadgeLayout(editContentRect(ToDosVT, index), doneSize,
                                   QSize(metrics.horizontalAdvance(belowText), metrics.height()));
        if (!layout.Completed.isNull() && layout.Completed.contains(Pos)) {
            treeHint(hintAt, LangText(editTxtCompletedHint));
            return;
        }
        if (layout.Descendants.contains(Pos)) {
            treeHint(hintAt, LangText(editTxtBelowHint));
            return;
        }
    }
    const QString link = linkAt(index, Pos);
    if (!link.isEmpty())
        ToDosVT->viewport()->setCursor(Qt::PointingHandCursor);
    else
        ToDosVT->viewport()->setCursor(GetCellCursor(ToDosVT, index));
    // The setting is tested after the badges and the cursor, so it silences only the hints for the
    // to-do or its link.
    if (Settings::Options.DisableTooltips) {
        treeHint(hintAt, QString());
        return;
    }
    QString hint;
    // The full text of a linked item can be read only from the open database, so the link must
    // name that one, compared without regard to case. Otherwise a custom text cell shows the link
    // itself, and other cells show the to-do's full text.
    if (!link.isEmpty() && IsItemURL(link) && FDB &&
        ItemURLDatabaseName(link).compare(FDB->DatabaseName(), Qt::CaseInsensitive) == 0)
        hint = ItemFullTextByURL(*FDB, link);
    else if (CustomFieldType(toDo, field) == ftText)
        hint = link;
    else
        hint = toDo->FullText();
    treeHint(hintAt, hint);
}

void TToDosForm::treeHint(QPoint Global, const QString &Text)
{
    ShowOrHidePopupHint(PopupHintHook, Global, Text);
}

// ---- keys

bool TToDosForm::ToDosVTKeyDown(QKeyEvent *Key)
{
    // Recorded before the editing test, so the last key is known even when nothing is done with it
    // here.
    FLastTreeKey = Key->key();
    if (ToDosVT->IsEditing())
        return false;
    const QModelIndex current = ToDosVT->currentIndex();
    TTreeNode *node = ToDosModel->nodeOf(current);
    switch (Key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!NodeToDo(node) || Key->modifiers() != Qt::NoModifier)
            return false;
        EditSBClick();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Arrow keys can carry the keypad modifier, which is ignored; with any other modifier, or
        // on a row without children, the tree handles the key.
        if (!node || node->childCount() == 0 || (Key->modifiers() & ~Qt::KeypadModifier))
            return false;
        const QModelIndex row = current.siblingAtColumn(0);
        const bool expand = Key->key() == Qt::Key_Right;
        // A row already in the wanted state leaves the key to the tree, which can then move the
        // current cell as usual.
        if (ToDosVT->isExpanded(row) == expand)
            return false;
        ToDosVT->setExpanded(row, expand);
        return true;
    }
    default:
        return false;
    }
}

bool TToDosForm::ToDosVTKeyPress(QKeyEvent *Key)
{
    if (ToDosVT->IsEditing() ||
        (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QString text = Key->text();
    if (!ToDos::TypedKeyStartsEdit(text, Key->modifiers() & Qt::KeypadModifier))
        return false;
    const QModelIndex current = ToDosVT->currentIndex();
    if (!NodeToDo(ToDosModel->nodeOf(current)))
        return false;
    // Cells that may not be edited refuse here, and the key then goes on to the tree.
    if (!ToDosVT->EditNode(current))
        return false;
    // The editor takes the character as its first one.
    if (QWidget *editor = QApplication::focusWidget(); editor && editor != ToDosVT) {
        // The original key was sent to the tree, so the new editor would miss it. A copy with the
        // same text goes to the widget that now has the focus; the test against the tree keeps the
        // copy from coming back through this filter.
        QKeyEvent typed(QEvent::KeyPress, Key->key(), Key->modifiers(), text);
        QCoreApplication::sendEvent(editor, &typed);
    }
    // The key counts as used, so the tree does not also take the character for its search by
    // typing.
    return true;
}
