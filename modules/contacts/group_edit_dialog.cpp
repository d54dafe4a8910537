// The contact-group editor's window: its controls and pages, the first show that loads the
// private copy (or makes a new group), status and read-only, the closing question, the store in
// one write transaction, Save and New, deleting and restoring, keys and the window's settings; and
// the entry functions.

#include "modules/contacts/group_edit_dialog.h"

#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/group_editor_rules.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/group_memb_frame.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tab_text_button.h"
#include "app/widgets/window_look.h"
#include "app/widgets/window_utils.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/module_item.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/last_edited_item_link.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/common/item_windows.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>

#include <tuple>

namespace {

// Text numbers for LangText and LangTextPart, so captions follow the chosen language.
enum : int {
    geTxtOK = 10,
    geTxtCancel = 11,
    geTxtDelete = 13,
    geTxtSaveAndNew = 48,
    geTxtRestore = 180,
    geTxtNotes = 226,
    geTxtStatusBox = 239,
    geTxtReferences = 243,
    geTxtFields = 609,
    geTxtMembers = 611,
    geTxtAddField = 613,
    geTxtEditField = 651,
    geTxtAttachments = 2300,
    geTxtReadOnly = 3456,
    geTxtNewGroup = 19433,    // 3123 names a sample group
    geTxtSaveChanges = 19434, // 191 is the new database's question
};

bool geMultiUser()
{
    return ItemUserRights().NetworkMode;
}

} // namespace

// ---- entry functions

void ShowContactGroupEditor(qint64 idGroup, qint64 idParent, qint32 idAccount, TUndoStack *UndoStack,
                            bool Deleted)
{
    // One window per group: the open one comes to the front.
    if (RaiseItemWindow(idGroup))
        return;
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!db)
        return;
    // The fields are set before Show() because FormShow reads them to decide what to load. An
    // idGroup of 0 asks for a new group under idParent.
    auto *dialog = new TContGroupEditDialog();
    dialog->FDB = db;
    dialog->FidGroup = idGroup;
    dialog->FidParent = idParent;
    dialog->FidAccount = idAccount;
    dialog->FUndoStack = UndoStack;
    dialog->FDeleted = Deleted;
    // Goes into GroupEditorButtons through UpdateButtons and so has a say in which buttons the
    // window offers. The modal entry leaves it at its default.
    dialog->FNonModal = true;
    dialog->Show();
}

// Takes the database from its caller instead of the main window, and passes no parent, account or
// undo stack. The result is whatever RunItemEditorModal returns for the window.
bool ShowContactGroupEditorModal(TDB &DB, qint64 idGroup, bool Deleted, bool History)
{
    auto *dialog = new TContGroupEditDialog();
    dialog->FDB = &DB;
    dialog->FidGroup = idGroup;
    dialog->FDeleted = Deleted;
    dialog->FHistory = History;
    return RunItemEditorModal(dialog);
}

// ---- the window

TContGroupEditDialog::TContGroupEditDialog(QWidget *Owner) : TItemEditorWindow(Owner)
{
    setObjectName(QStringLiteral("ContGroupEditDialog"));
    setMinimumSize(420, 400);
    resize(ScaleToDPI(560), ScaleToDPI(650));
    createControls();
    QFont font = this->font();
    // Large fonts are held at 12 points: a setting of 14 gives 12, one of 10 stays 10, and 0 keeps
    // the window's own font. The controls already exist and take the font over from the window.
    if (Settings::MainForm.FontSize > 0)
        font.setPointSize(std::min(12, Settings::MainForm.FontSize));
    setFont(font);
}

TContGroupEditDialog::~TContGroupEditDialog()
{
    if (MainWindowServices().DeleteItemWindow)
        MainWindowServices().DeleteItemWindow(this);
    // A window that was not shown has no meaningful size or group, so it leaves the settings and
    // the tree's selection untouched.
    if (FFirstShown) {
        // The groups tree selects the edited group when it is next filled.
        if (MainWindowServices().CurrentModuleWindow)
            if (auto *contacts = dynamic_cast<TContactsForm *>(MainWindowServices().CurrentModuleWindow()))
                contacts->SelectGroupWhenFilled(FidGroup);
        Settings::MainForm.ContGroupEditMaximized = isMaximized();
        Settings::MainForm.ContGroupEditGridHeight = PersonalSG->height();
    }
    // The frames and the grid let go of the group here, while it still exists. FGroups is freed
    // when this body has ended, but the child widgets are destroyed later still, by QWidget's
    // destructor.
    if (GroupMembFrame1)
        GroupMembFrame1->Done();
    if (AttachmFilesFrame1)
        AttachmFilesFrame1->Done();
    if (AttachmFilesFrame2)
        AttachmFilesFrame2->Done();
    // The grid's row controls point into the field definitions: they go before the list.
    if (PersonalSG)
        PersonalSG->ClearRows();
    // The lambda copies its values, since this window no longer exists when it runs. Group number
    // 0 makes the next window start a new group under the same parent and account.
    if (FSaveAndNew)
        // Opened once this window has gone, so that both never hold the same new group.
        QTimer::singleShot(0, [parent = FidParent, account = FidAccount, undo = FUndoStack] {
            ShowContactGroupEditor(0, parent, account, undo, false);
        });
}

void TContGroupEditDialog::createControls()
{
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    auto *tabBar = new QWidget(this);
    tabBar->setObjectName(QStringLiteral("ContTabBtnsPnl"));
    auto *tabs = new QHBoxLayout(tabBar);
    tabs->setContentsMargins(ScaleToDPI(5), ScaleToDPI(5), ScaleToDPI(5), 0);
    tabs->setSpacing(0);
    PersonalTabBtn = AddPreviewPageButton(tabBar, tabs, "PersonalTabBtn");
    GroupMembTabBtn = AddPreviewPageButton(tabBar, tabs, "GroupMembTabBtn");
    AttachmTabBtn = AddPreviewPageButton(tabBar, tabs, "AttachmTabBtn");
    ReferencesTabBtn = AddPreviewPageButton(tabBar, tabs, "ReferencesTabBtn");
    tabs->addStretch(1);
    main->addWidget(tabBar);

    ContactEditPC = new QStackedWidget(this);
    ContactEditPC->setObjectName(QStringLiteral("ContactEditPC"));
    main->addWidget(ContactEditPC, 1);
    PersonalTS = AddStackPage(ContactEditPC, "PersonalTS");
    GroupMembTS = AddStackPage(ContactEditPC, "GroupMembTS");
    AttachmTS = AddStackPage(ContactEditPC, "AttachmTS");
    ReferencesTS = AddStackPage(ContactEditPC, "ReferencesTS");

    createToolBar();
    PersonalTS->layout()->addWidget(TagToolBarFrame1);
    Splitter1 = new QSplitter(Qt::Vertical, PersonalTS);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    PersonalTS->layout()->addWidget(Splitter1);
    createGrid();
    NotesMem = new TTagEditFrame(Splitter1);
    NotesMem->setObjectName(QStringLiteral("NotesMem"));
    NotesMem->MultiLine = true;
    NotesMem->Capitalize = true;
    Splitter1->addWidget(NotesMem);
    // The notes are the splitter's second part, after the grid at index 0, and take the extra
    // height when the window grows.
    Splitter1->setStretchFactor(1, 1);
    AttachmFilesFrame1 = new TAttachmFrame2(PersonalTS);
    AttachmFilesFrame1->setObjectName(QStringLiteral("AttachmFilesFrame1"));
    PersonalTS->layout()->addWidget(AttachmFilesFrame1);

    GroupMembFrame1 = new TGroupMembFrame(GroupMembTS);
    GroupMembFrame1->setObjectName(QStringLiteral("GroupMembFrame1"));
    GroupMembTS->layout()->addWidget(GroupMembFrame1);
    AttachmFilesFrame2 = new TAttachmFilesFrame(AttachmTS);
    AttachmFilesFrame2->setObjectName(QStringLiteral("AttachmFilesFrame2"));
    AttachmTS->layout()->addWidget(AttachmFilesFrame2);

    CreateButtonRow(main);
    ConnectPageButtons(ContactEditPC,
                       {{PersonalTabBtn, PersonalTS},
                        {GroupMembTabBtn, GroupMembTS},
                        {AttachmTabBtn, AttachmTS},
                        {ReferencesTabBtn, ReferencesTS}},
                       [this](QWidget *Page) { ShowPage(Page); });

    // These callbacks just mark the window as changed. FormShow clears the mark once loading is
    // over, so what loading sets off does not count as an edit.
    AttachmFilesFrame1->OnChange = [this] { ContactChange(); };
    AttachmFilesFrame2->OnDataChange = [this] { ContactChange(); };
    GroupMembFrame1->OnChange = [this] { ContactChange(); };
    // The members frame words its own tab, and the button is sized to fit: a caption 70 wide gives
    // 90 when 20 scales to 20.
    GroupMembFrame1->OnTabCaption = [this](const QString &Caption) {
        GroupMembTabBtn->setText(Caption);
        GroupMembTabBtn->setAccessibleName(Caption);
        GroupMembTabBtn->setFixedWidth(GroupMembTabBtn->fontMetrics().horizontalAdvance(Caption) +
                                       ScaleToDPI(20));
    };
    // Has to come last, as it writes to controls made above without testing them. FGroup is still
    // null here, so the title is the one for a new group.
    LanguageChanged();
}

void TContGroupEditDialog::createToolBar()
{
    // The formatting bar formats the notes or the text row in use and carries the editor's field,
    // status and read-only commands.
    TagToolBarFrame1 = new TTagToolBarFrame(PersonalTS);
    TagToolBarFrame1->setObjectName(QStringLiteral("TagToolBarFrame1"));
    // The four results are assigned by position, so their order must stay that of
    // AddFieldBarItems, as must the order of the callbacks.
    std::tie(AddField, EditField, StatusCB, ReadOnlyCB) =
        AddFieldBarItems(TagToolBarFrame1, "EditField",
                         {[this] { AddFieldBtnClick(); }, [this] { EditFieldsBtnClick(); },
                          [this](int Index) { StatusCBChange(Index); }, [this] { ReadOnlyCBClick(); }});
}

void TContGroupEditDialog::LanguageChanged()
{
    TItemEditorWindow::LanguageChanged();
    OKBtn->setText(LangText(geTxtOK));
    CancelBtn->setText(LangText(geTxtCancel));
    SaveAndNewBtn->setText(LangText(geTxtSaveAndNew));
    DeleteBtn->setText(LangText(FDeleted ? geTxtRestore : geTxtDelete));
    CaptionPageButtons({{PersonalTabBtn, geTxtFields},
                        {AttachmTabBtn, geTxtAttachments},
                        {ReferencesTabBtn, geTxtReferences}});
    // The members tab is not captioned above because its text comes from this frame through
    // OnTabCaption.
    GroupMembFrame1->UpdateTexts();
    AddField->setText(LangText(geTxtAddField));
    EditField->setText(LangText(geTxtEditField));
    StatusCB->setAccessibleName(LangTextPart(geTxtStatusBox, 0));
    ReadOnlyCB->setText(LangText(geTxtReadOnly));
    ReadOnlyCB->setAccessibleName(ReadOnlyCB->text());
    NotesMem->RichViewEdit->setAccessibleName(LangText(geTxtNotes));
    setWindowTitle(FGroup && !FGroup->Subject().isEmpty() ? FGroup->Subject() : LangText(geTxtNewGroup));
    if (FGroup)
        FitGridColumns();
}

void TContGroupEditDialog::FormShow()
{
    if (!Settings::MainForm.ContGroupEdit.isEmpty())
        setGeometry(FitRectToDesktop(Settings::MainForm.ContGroupEdit));
    // The first size is the grid's, the second the notes'. The latter is at least 1, so that it is
    // a usable share even if the splitter has no height yet.
    if (Settings::MainForm.ContGroupEditGridHeight > 0)
        Splitter1->setSizes({Settings::MainForm.ContGroupEditGridHeight, std::max(1, Splitter1->height())});
    FGroups = std::make_unique<TContactList>(FDB, true, false, FDeleted);
    if (FUndoStack)
        static_cast<TItemUndoStack *>(FUndoStack)->RegisterList(*FGroups);
    if (FHistory)
        FGroups->LoadHistory(qint32(FidGroup));
    else if (FidGroup != 0)
        FGroups->Load(QString::number(FidGroup));
    // Reached for a new group, and also when the number asked for was not found. In the second
    // case the new group takes that number over; otherwise FidGroup takes the one that AddNew
    // gave.
    if (FGroups->Count() == 0) {
        // The parent goes into the list first: the new group finds it there and takes its access.
        if (FidParent != 0)
            FGroups->Load(QString::number(FidParent));
        TContact *group = FGroups->AddNew();
        if (FidGroup != 0)
            group->SetidItem(FidGroup);
        else
            FidGroup = group->idItem();
        if (FidAccount > 0)
            group->SetidAccount(FidAccount);
        // The new group sorts behind the existing top-level ones: a largest index of 7 gives 8.
        group->SetIndex(FDB->ReadFieldAsInteger(QStringLiteral(
                            "select Max(GroupIndex) from GroupUserDataView where idContact in(select "
                            "idContact from GroupEditView where idParent=0 and Status=0 and CollAdr=0)")) +
                        1);
        group->SetidParent(FidParent);
    }
    // The last entry is the edited group. With a parent loaded first the list holds the parent and
    // the new group, so Get(1) is taken; a single loaded group is Get(0). FGroups owns it, and
    // FGroup merely points to it.
    FGroup = static_cast<TContactGroup *>(FGroups->Get(FGroups->Count() - 1));
    fillGrid();
    setWindowTitle(FGroup->Subject().isEmpty() ? LangText(geTxtNewGroup) : FGroup->Subject());
    NotesMem->LoadTagText(FGroup->NotesHTML());
    NotesMem->SetLiveSpelling((Settings::Options.SpellCheckModules & 1) != 0);
    FillStatusBox(StatusCB, *FGroup);
    ReadOnlyCB->setChecked(FGroup->StatusReadOnly());
    ReadOnlyCB->setEnabled(!FGroup->NetworkReadOnly());
    // Registered once FidGroup is final, so that RaiseItemWindow can find a new group under its
    // real number.
    if (MainWindowServices().AddItemWindow)
        MainWindowServices().AddItemWindow(FidGroup, this);
    GroupMembFrame1->Load(*FDB, FGroup);
    // Applies read-only to the whole window and also loads the attachments. It needs the grid's
    // rows and the check box filled in first. FCreating is still set, so this call does not mark a
    // change.
    ReadOnlyCBClick();
    LoadReferences();
    ShowPage(PersonalTS);
    if (Settings::MainForm.ContGroupEditMaximized)
        showMaximized();
    PersonalSG->setCurrentCell(0, 1);
    PersonalSG->SelectRow(0, true);
    UpdateButtons();
    // The flags are cleared after the steps above, which may have set them through the change
    // callbacks. Clearing them earlier could make closing an untouched window ask about changes.
    FSaveAndNew = false;
    FModified = false;
    PersonalSG->Modified = false;
    FCreating = false;
    emit shown();
}

// ---- status and read-only

void TContGroupEditDialog::StatusCBChange(int Index)
{
    // FGroup is null before the first show and again after a deletion.
    if (!FGroup)
        return;
    // The custom choice gives the group the user's access for new items at once. The other choices
    // wait for ApplyStatusChoice in OKBtnClick.
    if (Index == int(isCustom))
        FGroup->SetAccess(ItemUserRights().NewItemAccess);
    FModified = true;
}

bool TContGroupEditDialog::EditorReadOnly() const
{
    return Contacts::GroupEditorReadOnly(ReadOnlyCB->isChecked(), geMultiUser(),
                                         FGroup && FGroup->NetworkReadOnly());
}

// Brings the whole window in line with the read-only state, both at loading and at a click on the
// box.
void TContGroupEditDialog::ReadOnlyCBClick()
{
    if (!FGroup)
        return;
    const bool readOnly = EditorReadOnly();
    DeleteBtn->setEnabled(FGroup->IsStored() && !readOnly);
    GroupMembFrame1->SetReadOnly(readOnly);
    NotesMem->RichViewEdit->setReadOnly(readOnly);
    StatusCB->setEnabled(!readOnly);
    // An open line editor got its read-only state when it was created, so it must go before the
    // state changes. The current row is selected again further down and may then open an editor in
    // the new state.
    endGridEditing();
    PersonalSG->SetItem(FDB, FGroup, readOnly);
    for (int row = 0; row < PersonalSG->rowCount(); ++row) {
        QWidget *control = PersonalSG->RowControl(row);
        // Buttons, address grids and row editors are not disabled here. Row editors are set to
        // read-only instead, which leaves their text open to selecting and copying.
        if (control && !qobject_cast<QToolButton *>(control) && !PersonalSG->AddressGrid(row) &&
            !PersonalSG->RowEditor(row))
            control->setEnabled(!readOnly);
        if (TTagEditFrame *editor = PersonalSG->RowEditor(row))
            editor->RichViewEdit->setReadOnly(readOnly);
    }
    if (PersonalSG->currentRow() >= 0)
        PersonalSG->SelectRow(PersonalSG->currentRow(), PersonalSG->hasFocus());
    PersonalSG->PlaceControls();
    PersonalSG->viewport()->update();
    AttachmFilesFrame1->Load(FGroup, readOnly, false);
    AttachmFilesFrame2->Load(FGroup, readOnly, false);
    UpdateButtons();
    // The call from FormShow merely shows the stored state and must not count as an edit.
    if (!FCreating)
        FModified = true;
}

void TContGroupEditDialog::ContactChange()
{
    FModified = true;
}

void TContGroupEditDialog::UpdateButtons()
{
    // Change callbacks may come while the window is still being built, before these controls
    // exist.
    if (!OKBtn || !PersonalSG)
        return;
    // The rules get plain values and no widgets. RowField keeps its default when the current row
    // has no field.
    Contacts::TGroupEditorButtonsInput in;
    in.NameLength = NameFieldLength();
    in.NonModal = FNonModal;
    in.ReferencesPage = ContactEditPC->currentWidget() == ReferencesTS;
    in.Row = PersonalSG->currentRow();
    in.RowCount = PersonalSG->rowCount();
    if (const TContactField *field = PersonalSG->RowField(in.Row))
        in.RowField = field->idField();
    const Contacts::TGroupEditorButtons state = Contacts::GroupEditorButtons(in);
    OKBtn->setEnabled(state.OK);
    SaveAndNewBtn->setEnabled(state.SaveAndNew);
    SaveAndNewBtn->setVisible(state.SaveAndNewVisible);
    // Without a known field the three field buttons keep their last state.
    if (state.FieldKnown) {
        DelFieldBtn->setEnabled(state.DeleteField);
        MoveUpBtn->setEnabled(state.MoveUp);
        MoveDownBtn->setEnabled(state.MoveDown);
    }
    FieldsBtnUpdate();
}

// ---- pages

void TContGroupEditDialog::ShowPage(QWidget *Page)
{
    // The references page cannot be opened without its frame, which LoadReferences makes if the
    // service is there.
    if (Page == ReferencesTS && !LinksFrame1)
        return;
    ContactEditPC->setCurrentWidget(Page);
    PersonalTabBtn->setChecked(Page == PersonalTS);
    GroupMembTabBtn->setChecked(Page == GroupMembTS);
    AttachmTabBtn->setChecked(Page == AttachmTS);
    ReferencesTabBtn->setChecked(Page == ReferencesTS);
    // The frame is built afresh at this point, so addresses typed meanwhile count. The page must
    // already be current: LoadReferences checks that and falls back to the personal page if no
    // frame comes.
    if (Page == ReferencesTS)
        LoadReferences();
    UpdateButtons();
}

void TContGroupEditDialog::LoadReferences()
{
    if (!FGroup || !FDB)
        return;
    QStringList addresses;
    const TContactFieldList &fields = FGroup->Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        const QString value = FGroup->GetField(i).trimmed().toLower();
        if (LooksLikeEmail(value) && !addresses.contains(value))
            addresses << value;
    }
    addresses.sort();
    // Must be read before the frame is deleted, as it depends on LinksFrame1.
    const bool shown = LinksFrame1 && ContactEditPC->currentWidget() == ReferencesTS;
    delete LinksFrame1;
    LinksFrame1 = nullptr;
    if (ContactsServices().CreateLinksFrame)
        LinksFrame1 = ContactsServices().CreateLinksFrame(ReferencesTS, *FDB, FGroup, addresses.join(u','));
    if (LinksFrame1) {
        LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
        ReferencesTS->layout()->addWidget(LinksFrame1);
    } else if (shown) {
        ShowPage(PersonalTS);
    }
    ReferencesTabBtn->setEnabled(LinksFrame1 != nullptr);
}

// ---- closing

bool TContGroupEditDialog::HasChanges() const
{
    // Edits are noted in four places: the window's flag for members, attachments and status, the
    // field definitions, the grid, and the notes. Leaving one out would let its edits be lost on
    // closing without a question.
    return FModified || FFieldsChanged || PersonalSG->Modified || NotesMem->Modified();
}

QString TContGroupEditDialog::SaveChangesQuestion() const
{
    return LangText(geTxtSaveChanges);
}

// Returned by reference to the setting that FormShow reads, so a caller can store the window's
// place directly.
QRect &TContGroupEditDialog::GeometrySetting()
{
    return Settings::MainForm.ContGroupEdit;
}

// ---- storing

bool TContGroupEditDialog::OKBtnClick()
{
    // The button's state doubles as the rule for storing. Save and New comes through here as well
    // and is refused when OK is disabled.
    if (!FGroup || !FDB || !OKBtn->isEnabled())
        return false;
    // The notes are checked before anything reaches the group, so a refusal leaves the group as it
    // was.
    const QString notes = NotesMem->SaveTagText();
    if (!NotesMayBeStored(notes))
        return false;
    // Order matters: text still in a focused or open editor must land in the grid before the rows
    // are stored from it.
    handOverFocusedEditor();
    endGridEditing();
    for (int row = 0; row < PersonalSG->rowCount(); ++row)
        StoreGridRow(row);
    FGroup->SetNotesHTML(notes);
    // The last argument is true when the database name includes a server.
    ApplyStatusChoice(*FGroup, StatusCB->currentIndex(), ReadOnlyCB->isChecked(),
                      !GetDBServerName(FDB->DatabaseName()).isEmpty());
    return StoreAndClose(*FGroup, [this] { storeInTransaction(); });
}

void TContGroupEditDialog::storeInTransaction()
{
    TDB &db = *FDB;
    // Store may change these marks, so they are taken beforehand for the failure branch to put
    // back.
    const bool wasStored = FGroup->IsStored();
    const bool userData = FGroup->UserDataModified();
    const bool members = FGroup->ContactsModified();
    // The definitions, the group with its order, attachments and members, and the parents' expanded
    // state commit together: a failure anywhere leaves the database as it was.
    WriteInOneTransaction(
        db,
        [&] {
            if (FFieldsChanged)
                storeFieldDefinitions();
            FGroup->Store(true);
            TSQL *sql = db.PrepareWriteSQL(
                1, QStringLiteral("update GroupUserDataView set Expanded=1 where idContact=:P0"));
            // Covers the parent chosen now and the one the window was opened with. If they are
            // equal, the same update simply runs twice.
            for (qint64 parent : {FGroup->idParent(), FidParent}) {
                sql->Params()[0].SetAsInt64(parent);
                sql->ExecQuery();
            }
        },
        [&] {
            // The rollback undoes the database but not the objects. They are marked as unsaved
            // again so that a second attempt writes everything; a group that was not stored before
            // needs its user data written in each case, hence !wasStored.
            FGroup->SetIsStored(wasStored);
            FGroup->SetModified(true);
            FGroup->SetUserDataModified(userData || !wasStored);
            FGroup->SetContactsModified(members);
            if (FFieldsChanged)
                FGroups->Fields().MarkUnstored();
        });
}

void TContGroupEditDialog::SaveAndNewBtnClick()
{
    // Set before storing because the destructor reads it to open the next window. If nothing was
    // stored, it is taken back, and a later Cancel opens no new group.
    FSaveAndNew = true;
    FModalResult = mrOk;
    if (!OKBtnClick())
        FSaveAndNew = false;
}

void TContGroupEditDialog::DeleteBtnClick(bool Shift)
{
    if (!FGroup || !FGroup->IsStored())
        return;
    // For a group in the trash the same button restores it and tells the trash view, if there is
    // one.
    if (FDeleted) {
        TContactList::RestoreContactGroups(*FDB, QString::number(FidGroup));
        if (ContactsServices().TrashChanged)
            ContactsServices().TrashChanged();
    } else {
        FGroup->SetStatusReadOnly(ReadOnlyCB->isChecked());
        endGridEditing();
        // The row controls point into the field definitions, so they go before the group is
        // deleted.
        PersonalSG->ClearRows();
        FGroups->DeleteItem(FGroup, !Shift, false);
        // Cleared so that later calls such as resizeEvent or LanguageChanged skip the group
        // instead of using a deleted one.
        FGroup = nullptr;
    }
    finish(mrOk);
}

// ---- keys and layout

bool TContGroupEditDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::KeyPress)
        return TItemEditorWindow::eventFilter(Watched, Event);
    auto *key = static_cast<QKeyEvent *>(Event);
    // Shift+Tab in the notes goes back to the grid's last row.
    if (NotesMem && Watched == NotesMem->RichViewEdit && key->key() == Qt::Key_Backtab &&
        PersonalSG->rowCount() > 0) {
        const int last = PersonalSG->rowCount() - 1;
        PersonalSG->setCurrentCell(last, 1);
        if (TAddressGrid *address = PersonalSG->AddressGrid(last)) {
            address->SetCurrentLine(address->LineCount() - 1);
            address->setFocus(Qt::BacktabFocusReason);
        } else if (QWidget *control = PersonalSG->RowControl(last);
                   control && control->isVisible() && control->focusPolicy() != Qt::NoFocus) {
            control->setFocus(Qt::BacktabFocusReason);
        } else {
            PersonalSG->setFocus(Qt::BacktabFocusReason);
        }
        return true;
    }
    return TItemEditorWindow::eventFilter(Watched, Event);
}

void TContGroupEditDialog::resizeEvent(QResizeEvent *Event)
{
    TItemEditorWindow::resizeEvent(Event);
    // Resizing also happens in the constructor, before FormShow has loaded a group and filled the
    // rows.
    if (FGroup)
        FitGridColumns();
}
