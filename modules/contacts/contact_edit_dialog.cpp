// The contact editor's window: its controls and pages, the first show that loads the private
// copy, status and read-only, the closing question, the store in one write transaction, Save and
// New, deleting and restoring, the membership dialog, keys and the window's settings; and the
// entry functions.

#include "modules/contacts/contact_edit_dialog.h"

#include "modules/contacts/contacts_services.h"
#include "modules/contacts/dialogs/date_field_frame.h"
#include "modules/contacts/dialogs/field_frame.h"
#include "modules/contacts/dialogs/membership_dialog.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/group_edit_dialog.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tab_text_button.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/window_look.h"
#include "app/widgets/window_utils.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/default_calendars.h"
#include "items/modules/module_item.h"
#include "items/views/contact_views.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <tuple>

namespace {

// Numbers of the language texts used for this window's captions, title and closing question.
enum : int {
    ceTxtOK = 10,
    ceTxtCancel = 11,
    ceTxtDelete = 13,
    ceTxtSaveAndNew = 48,
    ceTxtRestore = 180,
    ceTxtSaveChanges = 19432, // 191 is the new database's question
    ceTxtCollected = 207,
    ceTxtAllFields = 208,
    ceTxtNoName = 212,
    ceTxtReferences = 243,
    ceTxtAttachments = 2300,
    ceTxtReadOnly = 3456,
    ceTxtPersonal = 6082,
    ceTxtSelectTags = 13229,
    ceTxtAddField = 613,
    ceTxtStatusBox = 239,
};

// In network mode the read-only box alone does not lock the editor; see EditorReadOnly.
bool ceMultiUser()
{
    return ItemUserRights().NetworkMode;
}

} // namespace

// ---- entry functions

void ShowContactEditor(qint64 idContact, qint64 idGroup, qint32 idAccount, TUndoStack *UndoStack,
                       bool CollectedAdr, bool Deleted)
{
    // Id 0 stands for a new contact and has no item type to test, so it skips the group check.
    if (idContact != 0 && ItemTypeOfID(idContact) == itContGroup) {
        ShowContactGroupEditor(idContact, idGroup, idAccount, UndoStack, Deleted);
        return;
    }
    // One window per contact: the open one comes to the front.
    if (RaiseItemWindow(idContact))
        return;
    // The service may not be set, and it may return null; in both cases no window is opened.
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!db)
        return;
    // FormShow loads the contact from these fields, so all of them have to be set before Show.
    auto *dialog = new TContEditDialog();
    dialog->FDB = db;
    dialog->FidContact = idContact;
    dialog->FidGroup = idGroup;
    dialog->FidAccount = idAccount;
    dialog->FUndoStack = UndoStack;
    dialog->FCollectedAdr = CollectedAdr;
    dialog->FDeleted = Deleted;
    dialog->Show();
}

// Unlike ShowContactEditor, this takes the database from the caller and does not look for a window
// already open on the contact.
bool ShowContactEditorModal(TDB &DB, qint64 idContact, bool CollectedAdr, bool Deleted, bool History)
{
    if (idContact != 0 && ItemTypeOfID(idContact) == itContGroup)
        return ShowContactGroupEditorModal(DB, idContact, Deleted, History);
    auto *dialog = new TContEditDialog();
    dialog->FDB = &DB;
    dialog->FidContact = idContact;
    dialog->FCollectedAdr = CollectedAdr;
    dialog->FDeleted = Deleted;
    dialog->FHistory = History;
    // Save and New would open its next window through ShowContactEditor, outside this modal call.
    dialog->SaveAndNewBtn->setEnabled(false);
    return RunItemEditorModal(dialog);
}

// ---- the window

TContEditDialog::TContEditDialog(QWidget *Owner) : TItemEditorWindow(Owner)
{
    setObjectName(QStringLiteral("ContEditDialog"));
    setMinimumSize(460, 400);
    resize(ScaleToDPI(1000), ScaleToDPI(700));
    // FormCreate sets callbacks and sizes on the controls, so they must exist first.
    createControls();
    FormCreate();
}

TContEditDialog::~TContEditDialog()
{
    if (MainWindowServices().DeleteItemWindow)
        MainWindowServices().DeleteItemWindow(this);
    // A window that was never shown has no meaningful size or page, so it must not overwrite the
    // remembered settings.
    if (FFirstShown) {
        RememberSectionStates();
        Settings::MainForm.ContEditNotesHeight = NotesAllPan ? NotesAllPan->height() : 0;
        Settings::MainForm.ContEditMaximized = isMaximized();
        Settings::Contacts.AllTabActive = ContactEditPC->currentWidget() == AllFieldsTS;
    }
    if (FSaveAndNew)
        // Opened once this window has gone, so that both never hold the same new contact.
        QTimer::singleShot(0, [group = FidGroup, account = FidAccount, undo = FUndoStack] {
            // The lambda holds copies of the three values, because this window's fields no longer
            // exist when the timer fires.
            ShowContactEditor(0, group, account, undo, false, false);
        });
}

// Builds the window from top to bottom: page buttons, formatting bar with tag strip, pages,
// attachment strip and button row. The order of the addWidget calls is the order on screen.
void TContEditDialog::createControls()
{
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    ContTabBtnsPnl = new QWidget(this);
    ContTabBtnsPnl->setObjectName(QStringLiteral("ContTabBtnsPnl"));
    auto *tabs = new QHBoxLayout(ContTabBtnsPnl);
    tabs->setContentsMargins(ScaleToDPI(5), ScaleToDPI(5), ScaleToDPI(5), 0);
    tabs->setSpacing(0);
    PersonalTabBtn = AddPreviewPageButton(ContTabBtnsPnl, tabs, "PersonalTabBtn");
    AllFieldsTabBtn = AddPreviewPageButton(ContTabBtnsPnl, tabs, "AllFieldsTabBtn");
    AttachmTabBtn = AddPreviewPageButton(ContTabBtnsPnl, tabs, "AttachmTabBtn");
    ReferencesTabBtn = AddPreviewPageButton(ContTabBtnsPnl, tabs, "ReferencesTabBtn");
    tabs->addStretch(1);
    main->addWidget(ContTabBtnsPnl);

    createToolBar();
    main->addWidget(ForTagsPan);

    ContactEditPC = new QStackedWidget(this);
    ContactEditPC->setObjectName(QStringLiteral("ContactEditPC"));
    main->addWidget(ContactEditPC, 1);
    createPages();

    AttachmFilesFrame1 = new TAttachmFrame2(this);
    AttachmFilesFrame1->setObjectName(QStringLiteral("AttachmFilesFrame1"));
    main->addWidget(AttachmFilesFrame1);

    CreateButtonRow(main);
    // Pairs each button with its page, so it can run only after createPages has made the pages.
    ConnectPageButtons(ContactEditPC,
                       {{PersonalTabBtn, PersonalTS},
                        {AllFieldsTabBtn, AllFieldsTS},
                        {AttachmTabBtn, AttachmTS},
                        {ReferencesTabBtn, ReferencesTS}},
                       [this](QWidget *Page) { ShowPage(Page); });

    // Each resize restarts this timer, so the tag buttons are rebuilt once, 250 ms after the last
    // size change, and not at every step of a drag.
    ResizeTimer = new QTimer(this);
    ResizeTimer->setSingleShot(true);
    ResizeTimer->setInterval(250);
    connect(ResizeTimer, &QTimer::timeout, this, [this] { BuildTagButtons(); });
    // Stands last because it sets captions on nearly all the controls made above. No contact is
    // loaded yet, so the part that depends on one is skipped.
    LanguageChanged();
}

void TContEditDialog::createToolBar()
{
    // The formatting bar over the tag strip: it formats whichever notes or text row is in use, and
    // carries the editor's tag, field, status and read-only commands.
    ForTagsPan = new QWidget(this);
    ForTagsPan->setObjectName(QStringLiteral("ForTagsPan"));
    auto *column = new QVBoxLayout(ForTagsPan);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    TagToolBarFrame1 = new TTagToolBarFrame(ForTagsPan);
    TagToolBarFrame1->setObjectName(QStringLiteral("TagToolBarFrame1"));
    column->addWidget(TagToolBarFrame1);
    SelectTagsAC = new QAction(this);
    SelectTagsAC->setObjectName(QStringLiteral("SelectTagsAC"));
    connect(SelectTagsAC, &QAction::triggered, this, [this] { SelectTagsACExecute(); });
    BindSelectTagsButton(TagToolBarFrame1, SelectTagsAC);
    // The tie and the list of handlers follow the same order: add field, edit fields, status,
    // read-only. Changing one side alone would connect a control to the wrong handler.
    std::tie(AddField, EditFields, StatusCB, ReadOnlyCB) =
        AddFieldBarItems(TagToolBarFrame1, "EditFields",
                         {[this] { AddFieldBtnClick(); }, [this] { EditFieldsBtnClick(); },
                          [this](int Index) { StatusCBChange(Index); }, [this] { ReadOnlyCBClick(); }});
    TagsPnl = AddTagStripRow(ForTagsPan, column);
}

void TContEditDialog::createPages()
{
    const auto page = [this](const char *Name) { return AddStackPage(ContactEditPC, Name); };
    PersonalTS = page("PersonalTS");
    AllFieldsTS = page("AllFieldsTS");
    AttachmTS = page("AttachmTS");
    ReferencesTS = page("ReferencesTS");
    // Comes before the avatar is created, since PhotoPan is tested right after it. Without a
    // PhotoPan that has a layout, the avatar becomes a plain child of the page.
    CreatePersonalPage();
    // The avatar stands right of the name section at the top of the page.
    if (PhotoPan && PhotoPan->layout())
        PhotoPan->layout()->addWidget(createAvatar(PhotoPan));
    else
        createAvatar(PersonalTS);
    CreateGrid();
    AttachmFilesFrame2 = new TAttachmFilesFrame(AttachmTS);
    AttachmFilesFrame2->setObjectName(QStringLiteral("AttachmFilesFrame2"));
    AttachmTS->layout()->addWidget(AttachmFilesFrame2);
}

void TContEditDialog::FormCreate()
{
    // Stays true until the end of FormShow. Meanwhile ReadOnlyCBClick does not mark the contact as
    // changed and resizeEvent does not start the timer.
    FCreating = true;
    if (NotesAllPan && Settings::MainForm.ContEditNotesHeight > 0)
        NotesAllPan->resize(NotesAllPan->width(), Settings::MainForm.ContEditNotesHeight);
    QFont font = this->font();
    // The font setting is capped at 12 points: 9 gives 9, 14 gives 12, and 0 keeps the default
    // size.
    if (Settings::MainForm.FontSize > 0)
        font.setPointSize(std::min(12, Settings::MainForm.FontSize));
    setFont(font);
    // The strip below the pages and the list on the attachments page show the same contact, so a
    // change in either marks the window as changed.
    AttachmFilesFrame1->OnChange = [this] { ContactChange(); };
    AttachmFilesFrame2->OnDataChange = [this] { ContactChange(); };
    NotesMem->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { TagTyped(Tag); };
}

void TContEditDialog::LanguageChanged()
{
    TItemEditorWindow::LanguageChanged();
    OKBtn->setText(LangText(ceTxtOK));
    CancelBtn->setText(LangText(ceTxtCancel));
    SaveAndNewBtn->setText(LangText(ceTxtSaveAndNew));
    // FormShow sets this text again once the database has told it whether the contact lies in the
    // trash.
    DeleteBtn->setText(LangText(FDeleted ? ceTxtRestore : ceTxtDelete));
    CaptionPageButtons({{PersonalTabBtn, ceTxtPersonal},
                        {AllFieldsTabBtn, ceTxtAllFields},
                        {AttachmTabBtn, ceTxtAttachments},
                        {ReferencesTabBtn, ceTxtReferences}});
    SelectTagsAC->setText(LangText(ceTxtSelectTags));
    // The bar's tags button shows only its picture: a screen reader names it by what it does.
    TagToolBarFrame1->SetItemAccessibleName(TagToolBarFrame1->SelectTagsBtn, SelectTagsAC->text());
    AddField->setText(LangText(ceTxtAddField));
    StatusCB->setAccessibleName(LangTextPart(ceTxtStatusBox, 0));
    ReadOnlyCB->setText(LangText(ceTxtReadOnly));
    ReadOnlyCB->setAccessibleName(ReadOnlyCB->text());
    UpdateFieldActions();
    // The first call comes from createControls, before a contact exists. Later calls also have to
    // renew the title, the row captions and the grid, which contain translated names.
    if (FContact) {
        setWindowTitle(FContact->Subject().isEmpty() ? LangText(ceTxtNoName) : FContact->Subject());
        for (TFieldFrame *section : FSections) {
            for (int i = 0; i < section->FieldCount(); ++i) {
                TFFField *row = section->Fields(i);
                // A row that was built without a caption stays without one.
                if (!row->Caption.isEmpty())
                    row->Caption = FieldNameOf(row->ID);
            }
            section->UpdateLayout();
        }
        FillFieldGrid();
    }
}

// Loads everything on the first show. The order matters: find out which book and state the contact
// is in, load layout and contact, build the pages, apply group access and read-only, and only then
// clear the change flags. Code that fills controls belongs before that clearing, otherwise merely
// opening the window could bring up the closing question.
void TContEditDialog::FormShow()
{
    if (!Settings::MainForm.ContEdit.isEmpty())
        setGeometry(FitRectToDesktop(Settings::MainForm.ContEdit));
    // An id the caller did not list is opened as it is stored: from the trash or the collected
    // addresses. Only an id without a row starts a new contact.
    if (FDB && FidContact != 0 && !FHistory) {
        TSQL *sql = FDB->PrepareReadSQL(
            QStringLiteral("select Status,CollAdr from ContactEditView where idContact=:P0"));
        sql->Params()[0].SetAsInt64(FidContact);
        sql->ExecQuery();
        if (!sql->Eof()) {
            // Status 1 means the trash. The stored values replace what the caller passed in, and
            // the lists created below depend on both flags.
            FDeleted = sql->Fields(0).AsInteger() == 1;
            FCollectedAdr = sql->Fields(1).AsInteger() == 1;
        }
        sql->Close();
        DeleteBtn->setText(LangText(FDeleted ? ceTxtRestore : ceTxtDelete));
    }
    // The personal page's layout depends on the book, so it is created after FCollectedAdr is
    // settled.
    FLayout = std::make_unique<TContactView>(FDB, FCollectedAdr, false);
    FLayout->Load(1);
    FContacts = std::make_unique<TContactList>(FDB, false, FCollectedAdr, FDeleted);
    // The list is registered with the undo stack before it is loaded or edited.
    if (FUndoStack)
        static_cast<TItemUndoStack *>(FUndoStack)->RegisterList(*FContacts);
    if (FHistory)
        FContacts->LoadHistory(qint32(FidContact));
    else if (FidContact != 0)
        FContacts->Load(QString::number(FidContact));
    FContacts->OnTagsChange = [this](TQRVLItem *) { ContactTagsChange(); };
    // Nothing was loaded, so a contact is added. An id given by the caller is kept; with id 0 the
    // window takes the new item's id. Either way FidContact and the contact agree, which storing
    // and registering the window rely on.
    if (FContacts->Count() == 0) {
        TContact *contact = FContacts->AddNew();
        if (FidContact != 0)
            contact->SetidItem(FidContact);
        else
            FidContact = contact->idItem();
        if (FidAccount > 0)
            contact->SetidAccount(FidAccount);
    }
    // The last item is the one edited, whichever branch above filled the list.
    FContact = FContacts->Get(FContacts->Count() - 1);
    FillFieldGrid();
    ReadOnlyCB->setChecked(FContact->StatusReadOnly());
    setWindowTitle(FContact->Subject().isEmpty() ? LangText(ceTxtNoName) : FContact->Subject());
    BuildPersonalPage();
    // A new contact made in a group takes the group's access.
    if (!FContact->IsStored() && FidGroup != 0 && FDB) {
        TSQL *sql = FDB->PrepareReadSQL(
            QStringLiteral("select Subject,ReadAccess from GroupEditView where idContact=:P0"));
        sql->Params()[0].SetAsInt64(FidGroup);
        sql->ExecQuery();
        if (!sql->Eof()) {
            FStartGroupName = sql->Fields(0).AsString();
            FContact->SetAccess(quint64(sql->Fields(1).AsInt64()));
            FContact->SetStatusReadOnly(false);
            ReadOnlyCB->setChecked(false);
            // Recorded as a choice, so the membership dialog starts with this group ticked and
            // storeInTransaction writes it.
            FChosenGroups = QStringList{QString::number(FidGroup)};
        }
        sql->Close();
    }
    updateMembershipText();
    NotesMem->LoadTagText(FContact->NotesHTML());
    NotesMem->SetLiveSpelling((Settings::Options.SpellCheckModules & 1) != 0);
    FillStatusBox(StatusCB, *FContact);
    ReadOnlyCB->setEnabled(!FContact->NetworkReadOnly());
    if (FContact->HasPicture())
        ContAvaPB->update();
    else
        PhotoClearMIClick();
    // Run as if the box had been clicked, because this call locks or unlocks the controls and also
    // loads the attachments. FCreating keeps it from counting as a change.
    ReadOnlyCBClick();
    if (Settings::Contacts.AllTabActive)
        ShowPage(AllFieldsTS);
    else
        ShowPage(PersonalTS);
    // Filling the controls above may have set these flags; from here on they stand for the user's
    // changes.
    FModified = false;
    FPhotoChanged = false;
    LoadReferences();
    // Registered only now, because a new contact gets its final id further up. ShowContactEditor
    // looks for an open window by that id.
    if (MainWindowServices().AddItemWindow)
        MainWindowServices().AddItemWindow(FidContact, this);
    if (Settings::MainForm.ContEditMaximized)
        showMaximized();
    // Ends the creation phase. BuildTagButtons comes after showMaximized, so it works with the
    // window's final width.
    FCreating = false;
    BuildTagButtons();
    // The first name's editor takes the keyboard with its text selected.
    if (!FSections.empty())
        for (int i = 0; i < FSections[0]->FieldCount(); ++i) {
            TFFField *row = FSections[0]->Fields(i);
            // Hidden rows and rows without a control are passed over; the break below ends the
            // search at the first usable row, even if that row takes no focus.
            if (!row->Shown || !row->Control)
                continue;
            if (auto *frame = dynamic_cast<TTagEditFrame *>(row->Control)) {
                frame->RichViewEdit->setFocus();
                frame->RichViewEdit->selectAll();
            } else if (row->Control->focusPolicy() != Qt::NoFocus) {
                row->Control->setFocus();
            }
            break;
        }
    emit shown();
}

// Builds the text for the membership label and the grid. With the account "Office" and the group
// "Friends" it gives "Office: Friends", without an account just "Friends". A collected address
// shows a fixed text instead of groups. Names chosen in the dialog take precedence over the stored
// ones, since they are not written until OK.
QString TContEditDialog::membershipText()
{
    if (FCollectedAdr)
        return LangText(ceTxtCollected);
    QString groups = FChosenGroupNames ? *FChosenGroupNames : FContact->GroupNames();
    if (groups.isEmpty() && !FContact->IsStored())
        groups = FStartGroupName;
    const QString account = FDB ? AccountName(*FDB, FContact->idAccount(), itContact) : QString();
    return account.isEmpty() ? groups : account + QStringLiteral(": ") + groups;
}

void TContEditDialog::updateMembershipText()
{
    if (MembershLab)
        MembershLab->setText(membershipText());
    // The membership always occupies the grid's last row, so the index comes from the row count.
    if (PersonalSG && PersonalSG->rowCount() > 0)
        PersonalSG->SetCell(PersonalSG->rowCount() - 1, membershipText());
}

// ---- status and read-only

void TContEditDialog::StatusCBChange(int Index)
{
    // Choosing the custom status starts from the access the user's rights give to new items.
    if (Index == int(isCustom))
        FContact->SetAccess(ItemUserRights().NewItemAccess);
    FModified = true;
}

// Outside network mode the ticked box locks the editor at once. In network mode the box is just a
// value to be stored, and only the contact's NetworkReadOnly locks: ticked box and NetworkReadOnly
// false give an editable window.
bool TContEditDialog::EditorReadOnly() const
{
    return (ReadOnlyCB->isChecked() && !ceMultiUser()) || (FContact && FContact->NetworkReadOnly());
}

// Brings all controls in line with EditorReadOnly. FormShow calls it too, so it doubles as the
// step that first hands the contact to the grid and the attachment frames.
void TContEditDialog::ReadOnlyCBClick()
{
    if (!FContact)
        return;
    const bool readOnly = EditorReadOnly();
    // A contact that is not stored yet has nothing to delete or restore.
    DeleteBtn->setEnabled(FContact->IsStored() && !readOnly);
    NotesMem->RichViewEdit->setReadOnly(readOnly);
    StatusCB->setEnabled(!readOnly);
    // The size test lets this run while there are no sections yet or fewer than six.
    for (size_t s = 0; s < FSections.size() && s < 6; ++s)
        for (int i = 0; i < FSections[s]->FieldCount(); ++i) {
            QWidget *control = FSections[s]->Fields(i)->Control;
            if (auto *frame = dynamic_cast<TTagEditFrame *>(control))
                frame->RichViewEdit->setReadOnly(readOnly);
            else if (auto *edit = qobject_cast<QLineEdit *>(control))
                edit->setReadOnly(readOnly);
        }
    if (PersonalSG) {
        // The grid gets the contact again together with the new state, and its embedded controls
        // are then placed anew.
        PersonalSG->SetItem(FDB, FContact, readOnly);
        PersonalSG->PlaceControls();
        PersonalSG->viewport()->update();
    }
    AttachmFilesFrame1->Load(FContact, readOnly, false);
    AttachmFilesFrame2->Load(FContact, readOnly, false);
    // Without the tag picker there is nothing to choose tags with.
    SelectTagsAC->setEnabled(!ReadOnlyCB->isChecked() && bool(ContactsServices().ChooseTags));
    UpdateFieldActions();
    BuildTagButtons();
    // During FormShow this call only sets up the window; afterwards it comes from the user and
    // counts as a change.
    if (!FCreating)
        FModified = true;
}

void TContEditDialog::ContactChange()
{
    FModified = true;
}

// ---- pages

void TContEditDialog::ShowPage(QWidget *Page)
{
    // Without a links frame the references page would be empty, so the current page stays.
    if (Page == ReferencesTS && !LinksFrame1)
        return;
    // The two page handlers run only on a real change of page, and before the switch, so the notes
    // editor is already in its new place when the page appears.
    const QWidget *before = ContactEditPC->currentWidget();
    if (Page == PersonalTS && before != PersonalTS)
        PersonalTSShow();
    else if (Page == AllFieldsTS && before != AllFieldsTS)
        AllFieldsTSShow();
    ContactEditPC->setCurrentWidget(Page);
    // All buttons are set here, so they stay right when code rather than a click changes the page.
    PersonalTabBtn->setChecked(Page == PersonalTS);
    AllFieldsTabBtn->setChecked(Page == AllFieldsTS);
    AttachmTabBtn->setChecked(Page == AttachmTS);
    ReferencesTabBtn->setChecked(Page == ReferencesTS);
    ReferencesTabBtn->setEnabled(LinksFrame1 != nullptr);
    // Rebuilds the links at each visit. LoadReferences replaces LinksFrame1, so no pointer to the
    // old frame may be kept across this call.
    if (Page == ReferencesTS)
        LoadReferences();
    UpdateFieldActions();
}

void TContEditDialog::PersonalTSShow()
{
    // There is one notes editor for two pages, and it moves to the page being shown; adding it to
    // a layout also changes its parent. FMovingShared marks the time of the move, and the guard
    // clears it on every way out.
    FMovingShared = true;
    const auto moved = qScopeGuard([this] { FMovingShared = false; });
    if (NotesMem && NotesPan && NotesMem->parentWidget() != NotesPan)
        NotesPan->layout()->addWidget(NotesMem);
    AttachmFilesFrame1->show();
}

void TContEditDialog::AllFieldsTSShow()
{
    FMovingShared = true;
    const auto moved = qScopeGuard([this] { FMovingShared = false; });
    if (NotesMem && NotesAllPan && NotesMem->parentWidget() != NotesAllPan)
        NotesAllPan->layout()->addWidget(NotesMem);
    if (PersonalSG) {
        // The grid takes the keyboard, and its current row is selected again; a row of -1 means
        // there is none.
        PersonalSG->setFocus();
        if (PersonalSG->currentRow() >= 0)
            PersonalSG->SelectRow(PersonalSG->currentRow(), true);
    }
}

// Collects the e-mail addresses among the contact's enabled fields and builds the links frame from
// them. Values are trimmed and lower-cased first, so two fields that differ only in case or outer
// spaces give one address.
void TContEditDialog::LoadReferences()
{
    if (!FContact || !FDB)
        return;
    QStringList addresses;
    const TContactFieldList &fields = FContact->Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        const QString value = FContact->GetField(i).trimmed().toLower();
        if (LooksLikeEmail(value) && !addresses.contains(value))
            addresses << value;
    }
    addresses.sort();
    // The pointer is cleared right after the delete, because no new frame is made when the service
    // is not set, and ShowPage and the button test it for null.
    delete LinksFrame1;
    LinksFrame1 = nullptr;
    if (ContactsServices().CreateLinksFrame)
        LinksFrame1 = ContactsServices().CreateLinksFrame(ReferencesTS, *FDB, FContact, addresses.join(u','));
    if (LinksFrame1) {
        LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
        ReferencesTS->layout()->addWidget(LinksFrame1);
    }
    ReferencesTabBtn->setEnabled(LinksFrame1 != nullptr);
}

// ---- closing

bool TContEditDialog::HasChanges() const
{
    // The notes editor keeps its own change flag, and fields and photo have theirs, so FModified
    // alone is not enough.
    return FModified || FFieldsChanged || NotesMem->Modified() || FPhotoChanged;
}

QString TContEditDialog::SaveChangesQuestion() const
{
    return LangText(ceTxtSaveChanges);
}

// Returns the setting itself by reference, not a copy; FormShow reads the same setting to place
// the window.
QRect &TContEditDialog::GeometrySetting()
{
    return Settings::MainForm.ContEdit;
}

// ---- storing

bool TContEditDialog::OKBtnClick()
{
    // Gathers everything from the controls into the contact and then stores it. A false result
    // means the window stays open, which SaveAndNewBtnClick relies on.
    if (!FContact || !FDB)
        return false;
    // The notes are checked before anything is copied, so a refusal leaves the contact and the
    // layout untouched.
    const QString notes = NotesMem->SaveTagText();
    if (!NotesMayBeStored(notes))
        return false;
    // The editor in use must give up its value before the rows are copied, or the last typing
    // could be missed.
    handOverFocusedEditor();
    CopyRowsToContact();
    // The layout is the user's display choice, not the contact's data: it keeps a transaction of
    // its own, before the contact's.
    FLayout->Store();
    FContact->SetNotesHTML(notes);
    ApplyStatusChoice(*FContact, StatusCB->currentIndex(), ReadOnlyCB->isChecked(), ceMultiUser());
    // A changed photo while the save command is disabled means the picture was removed, so the
    // contact gets an empty one.
    if (FPhotoChanged && !PhotoSaveMI->isEnabled())
        FContact->SetPicture(QByteArray());
    return StoreAndClose(*FContact, [this] { storeInTransaction(); });
}

// Hands over two functions: the first does all the writing, the second puts the state in memory
// back after a failure. wasStored is read beforehand, because Store changes it.
void TContEditDialog::storeInTransaction()
{
    TDB &db = *FDB;
    const bool wasStored = FContact->IsStored();
    const bool newInGroup = FidGroup != 0 && !wasStored;
    WriteInOneTransaction(
        db,
        [&] {
            // New or changed field definitions are written before the contact whose values use
            // them.
            if (FFieldsChanged)
                StoreFieldDefinitions();
            FContact->Store(true);
            // Index 4 is the section with the date rows. It exists only when there are at least
            // five sections, so the size is tested in the loop condition before the index is used.
            for (int i = 0; FSections.size() > 4 && i < FSections[4]->FieldCount(); ++i) {
                TFFField *row = FSections[4]->Fields(i);
                auto *frame = row->Control ? row->Control->findChild<TDateFieldFrame *>() : nullptr;
                auto *edit = row->Control ? row->Control->findChild<QLineEdit *>() : nullptr;
                // The reminder is stored only if the frame belongs to this row's field. An emptied
                // date is passed on as 0.
                if (frame && edit && frame->idField() == row->ID) {
                    const QString text = edit->text();
                    frame->StoreReminder(text.trimmed().isEmpty() ? 0 : TextToContactDate(text), true);
                }
            }
            // The groups chosen in the membership dialog, or the starting group of a new contact
            // the dialog never changed.
            if (FChosenGroups)
                StoreContactGroups(db, FidContact, *FChosenGroups);
            else if (newInGroup)
                StoreContactGroups(db, FidContact, {QString::number(FidGroup)});
            // FContacts still has the book the contact was loaded from, while FCollectedAdr
            // follows the membership dialog. A difference means the user moved the contact to the
            // other book.
            if (FCollectedAdr != FContacts->CollectedAdr())
                StoreContactCollectedAdr(db, FidContact, FCollectedAdr);
        },
        [&] {
            // The contact in memory already counts as stored, though the rows were rolled back.
            // Setting both flags back lets a second OK write it again, as a new contact if it was
            // one.
            FContact->SetIsStored(wasStored);
            FContact->SetModified(true);
            if (FFieldsChanged)
                FContacts->Fields().MarkUnstored();
        });
}

void TContEditDialog::SaveAndNewBtnClick()
{
    // Set before the store, because the destructor reads it when the window closes. If OKBtnClick
    // refuses, it is cleared, so a later plain close does not open a new contact.
    FSaveAndNew = true;
    if (!OKBtnClick())
        FSaveAndNew = false;
}

// The same button restores a contact from the trash and deletes one that is not there. Shift
// passes false as DeleteItem's second argument, where a plain click passes true.
void TContEditDialog::DeleteBtnClick(bool Shift)
{
    if (!FContact || !FContact->IsStored())
        return;
    if (FDeleted) {
        TContactList::RestoreContacts(*FDB, QString::number(FidContact));
        if (ContactsServices().TrashChanged)
            ContactsServices().TrashChanged();
    } else {
        FContact->SetStatusReadOnly(ReadOnlyCB->isChecked());
        FContacts->DeleteItem(FContact, !Shift, false);
        // The pointer is dropped with the deletion; the other methods test FContact for null
        // before they use the contact.
        FContact = nullptr;
    }
    finish(mrOk);
}

// ---- membership

void TContEditDialog::MembershBtnClick(bool FromGrid)
{
    if (!FContact)
        return;
    // An unset FChosenGroups means the groups were never chosen here, so the stored ones are read.
    // A set but empty list means the user took the contact out of all groups, and it must not be
    // filled from the database again.
    QStringList groups = FChosenGroups ? *FChosenGroups : QStringList();
    if (!FChosenGroups && FContact->IsStored() && FDB) {
        // The idTask column of this table holds the group's id when the row belongs to a contact.
        TSQL *sql = FDB->PrepareReadSQL(QStringLiteral("select idTask from Assignees where idContact=:P0"));
        sql->Params()[0].SetAsInt64(FidContact);
        sql->ExecQuery();
        for (; !sql->Eof(); sql->Next())
            groups << QString::number(sql->Fields(0).AsInt64());
        sql->Close();
    }
    // The dialog works on local copies, so cancelling it leaves the window as it was.
    bool collected = FCollectedAdr;
    QString names;
    // MembershipChooser, when set, takes the place of the dialog and has to fill the same three
    // values.
    const bool chosen = MembershipChooser
                            ? MembershipChooser(collected, groups, names)
                            : ChooseContactGroupsKept(this, *FContact, collected, groups, names);
    if (chosen) {
        // Only remembered here; storeInTransaction writes groups and book when the user confirms
        // with OK.
        FChosenGroups = groups;
        FChosenGroupNames = names;
        FCollectedAdr = collected;
        updateMembershipText();
        FModified = true;
    }
    if (FromGrid && PersonalSG)
        PersonalSG->setFocus();
}

// ---- keys and layout

bool TContEditDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    // The casts to QKeyEvent below are valid only because all other event types leave here.
    if (Event->type() != QEvent::KeyPress)
        return TItemEditorWindow::eventFilter(Watched, Event);
    // Tab from the grid's membership button goes on to the notes, Shift+Tab back to the grid; Shift+Tab
    // in the notes goes back to the grid's last row.
    if (MembershAllBtn && Watched == MembershAllBtn) {
        auto *key = static_cast<QKeyEvent *>(Event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Shift+Tab usually arrives from Qt as Key_Backtab, but Key_Tab with the Shift
            // modifier is accepted as well.
            if (key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier))
                PersonalSG->setFocus(Qt::BacktabFocusReason);
            else
                NotesMem->RichViewEdit->setFocus(Qt::TabFocusReason);
            // Returning true consumes the key, so Qt does not move the focus a second time.
            return true;
        }
    }
    // Limited to the all-fields page, since on the personal page the same notes editor has no grid
    // before it and keeps the usual behaviour.
    if (NotesMem && Watched == NotesMem->RichViewEdit &&
        static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Backtab &&
        ContactEditPC->currentWidget() == AllFieldsTS) {
        // The last row is the membership row. If the grid is disabled or empty, the membership
        // button takes the focus instead.
        if (PersonalSG->isEnabled() && PersonalSG->rowCount() > 0) {
            PersonalSG->setCurrentCell(PersonalSG->rowCount() - 1, 1);
            PersonalSG->setFocus(Qt::BacktabFocusReason);
        } else if (MembershAllBtn->isEnabled()) {
            MembershAllBtn->setFocus(Qt::BacktabFocusReason);
        }
        return true;
    }
    return TItemEditorWindow::eventFilter(Watched, Event);
}

void TContEditDialog::resizeEvent(QResizeEvent *Event)
{
    TItemEditorWindow::resizeEvent(Event);
    // Before the contact is loaded there are no tags to lay out, and FormShow builds the buttons
    // itself at its end.
    if (FContact && !FCreating)
        ResizeTimer->start();
}
