// The contacts window's frame: its controls, the slot's operations the main window drives
// (update, save, select, selection, language), its keys, showing and hiding.

#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_form_fill.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contact_filter_rules.h"
#include "modules/contacts/core/contacts_layout_rules.h"
#include "modules/contacts/core/groups_tree_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/list_find_texts.h"
#include "app/utils/text_utils.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/teardown.h"
#include "db/database.h"
#include "db/db_events.h"
#include "items/core/accounts.h"
#include "items/core/templates.h"
#include "items/core/undo_database.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/filter_form.h"
#include "ui/common/find_row.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_header_layout.h"
#include "ui/common/letters_bar.h"
#include "ui/common/view_load_threads.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>

// The three change flags live at file level and so outlast any one window. The constructor raises
// all of them, so a new window starts as if its fields, contacts and groups had all changed, and
// LanguageChanged raises FieldsChanged again when the column captions differ.
bool FieldsChanged = false;
bool ContactsChanged = false;
bool GroupsChanged = false;
// Points into g_contactsUndoStack, which owns the stack. It is null until the first window with a
// database is built, and null again once the database has closed, so test it before use.
TUndoStack *ContactsUndoStack = nullptr;
// The destructor leaves the scroll positions of both trees here, where they survive the window.
int ContactsListOffset = 0;
int GroupsTreeOffset = 0;
bool FirstAccountExpanded = true;
bool CollectedNodeExpanded = false;

namespace {

std::unique_ptr<TItemUndoStack> g_contactsUndoStack;
// Only the address of this constant is used, as the key under which the close handler is
// registered; its value is never read.
const char g_contactsUndoKey = 0;

// The contacts module's entry of the per-module settings.

enum : int {
    frmTxtGroups = 220,      // "Groups"
    frmTxtContactList = 237, // "Contacts"
    frmTxtAllFields = 208,
    frmTxtSearch = 209,
    frmTxtLetters = 6858, // "Letters bar"
};
// The find command, whose shortcut the find box's prompt names.
constexpr int findCommand = 701;

} // namespace

// The order matters: createControls and LanguageChanged read the views made first, and
// LanguageChanged also uses the find box, trees and letters bar that createControls makes.
TContactsForm::TContactsForm(TDB *DB, QWidget *Parent) : TSyncForm(Parent), FDB(DB)
{
    setObjectName(QStringLiteral("ContactsForm"));
    FAccounts = std::make_unique<TAccountList>(FDB, itContact);
    FContactView = std::make_unique<TContactView>(FDB, false, false);
    FGroupView = std::make_unique<TGroupView>(FDB);
    FCollectedContacts = std::make_unique<TContactList>(FDB, false, true, false);
    FCollectedGroups = std::make_unique<TContactList>(FDB, true, true, false);
    // The quick-add row's contact: one new contact that nothing has touched yet.
    FQuickAddList = std::make_unique<TContactList>(FDB, false, false, false);
    TContact *blank = FQuickAddList->AddNew();
    blank->SetModified(false);
    blank->SetUserDataModified(false);
    FSearchTexts = std::make_unique<TSearchTextCache>();
    createControls();
    LanguageChanged();
    if (FDB) {
        FFilterTemplates = std::make_unique<TTemplateList>(FDB);
        FFilterTemplates->Load(ttContactsFilter);
        // Filtering stays on while any group keeps a stored filter.
        if (FFilterTemplates->Count() > 0)
            FFilter = QStringList();
    }
    // One undo stack serves every contacts window. The first window with a database creates it and
    // registers its release; later ones find the pointer set and skip this.
    if (!ContactsUndoStack && FDB) {
        g_contactsUndoStack = std::make_unique<TItemUndoStack>(FDB);
        ContactsUndoStack = g_contactsUndoStack.get();
        TDBEvents::RegisterEvent(dbeAfterClose, &g_contactsUndoKey, &TContactsForm::FreeContactsUndoStack);
    }
    // Kept outside the creation branch because a window that finds the stack already there still
    // has its own two lists to register.
    if (g_contactsUndoStack) {
        g_contactsUndoStack->RegisterList(ContactList());
        g_contactsUndoStack->RegisterList(GroupList());
    }
    registerAlerts();
    FieldsChanged = true;
    ContactsChanged = true;
    GroupsChanged = true;
}

// The body runs while the views and lists still exist, since members are destroyed only after it.
// Whatever refers to those lists, such as the fill, the load threads and the tree rows, is
// therefore ended here first.
TContactsForm::~TContactsForm()
{
    // A slice still queued finds no fill any more.
    ++FFillGeneration;
    FFill.reset();
    CancelViewLoadThread(&ContactList());
    CancelViewLoadThread(&GroupList());
    CancelViewLoadThread(FCollectedContacts.get());
    // An empty tree reports position 0, which would overwrite the offset remembered from a filled
    // one.
    if (ContactsModel->root()->childCount() > 0)
        ContactsListOffset = ContactsVT->verticalScrollBar()->value();
    // With two or fewer top-level rows the earlier offset is kept.
    if (GroupsModel->root()->childCount() > 2)
        GroupsTreeOffset = GroupsVT->verticalScrollBar()->value();
    if (FFilterPopup)
        FFilterPopup->deleteLater();
    Settings::Contacts.LettersLangs = BtnPan->LettersLangs();
    AttachmFrame1->Done();
    AttachmFrame2->Done();
    // The rows name contacts and groups of the lists that go before the trees do.
    ContactsModel->clear();
    GroupsModel->clear();
    DetachFromChildren(this);
}

// Runs after the database closes. The shared pointer is cleared before the stack is destroyed, so
// nothing can reach a half-destroyed stack through it.
void TContactsForm::FreeContactsUndoStack()
{
    ContactsUndoStack = nullptr;
    g_contactsUndoStack.reset();
}

// The list belongs to the view, so the reference is good only while FContactView lives. The
// destructor passes the address of this same list to cancel its load thread.
TContactList &TContactsForm::ContactList() const
{
    return FContactView->Contacts();
}

TContactList &TContactsForm::GroupList() const
{
    return FGroupView->Groups();
}

void TContactsForm::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const TFindRow findRow = CreateFindRow(this, Settings::ContFind);
    TopPan = findRow.Pan;
    TopTB = findRow.TB;
    FindLbl = findRow.Lbl;
    FindCB = findRow.Edit;
    // Each change of the text runs findTextChanged, so code that empties the box itself blocks the
    // signals around it.
    connect(FindCB, &TMySearchEdit::Change, this, [this] { findTextChanged(); });
    layout->addWidget(TopPan);

    createBars();
    layout->addWidget(CustomizedPnl);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    // Dragging the handle cannot squeeze a pane to nothing, which would otherwise be stored as its
    // size.
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1, 1);
    createLists();
    setupListCells();
    createPreview();
    setupPane();
    setupEdit();
    // The commands put their buttons on the top bar before the views apply its stored layout.
    setupCommands();
    setupViews();

    ShowContactTimer = new QTimer(this);
    ShowContactTimer->setObjectName(QStringLiteral("ShowContactTimer"));
    // Starting a running timer begins its 100 ms again, so a quick run of starts ends in a single
    // update of the preview and status text.
    ShowContactTimer->setSingleShot(true);
    ShowContactTimer->setInterval(100);
    connect(ShowContactTimer, &QTimer::timeout, this, [this] {
        UpdatePreview(true);
        UpdateStatusText();
    });
    ShowContactsTimer = new QTimer(this);
    ShowContactsTimer->setObjectName(QStringLiteral("ShowContactsTimer"));
    ShowContactsTimer->setSingleShot(true);
    ShowContactsTimer->setInterval(100);
    connect(ShowContactsTimer, &QTimer::timeout, this, [this] {
        // A timeout that comes while contacts are still loading is dropped, not postponed.
        if (!Loading())
            RefreshContacts(QString());
    });
    // Shift+Delete and the Enter, Up and Down of the card's value editors reach the window first.
    qApp->installEventFilter(this);
}

// Alerts need a connected TDatabase; with another kind of TDB, or none, the window works without
// them.
void TContactsForm::registerAlerts()
{
    auto *database = dynamic_cast<TDatabase *>(FDB);
    if (!database || !database->Connected())
        return;
    // The callback holds a guarded pointer, which turns null when the window is destroyed, so a
    // late alert does nothing.
    QPointer<TContactsForm> self(this);
    database->AddEventAlert(QStringLiteral("CONTACTFIELD,CONTACT,GROUP,REMINDER"), this,
                            [self](const QString &Name) {
                                if (self)
                                    self->HandleContactsDBEvent(Name);
                            });
}

// Brings the window up to date from settings and database. The groups come before the contacts,
// because the group selection has to be known when the contact list is refreshed.
void TContactsForm::UpdateData()
{
    if (Settings::MainForm.FontSize > 0) {
        QFont f = font();
        f.setPointSize(Settings::MainForm.FontSize);
        setFont(f);
    }
    ApplySplitMode();
    // While the window is hidden its splitters have no reliable size, so the flag notes that the
    // pane sizes are still to be applied.
    FPaneSizesDue = !isVisible();
    FindCB->blockSignals(true);
    FindCB->clear();
    FindCB->blockSignals(false);
    if (FDB && FDB->Connected())
        FGroupView->Load(0);
    // Read after the group view is loaded, because without a current row the answer is the view's
    // remembered group, and before the tree is refilled. Skipping empty parts makes an empty text
    // an empty list, not a list of one empty ID.
    FSelectedGroups = GetGroupSelection().split(u',', Qt::SkipEmptyParts);
    FillGroupsTree();
    RefreshContacts(GetSelectionOrCurrent(false));
    BtnPan->setVisible(Settings::Contacts.ShowLetters);
    ViewLettersUpdate();
}

// Open edits are stored first, then the search text, the focused rows and the layouts. Without a
// connected database nothing is kept, the pane sizes included.
void TContactsForm::SaveData()
{
    if (!FDB || !FDB->Connected())
        return;
    StoreOpenEdits();
    PushHistoryItem(Settings::ContFind, FindCB->text());
    FindCB->SetListItems(Settings::ContFind);
    TContact *focused = FocusedContact();
    // Zero stands for no focused contact. GetSelectionOrCurrent passes this remembered ID along
    // for when the list has no selection to give.
    FContactView->SetSelectedID(focused ? focused->idItem() : 0);
    FGroupView->SetSelectedID(FocusedGroupID());
    try {
        FGroupView->Store();
        // An empty FColumnFields means the columns were never built, so the header has no layout
        // worth saving and the view is stored as it is.
        if (!FColumnFields.empty()) {
            TViewHeaderLayout layout(*FContactView);
            SaveHeaderLayout(ContactsVT->header(), &layout);
        } else {
            FContactView->Store();
        }
    } catch (const EViewError &) {
        // More sort fields than the stored view holds: the list still sorts by all of them.
    }
    savePaneSizes();
}

// Stores the sizes that applyPaneSizes reads back. With panes of 300 and 500, a side-by-side split
// keeps 300 as the list's width, while a stacked one keeps 500 as the lower pane's height.
void TContactsForm::savePaneSizes(bool Groups)
{
    // A hidden or not yet laid out groups tree would give a meaningless width, so the stored one
    // stays.
    if (Groups && GroupsVT->width() > 0 && GroupsVT->isVisibleTo(this))
        Settings::MainForm.ContGroupsWidth = Splitter2->sizes().value(0, Settings::MainForm.ContGroupsWidth);
    const QList<int> sizes = Splitter1->sizes();
    // Before the first layout the sizes add up to zero, and saving them would wipe out the stored
    // ones.
    if (sizes.size() < 2 || sizes[0] + sizes[1] <= 0)
        return;
    if (Contacts::SplitKeepsListWidth(Settings::Contacts.VerticalSplit2))
        Settings::MainForm.ContListWidth = sizes[0];
    else
        Settings::MainForm.ContactsHeight = sizes[1];
}

// Stored sizes below 60 scaled pixels are raised to that minimum. For example, a side-by-side
// split with 1000 pixels to share and a stored width of 300 gives 300 and 700.
void TContactsForm::applyPaneSizes()
{
    const int groups = std::max(ScaleToDPI(60), Settings::MainForm.ContGroupsWidth);
    const int lists = Splitter2->width() > 0 ? Splitter2->width() - Splitter2->handleWidth() : 4 * groups;
    Splitter2->setSizes({groups, std::max(1, lists - groups)});
    const bool beside = Contacts::SplitKeepsListWidth(Settings::Contacts.VerticalSplit2);
    const int total = (beside ? Splitter1->width() : Splitter1->height()) - Splitter1->handleWidth();
    const int stored = beside ? Settings::MainForm.ContListWidth : Settings::MainForm.ContactsHeight;
    const int kept = std::max(ScaleToDPI(60), stored);
    // Before the window is laid out the other pane takes whatever the stretch gives it.
    const int rest = std::max(1, (total > kept ? total : 3 * kept) - kept);
    Splitter1->setSizes(beside ? QList<int>{kept, rest} : QList<int>{rest, kept});
}

// The ID may be a group, a collected address or an ordinary contact, tried in that order. The
// search text is emptied first, since it could hide the wanted row, with signals blocked so that
// this starts no search of its own.
void TContactsForm::SelectRecord(qint64 ID, const QString &Params)
{
    Q_UNUSED(Params);
    FindCB->blockSignals(true);
    FindCB->clear();
    FindCB->blockSignals(false);
    if (GroupList().FindItem(ID)) {
        // The tree's focus change shows the group's contacts.
        SelectNodesByIDText(GroupsVT, QString::number(ID));
        return;
    }
    if (FCollectedContacts->FindItem(ID)) {
        // The collected addresses' own row, whichever place it has among the accounts.
        for (int i = 0; i < GroupsModel->root()->childCount(); ++i) {
            TTreeNode *node = GroupsModel->root()->child(i);
            if (node->kind == Contacts::gkCollected) {
                GroupsVT->selectionModel()->clearSelection();
                // The flag marks this change of the current row as the program's own, as during a
                // fill; the contacts are refreshed explicitly further down.
                FFillingGroups = true;
                GroupsVT->setCurrentIndex(GroupsModel->indexOf(node));
                FFillingGroups = false;
                break;
            }
        }
        FSelectedGroups.clear();
        FillGroupsTree();
    } else if (TContactGroup *group = FocusedGroup();
               group && !group->Contacts().contains(QString::number(ID))) {
        FSelectedGroups.clear();
        // Unlike clearSelection, clear also resets the current row, so no group stays focused.
        GroupsVT->selectionModel()->clear();
        FillGroupsTree();
    }
    RefreshContacts(QString::number(ID));
    ContactsVT->setFocus();
    // No row is current when the contact is not in the list yet. Its ID is remembered in the view
    // instead, for a later GetSelectionOrCurrent.
    if (!ContactsVT->currentIndex().isValid())
        FContactView->SetSelectedID(ID);
}

// Contacts come first, then groups. ForEdit affects only the contacts.
QString TContactsForm::GetSelection(bool ForEdit)
{
    return JoinIDLists(GetSelectionOrCurrent(ForEdit), GetGroupSelection());
}

QString TContactsForm::GetSelectionOrCurrent(bool ForEdit)
{
    return SelectedOrRememberedIDs(ContactsVT, ForEdit, FContactView->SelectedID());
}

QString TContactsForm::GetGroupSelection()
{
    // Without a current row, as before the tree is filled, the view's remembered group answers,
    // and a remembered ID of 0 gives an empty text.
    if (GroupsVT->currentIndex().isValid())
        return SelectedIDsText(GroupsVT, false, true);
    return FGroupView->SelectedID() != 0 ? QString::number(FGroupView->SelectedID()) : QString();
}

// Contacts are taken from the rows on show, groups from the whole loaded list. Rows 5 and 9 with
// groups 2 and 3 give "5,9,2,3"; with no contact rows the result is "2,3", without a leading
// comma.
QString TContactsForm::GetDisplayed()
{
    QStringList ids;
    const QString rows = AllNodeIDsText(ContactsVT);
    if (!rows.isEmpty())
        ids << rows;
    for (int i = 0; i < GroupList().Count(); ++i)
        ids << QString::number(GroupList().Get(i)->idItem());
    return ids.join(u',');
}

void TContactsForm::LanguageChanged()
{
    TSyncForm::LanguageChanged();
    // The fields are loaded here if there are none yet, because the check of the searched field
    // and the find prompt below both look them up.
    if (FDB && FDB->Connected() && FContactView->Fields().Count() == 0)
        FContactView->Load(0);
    // A searched field that is gone searches all fields again.
    const int findField = Settings::Contacts.FindField;
    if (findField > 0 && FContactView->Fields().IndexOfField(findField) < 0)
        Settings::Contacts.FindField = 0;
    updateFindPrompt();
    GroupsVT->setAccessibleName(LangText(frmTxtGroups));
    ContactsVT->setAccessibleName(LangText(frmTxtContactList));
    BtnPan->setAccessibleName(LangText(frmTxtLetters));
    BtnPan->LanguageChanged();
    // The card's section headings carry their text's number.
    for (QLabel *heading : ContNewSBPan->findChildren<QLabel *>())
        if (const int text = heading->property("langText").toInt(); text > 0)
            heading->setText(LangText(text));
    // The window is translated each time it is shown: only another language's captions rebuild
    // the columns, since a set flag also makes the next merge read every contact again.
    if (!FColumnFields.empty()) {
        QStringList texts, hints;
        columnCaptions(texts, hints);
        if (texts + hints != FColumnCaptions)
            FieldsChanged = true;
    }
    GroupsVT->viewport()->update();
    barsLanguageChanged();
    UpdateTabButtons();
    UpdatePreview(true);
    UpdateCustomizedPnl();
    // The columns' captions and hints are the language's.
    if (isVisible() && FDB && FDB->Connected())
        RefreshContacts(GetSelectionOrCurrent(false));
}

void TContactsForm::updateFindPrompt()
{
    const int findField = Settings::Contacts.FindField;
    QList<qint32> menuFields;
    for (int i = 0; i < FContactView->Fields().Count(); ++i) {
        const qint32 id = FContactView->Fields().Get(i)->idField();
        // The access and attachment columns show pictures, not text, so they are not offered as
        // fields to search.
        if (id != ContactField::Access && id != ContactField::Attachments)
            menuFields << id;
    }
    const qint32 searched = SearchedField(findField, menuFields);
    QString target = LangText(frmTxtAllFields);
    if (searched > 0)
        target = FContactView->GetFieldName(searched);
    // A result of 0 means the command has no shortcut, and the prompt then gets an empty key text.
    const int shortcut = LookupShortcut(findCommand, true);
    FindCB->SetGrayText(FindPrompt(
        target, shortcut ? ShortCutToKeySequence(shortcut).toString(QKeySequence::NativeText) : QString()));
    // Screen readers name the box as the other modules name theirs; the prompt says what it searches.
    FindCB->setAccessibleName(LangText(frmTxtSearch));
    FindCB->setAccessibleDescription(FindCB->GrayText());
}

bool TContactsForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // The card's own filters go first, and an event that either of them takes goes no further.
    if (cardEventFilter(Watched, Event) || newCardEventFilter(Watched, Event))
        return true;
    if (Event->type() == QEvent::KeyPress && isVisible()) {
        auto *widget = qobject_cast<QWidget *>(Watched);
        // Keys typed in other windows also arrive here; only those for this form or a widget
        // inside it are handled.
        if (widget && widget->window() == window() && (widget == this || isAncestorOf(widget))) {
            auto *key = static_cast<QKeyEvent *>(Event);
            // The new-style card's value editors step with Enter, Up and Down.
            if (widget->property("helpContext").toInt() == 99 &&
                (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Up ||
                 key->key() == Qt::Key_Down)) {
                // Up steps back, while Enter and Down step forward. Returning true keeps the key
                // from the editor itself.
                SelectNext(widget, key->key() != Qt::Key_Up, true);
                return true;
            }
        }
    }
    return TSyncForm::eventFilter(Watched, Event);
}

void TContactsForm::showEvent(QShowEvent *Event)
{
    TSyncForm::showEvent(Event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Only a show made by the program runs FormShow, and hideEvent pairs FormHide with
    // it in the same way.
    if (!Event->spontaneous())
        FormShow();
}

void TContactsForm::hideEvent(QHideEvent *Event)
{
    TSyncForm::hideEvent(Event);
    if (!Event->spontaneous())
        FormHide();
}

// The module's own notifications arrive as custom event types. Each is handled here and reported
// as done, so the base class sees only the remaining events.
bool TContactsForm::event(QEvent *Event)
{
    if (Event->type() == WM_DATACHANGED) {
        WMDataChanged();
        return true;
    }
    if (Event->type() == WM_ATTACHMENTSCHANGED) {
        WMAttachmentsChanged();
        return true;
    }
    if (Event->type() == WM_REFRESHCONTACTS) {
        WMRefreshView();
        return true;
    }
    return TSyncForm::event(Event);
}

QMenuBar *TContactsForm::ModuleMenuBar()
{
    // Created on first request, and the same bar is returned afterwards. It is hidden and not
    // native, so it takes no space in the form and macOS does not move it to the system menu bar.
    if (!TBXToolbar1) {
        TBXToolbar1 = new QMenuBar(this);
        TBXToolbar1->setObjectName(QStringLiteral("TBXToolbar1"));
        TBXToolbar1->setNativeMenuBar(false);
        TBXToolbar1->hide();
    }
    return TBXToolbar1;
}
