// The contact list's in-place edits: which cells open which editor (shared with the quick-add row),
// storing what was typed into the contact, a typed character starting the focused cell's editor,
// and the contact the focus leaves being stored.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/core/contact_edit_rules.h"
#include "modules/contacts/core/contacts_layout_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/widgets/event_filter_function.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/item_types.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "ui/common/date_time_frame.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/keyed_cell_edit.h"
#include "ui/common/tagedit/tag_text_inplace_edit.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>

#include <exception>
#include <utility>

namespace {

constexpr int editTxtPrompt = 1899; // the quick-add row's prompt, the name of its single box

// Stores an edited value: the whole name split into the name fields, a date as the contact's date
// text, a choice as its value text, tag text as tag text and plain text as it was typed (the plain
// editors' "<" and "&" are characters, not markup).
void editStoreValue(TContact &Contact, qint32 Field, Contacts::TContactCellEditor Editor, bool WholeName,
                    const QVariant &Value)
{
    // The whole name takes precedence over the editor kind, and Field is not used for it. Tag text
    // is turned into plain text first, since the name fields would otherwise receive its markup.
    if (WholeName) {
        const QString text =
            Editor == Contacts::ceTagText ? TagTextToPlainText(Value.toString()) : Value.toString();
        Contact.SetFullName(text.trimmed());
        return;
    }
    switch (Editor) {
    // The date editor reports its TDateTime inside a QVariant, so it is read back here as a
    // double.
    case Contacts::ceDate:
        Contact.SetFieldByID(Field, Contacts::EditedDateText(Value.toDouble()));
        break;
    case Contacts::ceValueList: {
        // The value is a position in the field's list of choices, not the text itself. A field
        // without a definition gives an empty list, and EditedChoiceText has to cope with the
        // position alone.
        const TContactField *definition = Contact.Fields().FindField(Field);
        Contact.SetFieldByID(Field, Contacts::EditedChoiceText(
                                        definition ? definition->Values() : QStringList(), Value.toInt()));
        break;
    }
    case Contacts::ceTagText:
        Contact.SetFieldByIDHTML(Field, Value.toString());
        break;
    case Contacts::cePlainText:
        Contact.SetFieldByID(Field, Value.toString());
        break;
    case Contacts::ceNone:
        break;
    }
}

// A cell editor of the window. One given its place (the quick-add row's) keeps to it, also where the
// control asks for more height.
template <class TEditor> class TContactCellEdit : public TKeyedCellEdit<TEditor>
{
public:
    using TKeyedCellEdit<TEditor>::TKeyedCellEdit;

    void SetBounds(QRect R) override
    {
        // The base class places the editor first and may give it another height, so the fixed
        // height and position have to be applied afterwards.
        TKeyedCellEdit<TEditor>::SetBounds(R);
        if (this->FFixedBounds && this->FEdit) {
            this->FEdit->setFixedHeight(this->FFixedRect.height());
            this->FEdit->move(this->FFixedRect.topLeft());
        }
    }
};

// Call this only inside a catch block: std::current_exception is taken at once, while the rethrow
// waits in the event queue. If Context is destroyed before then, Qt drops the call and the error
// goes unreported.
void editRethrowLater(QObject *Context)
{
    // Reported once the event that stored it has ended, by the application's handler.
    QMetaObject::invokeMethod(
        Context, [error = std::current_exception()] { std::rethrow_exception(error); }, Qt::QueuedConnection);
}

} // namespace

void TContactsForm::setupEdit()
{
    // Opening an editor and creating it both go through ContactsVTEditing, so one rule decides for
    // the list.
    ContactsVT->CanEditCell = [this](const QModelIndex &Cell) { return ContactsVTEditing(ContactsVT, Cell); };
    ContactsVT->OnCreateEditor = [this](const QModelIndex &Node, int Column) {
        return ContactsVTCreateEditor(ContactsVT, Node, Column);
    };
    // The connection belongs to the selection model that is in place now. Setting another model on
    // the list gives it a new selection model, so this must run after the model is set.
    connect(
        ContactsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex &Now, const QModelIndex &Before) { ContactsVTFocusChanging(Now, Before); });
    // The filter keeps its own share of the alive flag and reads it before touching the form,
    // because key events can still reach the list while the form is being torn down.
    ContactsVT->installEventFilter(
        new TEventFilterFunction(ContactsVT, [this, alive = FEditAlive.Alive](QObject *, QEvent *Event) {
            if (!*alive || Event->type() != QEvent::KeyPress)
                return false;
            return ContactsVTKeyDown(static_cast<QKeyEvent *>(Event));
        }));
    setupQuickAdd();
}

// Gives NoContactFieldType both for a column without a field (0) and for a field the list has no
// definition of, so callers can pass the result straight to ContactCellEditor.
int TContactsForm::columnFieldType(int Column) const
{
    const qint32 field = ColumnField(Column);
    const TContactField *definition = field != 0 ? ContactList().Fields().FindField(field) : nullptr;
    return definition ? int(definition->FieldType()) : Contacts::NoContactFieldType;
}

// Worked out from the settings at each call, so a changed layout counts from the next call on and
// nothing has to be reset.
bool TContactsForm::twoLineList() const
{
    return Contacts::SplitLayout(Settings::Contacts.VerticalSplit2, Settings::Contacts.ShowQFBar).TwoLineList;
}

void TContactsForm::takeWaitingMerge()
{
    // A reload's result that waited for an edit is taken in once no edit is under way.
    if (!FMergePending || editsUnderWay() || Loading())
        return;
    // Cleared before the call is queued, so several edits ending in a row queue one merge. Queuing
    // matters because this also runs from an editor's destroyed signal, where rebuilding the rows
    // at once would interfere with the closing edit.
    FMergePending = false;
    QMetaObject::invokeMethod(
        this,
        [this, alive = std::weak_ptr<bool>(FEditAlive.Alive)] {
            if (const std::shared_ptr<bool> live = alive.lock(); live && *live)
                WMDataChanged();
        },
        Qt::QueuedConnection);
}

// A store in progress counts as an edit: a reload merged in halfway through could replace the
// items being written. The quick-add tree may be null here.
bool TContactsForm::editsUnderWay() const
{
    return FStoringLists > 0 || ContactsVT->IsEditing() ||
           (ContactsAddNewVT && ContactsAddNewVT->IsEditing()) || CardHasFocus();
}

void TContactsForm::storeWindowList(TContactList &List)
{
    {
        // A counter rather than a flag, because a store can lead to another one. Nested, it goes
        // 1, 2, 1, and the inner call returns below without refreshing; only the outermost, back
        // at 0, goes on. The guard also lowers it when Store throws, in which case a requested
        // refresh stays pending for the next successful store.
        ++FStoringLists;
        const auto stored = qScopeGuard([this] { --FStoringLists; });
        List.Store(false);
    }
    if (FStoringLists > 0)
        return;
    if (FRefreshAfterStore) {
        // The request and its ids are taken out before refreshing, so a store started by the
        // refresh does not repeat it.
        FRefreshAfterStore = false;
        RefreshContacts(std::exchange(FPendingSelectIDs, QString()), FPendingShowSelected);
    }
    // Comes after the refresh: if the list is loading by then, the merge simply stays pending.
    takeWaitingMerge();
}

bool TContactsForm::ContactsVTEditing(TListTreeView *Tree, const QModelIndex &Cell) const
{
    if (!Tree || !Cell.isValid())
        return false;
    const bool quickAdd = Tree == ContactsAddNewVT;
    const TTreeModel *model = quickAdd ? ContactsAddNewModel : ContactsModel;
    const TTreeNode *node = model->nodeOf(Cell);
    if (!node)
        return false;
    Contacts::TContactEditCell cell;
    cell.TwoLineList = twoLineList();
    cell.QuickAddRow = quickAdd;
    // In the list only item rows stand for a contact, so group rows end up with null and cannot be
    // edited. The quick-add tree has one contact, whatever the node.
    TContact *contact = quickAdd ? QuickAddContact() : (node->kind == rkItem ? RowContact(node) : nullptr);
    cell.HasContact = contact != nullptr;
    cell.ReadOnly = contact && contact->ReadOnly();
    cell.Field = ColumnField(Cell.column());
    cell.FieldType = columnFieldType(Cell.column());
    return contact && Contacts::ContactCellEditor(cell) != Contacts::ceNone;
}

IVTEditLink *TContactsForm::ContactsVTCreateEditor(TListTreeView *Tree, const QModelIndex &Node, int Column)
{
    const bool quickAdd = Tree == ContactsAddNewVT;
    TTreeModel *model = quickAdd ? ContactsAddNewModel : ContactsModel;
    const TTreeNode *node = model->nodeOf(Node);
    TContact *contact =
        quickAdd ? QuickAddContact() : (node && node->kind == rkItem ? RowContact(node) : nullptr);
    if (!node || !contact || (quickAdd && node->kind != rkNewEntryEditing))
        return nullptr;
    // Node may point at any column of the row, so the cell is taken from Column.
    const QModelIndex cell = Node.siblingAtColumn(Column);
    // This is also what keeps read-only contacts out: the place filled in below does not carry
    // ReadOnly.
    if (!ContactsVTEditing(Tree, cell))
        return nullptr;
    const bool twoLine = twoLineList();
    const qint32 field = ColumnField(Column);
    Contacts::TContactEditCell place;
    place.TwoLineList = twoLine;
    place.QuickAddRow = quickAdd;
    place.HasContact = true;
    place.Field = field;
    place.FieldType = columnFieldType(Column);
    const Contacts::TContactCellEditor kind = Contacts::ContactCellEditor(place);

    // Both guards are needed. A QPointer empties only in the Qt base class's destructor, when the
    // form's own members are already gone; the shared flag can be read however far the destruction
    // has come.
    const QPointer<TContactsForm> self(this);
    const std::shared_ptr<bool> alive = FEditAlive.Alive;
    // Only the column is kept, not the field: ContactsVTNewData looks the field and editor kind up
    // again when the value arrives.
    const auto report = [self, alive, Column](TListTreeView *T, const QVariant &Value) {
        if (self && *alive)
            self->ContactsVTNewData(T, Column, Value);
    };
    const TVTChangeEvent<const QString &> textValue = [report](TListTreeView *T, const QString &V) {
        report(T, QVariant(V));
    };

    TVTCustomEditor *editor = nullptr;
    std::function<bool(QKeyEvent *)> *before = nullptr;
    std::function<void(QKeyEvent *)> *after = nullptr;
    QString *accessibleName = nullptr;
    // Before, After and AccessibleName are reached through the concrete editor type, not through
    // TVTCustomEditor. Collecting their addresses here lets the code after the switch set them
    // once for all kinds. The addresses are valid as long as the editor lives.
    const auto made = [&](auto *Editor) {
        editor = Editor;
        before = &Editor->Before;
        after = &Editor->After;
        accessibleName = &Editor->AccessibleName;
    };
    if (twoLine) {
        // One empty box for the whole name.
        made(new TContactCellEdit<TVTTextEdit>(QString(), textValue, false, false, true));
    } else {
        switch (kind) {
        case Contacts::ceDate:
            made(new TContactCellEdit<TVTDateTimeEdit>(
                TextToContactDate(contact->GetFieldByID(field)),
                TVTChangeEvent<TDateTime>(
                    [report](TListTreeView *T, TDateTime V) { report(T, QVariant(V)); }),
                true, false));
            break;
        case Contacts::ceValueList: {
            // The combo box works with positions in the definition's values. With the values
            // "Home" and "Work" and "Work" stored, it opens at 1 and reports 0 when "Home" is
            // picked, which editStoreValue turns back into text. A stored text outside the list
            // gives -1, no choice.
            const TContactField *definition = contact->Fields().FindField(field);
            const QStringList values = definition ? definition->Values() : QStringList();
            // On the list a choice ends the edit at once; the quick-add row waits for Enter or Tab.
            made(new TContactCellEdit<TVTComboBoxEdit>(
                values.join(u'\n'), int(values.indexOf(contact->GetFieldByID(field))),
                TVTChangeEvent<int>([report](TListTreeView *T, int V) { report(T, QVariant(V)); }), !quickAdd,
                !quickAdd));
            break;
        }
        case Contacts::ceTagText:
            made(new TContactCellEdit<TVTTagTextEdit>(contact->GetFieldByIDHTML(field), textValue, false,
                                                      false, Contacts::CapitalizedField(field), quickAdd));
            break;
        case Contacts::cePlainText:
            made(new TContactCellEdit<TVTTextEdit>(contact->GetFieldByID(field), textValue, false, false,
                                                   quickAdd));
            break;
        case Contacts::ceNone:
            break;
        }
    }
    if (!editor)
        return nullptr;
    *accessibleName = twoLine ? LangText(editTxtPrompt) : FContactView->GetFieldName(field);

    if (quickAdd) {
        editor->FAddNewRow = true;
        // The cell's rectangle covers one column, but the single box needs the whole row: in a
        // viewport 600 wide, a cell 24 high at the top gives 0, 0, 600 by 24.
        const QRect row(0, Tree->visualRect(cell).top(), Tree->viewport()->width(),
                        Tree->visualRect(cell).height());
        if (twoLine) {
            editor->SetDisplayRect(Contacts::QuickAddBoxEditorRect(row));
        } else {
            const QHeaderView *header = Tree->header();
            editor->SetDisplayRect(Contacts::QuickAddCellEditorRect(
                Tree->visualRect(cell), Column == FirstVisibleColumn(header),
                Column == LastVisibleColumn(header), kind == Contacts::ceTagText));
            // Tab steps through the row's cells here, never to another control of the window.
            editor->FTabToForm = true;
            // Null for the other editors, whose Tab then goes straight to the next cell.
            auto *dateEditor = dynamic_cast<TVTDateTimeEdit *>(editor);
            *before = [self, alive, dateEditor](QKeyEvent *Key) {
                // Returning false leaves the key to the editor. Shift is not excluded, since it
                // only turns the direction round.
                if (!self || !*alive || (Key->key() != Qt::Key_Tab && Key->key() != Qt::Key_Backtab) ||
                    (Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                    return false;
                // Shift+Tab can arrive as Backtab or as Tab with Shift, so both count as backward.
                const bool backward = Key->key() == Qt::Key_Backtab || (Key->modifiers() & Qt::ShiftModifier);
                // The date editor's own parts come first; Tab leaves the cell from its last one.
                if (dateEditor && dateEditor->Frame() && dateEditor->Frame()->MoveFocus(!backward))
                    return true;
                self->quickAddTab(backward);
                return true;
            };
        }
        *after = [self, alive](QKeyEvent *Key) {
            if (!self || !*alive)
                return;
            if (Key->key() == Qt::Key_Escape) {
                self->QuickAddEditCancelled();
            } else if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
                // An unchanged value reports nothing: Enter ends the row all the same.
                const TTreeNode *now = self->quickAddNode();
                // A row that has already left the editing state must not be finished again.
                if (now && now->kind == rkNewEntryEditing)
                    self->FinishQuickAdd(false);
            }
        };
        // Marks which quick-add cell awaits a value, 0 for the single box. ContactsVTNewData sets
        // it back to -1 when it takes the value; the destroyed handler below does so when none was
        // reported.
        FQuickAddColumn = twoLine ? 0 : Column;
    }
    connect(editor, &QObject::destroyed, this, [self, alive, quickAdd] {
        if (!self || !*alive)
            return;
        // Tab may open the next cell before the old editor is destroyed. Going from column 2 to 3,
        // the field already holds 3 then, and resetting it would make the new cell's value get
        // lost.
        if (quickAdd && !self->ContactsAddNewVT->IsEditing())
            self->FQuickAddColumn = -1;
        self->takeWaitingMerge();
    });
    return editor;
}

void TContactsForm::ContactsVTNewData(TListTreeView *Tree, int Column, const QVariant &Value)
{
    const bool twoLine = twoLineList();
    const qint32 field = ColumnField(Column);
    // The editor kind is derived again from the same inputs as in ContactsVTCreateEditor. An input
    // added there must be added here too, or a value would be read as another kind, such as a list
    // position as text.
    Contacts::TContactEditCell place;
    place.TwoLineList = twoLine;
    place.QuickAddRow = Tree == ContactsAddNewVT;
    place.HasContact = true;
    place.Field = field;
    place.FieldType = columnFieldType(Column);
    const Contacts::TContactCellEditor kind = Contacts::ContactCellEditor(place);

    if (Tree == ContactsAddNewVT) {
        TContact *contact = QuickAddContact();
        // With -1 no cell awaits a value, so a repeated or late report is dropped.
        if (FQuickAddColumn == -1 || !contact)
            return;
        const int column = FQuickAddColumn;
        // Cleared before the value is stored, so a report that arrives during the steps below
        // finds no waiting cell.
        FQuickAddColumn = -1;
        // The branch and group shown while the value was typed take the contact when it is stored.
        contact->SetidAccount(AccountForNewItem());
        FQuickAddGroupID = FocusedGroupID();
        editStoreValue(*contact, field, kind, Contacts::QuickAddTakesWholeName(column, twoLine), Value);
        ContactsAddNewVT->viewport()->update();
        // Tabbing and finishing end the edit themselves and carry on from there. Finishing from
        // here as well would close the row in the middle of a Tab or run the finish twice.
        if (FQuickAddTabbing || FFinishingQuickAdd)
            return;
        // Enter ends the row, and so does an edit ended by a click outside it.
        const bool overRow =
            ContactsAddNewVT->isVisible() &&
            ContactsAddNewVT->rect().contains(ContactsAddNewVT->mapFromGlobal(QCursor::pos()));
        if (Contacts::QuickAddFinishesAfterEdit(ContactsAddNewVT->FEditDoneWithEnterKey, overRow, false)) {
            const QPointer<TContactsForm> self(this);
            // Queued because this runs inside the editor's own report; the editor is to be done
            // with its edit before the row is finished.
            QMetaObject::invokeMethod(
                this,
                [self, alive = FEditAlive.Alive] {
                    if (self && *alive)
                        self->FinishQuickAdd(false);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    // The edited row's own contact: the edit may have begun before the focus moved elsewhere.
    const QModelIndex cell = ContactsVT->EditedCell().isValid() ? QModelIndex(ContactsVT->EditedCell())
                                                                : ContactsVT->currentIndex();
    const TTreeNode *node = ContactsModel->nodeOf(cell);
    TContact *contact = node && node->kind == rkItem ? RowContact(node) : nullptr;
    // The row may no longer be a contact's, or the contact may have become read-only since the
    // editor opened; the typed value is then dropped.
    if (!contact || contact->ReadOnly())
        return;
    editStoreValue(*contact, field, kind, false, Value);
    storeEditedContact(*contact);
}

void TContactsForm::storeEditedContact(TContact &Contact)
{
    try {
        Contact.Store(false);
    } catch (...) {
        // A failed store does not stop the method: the contact already holds the new value in
        // memory, so the preview and the list are still brought up to date with it.
        editRethrowLater(this);
    }
    UpdatePreview(true);
    ContactsVT->viewport()->update();
}

void TContactsForm::ContactsVTFocusChanging(const QModelIndex &Now, const QModelIndex &Before)
{
    // Moving between columns of one row leaves the contact where it is and stores nothing; losing
    // the current row altogether, with Now invalid, does count as leaving.
    if (Loading() || !Before.isValid() ||
        (Now.isValid() && Now.row() == Before.row() && Now.parent() == Before.parent()))
        return;
    // Dates typed on the new-style card are stored with their reminders as the list's focus
    // leaves their contact.
    StoreNewCardDates();
    // Looked at only after the card's dates are stored, so a change they leave on the contact is
    // still seen by the Modified check.
    const TTreeNode *node = ContactsModel->nodeOf(Before);
    TContact *left = node && node->kind == rkItem ? RowContact(node) : nullptr;
    if (!left || !left->Modified())
        return;
    try {
        left->Store(false);
    } catch (...) {
        // Qt does not support exceptions leaving a slot, and this runs from currentChanged.
        editRethrowLater(this);
    }
}

// Returning true uses the key up; false lets the list handle it as usual.
bool TContactsForm::ContactsVTKeyDown(QKeyEvent *Key)
{
    if (ContactsVT->IsEditing() || Loading())
        return false;
    const QModelIndex current = ContactsVT->currentIndex();
    const TTreeNode *node = ContactsModel->nodeOf(current);
    // Up from the first row goes into the quick-add row over it.
    if (Key->key() == Qt::Key_Up && (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && node &&
        node->parent == ContactsModel->root() && node->row() == 0 && ContactsAddNewVT->isVisible()) {
        // The two-line list has a single quick-add box, column 0; otherwise the column stays the
        // same.
        OpenQuickAdd(twoLineList() ? 0 : current.column());
        return true;
    }
    // The keypad's Enter carries KeypadModifier, which is masked out so both Enter keys open the
    // contact. With Ctrl or Shift held, the key falls through.
    if ((Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) &&
        (Key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && node && node->kind == rkItem) {
        EditMIClick();
        return true;
    }
    const QString text = Key->text();
    // Shift is left out on purpose: a capital letter is typed text.
    const bool command = bool(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // EditNode comes last because it actually opens the editor; the tests before it only ask.
    if (!Contacts::TypedKeyStartsEdit(text, command) || !node || node->kind != rkItem ||
        !ContactsVTEditing(ContactsVT, current) || !ContactsVT->EditNode(current))
        return false;
    // The editor takes the character as its whole content.
    if (QWidget *editor = QApplication::focusWidget(); editor && editor != ContactsVT) {
        // Typing "k" on a cell showing "Miller" thus leaves "k". Editors that are not a line edit
        // keep their content and just receive the key.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->clear();
        // The original event is being delivered to the list, so the newly focused editor gets a
        // copy, handled before sendEvent returns.
        QKeyEvent typed(QEvent::KeyPress, Key->key(), Key->modifiers(), text);
        QCoreApplication::sendEvent(editor, &typed);
    }
    return true;
}
