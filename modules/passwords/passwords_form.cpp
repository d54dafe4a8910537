// The passwords window's frame: its controls and menus, the slot's operations the main window
// drives (update, save, select, selection, language), undo and redo, its keys, showing and hiding.

#include "modules/passwords/passwords_form.h"

#include "modules/passwords/pass_tree_rows.h"
#include "modules/passwords/passwords_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/list_find_texts.h"
#include "app/utils/text_utils.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/list_header.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/teardown.h"
#include "db/database.h"
#include "db/db_events.h"
#include "items/core/undo_database.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/views/contact_views.h"
#include "items/views/tree_views.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/letters_bar.h"
#include "ui/common/find_row.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_header_layout.h"
#include "ui/common/view_load_threads.h"
#include "items/views/search_text_cache.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>

// The three flags ask for a rebuild. They are shared by the program and not held per window, so
// the constructor sets them all and a new window starts with everything due.
bool PassFieldsChanged = false;
bool PassEntriesChanged = false;
bool PassGroupsChanged = false;
// Borrowed view of g_passUndoStack for code outside this unit; null until a window is opened with
// a database and again after that database closes.
TUndoStack *PasswordsUndoStack = nullptr;
// Scroll position of the entry list, kept from one window to the next. The destructor writes it
// only when the list has rows, so an empty list does not overwrite it.
int PassEntriesOffset = 0;

namespace {

// Owns the undo stack. It belongs to the open database and not to a window, so closing the
// passwords window does not free it.
std::unique_ptr<TItemUndoStack> g_passUndoStack;
// Only the address serves, as a unique key for the event registration; the value is not read.
const char g_passUndoKey = 0;

enum : int {
    formTxtEdit = 20,
    formTxtUndo = 111,
    formTxtRedo = 112,
    formTxtNothingShown = 1072,
    formTxtAllFields = 208,
    formTxtSearch = 209,
    formTxtGroups = 233,
    formTxtEntries = 128, // "Passwords"
    formTxtLetters = 6858,
    formTxtNewEntry = 1898, // "Click here to add a new entry"
};
constexpr int findCommand = 701;
// The main window merges a module's menus by group: (module + 1) × 256 + the menu's position.
constexpr int editGroup = (PasswordsModule + 1) * 256 + 4;
// The position fills the low byte, which keeps modules apart while it stays below 256. A module
// numbered 3 would get 1026 here and 1028 for the edit group.
constexpr int viewGroup = (PasswordsModule + 1) * 256 + 2;

} // namespace

// The order matters: the views exist before the controls that show them, and LanguageChanged runs
// only when all controls are there. The window is still hidden then, so LanguageChanged loads the
// fields and sets the texts but rebuilds no list.
TPasswordsForm::TPasswordsForm(TDB *DB, QWidget *Parent) : TSyncForm(Parent), FDB(DB)
{
    setObjectName(QStringLiteral("PasswordsForm"));
    FEntryView = std::make_unique<TPassEntryView>(FDB);
    FGroupView = std::make_unique<TPassGroupView>(FDB);
    FNewEntryList = std::make_unique<TPassEntryList>(FDB, false);
    FSearchTexts = std::make_unique<TSearchTextCache>();
    createControls();
    createMenus();
    setupInput();
    setupGroups();
    createCommands();
    setupSearch();
    setupLayout();
    setupToolbar();
    prepareNewEntry();
    LanguageChanged();
    // The first window on a database creates the stack and later ones reuse it. The close event
    // frees it, so a window on the next database makes a new one.
    if (!PasswordsUndoStack && FDB) {
        g_passUndoStack = std::make_unique<TItemUndoStack>(FDB);
        PasswordsUndoStack = g_passUndoStack.get();
        TDBEvents::RegisterEvent(dbeAfterClose, &g_passUndoKey, &TPasswordsForm::FreePasswordsUndoStack);
    }
    // Each window has its own views, so its lists are registered even when the stack already
    // existed.
    if (g_passUndoStack) {
        g_passUndoStack->RegisterList(Entries());
        g_passUndoStack->RegisterList(FGroupView->Groups());
    }
    registerAlerts();
    PassFieldsChanged = true;
    PassEntriesChanged = true;
    PassGroupsChanged = true;
}

TPasswordsForm::~TPasswordsForm()
{
    *FAlive = false;
    // The load threads work on lists owned by the views, so they are cancelled before anything is
    // taken down.
    CancelViewLoadThread(&Entries());
    CancelViewLoadThread(&FGroupView->Groups());
    // Has to be read before the models are cleared below, as an emptied tree has no scroll
    // position left.
    if (EntriesModel->root()->childCount() > 0)
        PassEntriesOffset = PassEntriesVT->verticalScrollBar()->value();
    if (BtnPan)
        Settings::Passwords.LettersLangs = BtnPan->LettersLangs();
    // The rows name entries of lists that go before the trees do.
    PassEntriesVT->CancelEditNode();
    PassEntriesAddNewVT->CancelEditNode();
    EntriesModel->clear();
    AddNewModel->clear();
    GroupsModel->clear();
    // The attachment frames let go of the entry and their drop targets before the pane goes.
    AttachmFilesFrame1->Done();
    AttachmFilesFrame2->Done();
    DetachFromChildren(this);
}

void TPasswordsForm::FreePasswordsUndoStack()
{
    // The borrowed pointer is cleared first, so nobody can reach the stack through it while it is
    // being destroyed.
    PasswordsUndoStack = nullptr;
    g_passUndoStack.reset();
}

TPassEntryList &TPasswordsForm::Entries() const
{
    return FEntryView->PassEntries();
}

// Builds the window from top to bottom. The lists are created before EmptyLbl, which sits inside
// the entry list's viewport.
void TPasswordsForm::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const TFindRow findRow = CreateFindRow(this, Settings::PassFind);
    TopPan = findRow.Pan;
    TopTB = findRow.TB;
    FindLbl = findRow.Lbl;
    FindCB = findRow.Edit;
    connect(FindCB, &TMySearchEdit::Change, this, [this] { FindCBChange(); });
    layout->addWidget(TopPan);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1, 1);
    createLists();

    PreviewPnl = new QWidget(Splitter1);
    PreviewPnl->setObjectName(QStringLiteral("PreviewPnl"));
    PreviewPnl->setMinimumSize(ScaleToDPI(60), ScaleToDPI(60));
    auto *preview = new QVBoxLayout(PreviewPnl);
    PreviewLbl = new QLabel(PreviewPnl);
    PreviewLbl->setObjectName(QStringLiteral("PreviewLbl"));
    PreviewLbl->setAlignment(Qt::AlignCenter);
    PreviewLbl->setWordWrap(true);
    preview->addWidget(PreviewLbl);
    Splitter1->addWidget(PreviewPnl);
    createDetailsPane();
    // When the window grows, the first pane keeps its size and the second takes the added space.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);

    ShowPassEntryTimer = new QTimer(this);
    ShowPassEntryTimer->setObjectName(QStringLiteral("ShowPassEntryTimer"));
    ShowPassEntryTimer->setSingleShot(true);
    // Starting the timer again while it runs begins the 250 ms anew, so moving quickly through
    // rows can lead to one display at the end.
    ShowPassEntryTimer->setInterval(250);
    connect(ShowPassEntryTimer, &QTimer::timeout, this, [this] {
        // The focus came to the entry: rows built for it a moment ago are still true.
        ShowFocusedEntry(TPaneShow::Again);
        UpdateStatusText();
    });
    CopiedTimer = new QTimer(this);
    CopiedTimer->setObjectName(QStringLiteral("CopiedTimer"));
    CopiedTimer->setSingleShot(true);
    CopiedTimer->setInterval(3000);
    connect(CopiedTimer, &QTimer::timeout, this, [this] { UpdateStatusText(); });

    EmptyLbl = new QLabel(PassEntriesVT->viewport());
    EmptyLbl->setObjectName(QStringLiteral("EmptyLbl"));
    EmptyLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Clicks on the label reach the list beneath it.
    EmptyLbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A text with angle brackets is shown as it is and not read as markup.
    EmptyLbl->setTextFormat(Qt::PlainText);
    EmptyLbl->hide();
}

void TPasswordsForm::createMenus()
{
    TBXToolbar1 = new QMenuBar(this);
    TBXToolbar1->setObjectName(QStringLiteral("PasswordsTBX"));
    // Keeps the bar inside the window on systems that would otherwise move it to the top of the
    // screen. It stays hidden and serves as a holder for the menus.
    TBXToolbar1->setNativeMenuBar(false);
    TBXToolbar1->hide();
    // Marks the menu and the actions it holds at that moment, so it is called after the last
    // action has been added; one added later would have no group.
    const auto place = [](QMenu *Menu, int Group) {
        Menu->menuAction()->setProperty("groupIndex", Group);
        for (QAction *action : Menu->actions())
            action->setProperty("groupIndex", Group);
    };
    QMenu *edit = TBXToolbar1->addMenu(LangText(formTxtEdit));
    edit->setObjectName(QStringLiteral("PassEditMI"));
    SetTag(edit->menuAction(), -formTxtEdit);
    Undo = AddWindowCommand(this, "Undo", formTxtUndo);
    Undo->setShortcut(QKeySequence::Undo);
    Redo = AddWindowCommand(this, "Redo", formTxtRedo);
    Redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addAction(Undo);
    edit->addAction(Redo);
    // Auto-type and site icons: in the Edit menu, the entry menu and (auto-type) the toolbar.
    createAutoTypeAndIconCommands();
    addAutoTypeAndIconCommands(edit);
    place(edit, editGroup);
    // Undo works in the focused editing control first, then on the stored changes.
    connect(Undo, &QAction::triggered, this, [this] {
        // The order of the tests decides: when the focused editor undoes something, the stored
        // changes are left alone, so one key press never does both.
        if (!ActiveEditUndo() && PasswordsUndoStack && PasswordsUndoStack->CanUndo()) {
            // The generation is raised before the change, as in LanguageChanged, so rows built
            // earlier do not count as current. The selection is then read from the old rows and
            // passed to the reload.
            ++FEntriesGeneration;
            PasswordsUndoStack->Undo();
            ReloadEntries(SelectedEntryIDs(false), false);
        }
    });
    connect(Redo, &QAction::triggered, this, [this] {
        if (!ActiveEditRedo() && PasswordsUndoStack && PasswordsUndoStack->CanRedo()) {
            ++FEntriesGeneration;
            PasswordsUndoStack->Redo();
            ReloadEntries(SelectedEntryIDs(false), false);
        }
    });
    connect(edit, &QMenu::aboutToShow, this, [this] {
        // The stored changes count only while one of the two trees has the focus. With the cursor
        // in an editor, the commands follow that editor's own history.
        const bool lists = PassEntriesVT->hasFocus() || GroupsVT->hasFocus();
        Undo->setEnabled(ActiveEditCanUndo() ||
                         (lists && PasswordsUndoStack && PasswordsUndoStack->CanUndo()));
        Redo->setEnabled(ActiveEditCanRedo() ||
                         (lists && PasswordsUndoStack && PasswordsUndoStack->CanRedo()));
    });

    QMenu *view = TBXToolbar1->addMenu(QString());
    view->setObjectName(QStringLiteral("PassViewMI"));
    view->addSeparator();
    ViewLetters = AddWindowCommand(this, "ViewLetters", formTxtLetters);
    ViewLetters->setCheckable(true);
    view->addAction(ViewLetters);
    place(view, viewGroup);
    connect(ViewLetters, &QAction::triggered, this, [this] {
        BtnPan->ViewLettersExecute(Settings::Passwords.ShowLetters);
        // Qt has already flipped the tick when triggered arrives, so it is set again from what the
        // bar really shows.
        ViewLetters->setChecked(BtnPan->ViewLettersChecked(Settings::Passwords.ShowLetters));
    });
    // The main window takes the command into its own View menu: the tick follows the bar itself.
    connect(BtnPan, &TLettersBar::wantedWidthChanged, this,
            [this](int Width) { ViewLetters->setChecked(Settings::Passwords.ShowLetters && Width > 0); });
    connect(view, &QMenu::aboutToShow, this,
            [this] { ViewLetters->setChecked(BtnPan->ViewLettersChecked(Settings::Passwords.ShowLetters)); });
}

void TPasswordsForm::registerAlerts()
{
    // The cast also gives null for a null FDB, so one test covers a missing database, one of
    // another kind and one that is closed.
    auto *database = dynamic_cast<TDatabase *>(FDB);
    if (!database || !database->Connected())
        return;
    // The handler keeps a guarded pointer, which turns null when the window is destroyed; an alert
    // delivered after that does nothing.
    QPointer<TPasswordsForm> self(this);
    database->AddEventAlert(QStringLiteral("PASSENTRYFIELD,PASSENTRY,PASSGROUP"), this,
                            [self](const QString &Name) {
                                if (self)
                                    self->HandlePasswordsDBEvent(Name);
                            });
}

// Brings the window in line with the settings and the database. The group view is loaded before
// the selected groups are asked for, because without a current row SelectedGroupIDs falls back on
// the view's stored number.
void TPasswordsForm::UpdateData()
{
    // A size of 0 or less means no size was chosen, and the window keeps the font it has.
    if (Settings::MainForm.FontSize > 0) {
        QFont f = font();
        f.setPointSize(Settings::MainForm.FontSize);
        setFont(f);
    }
    ApplySplitLayout();
    // A hidden splitter has no real size to divide, so the sizes are only marked as due.
    FPaneSizesDue = !isVisible();
    if (!FPaneSizesDue)
        applyPaneSizes();
    // Clearing the box would emit Change and start a search; the lists are reloaded below anyway.
    FindCB->blockSignals(true);
    FindCB->clear();
    FindCB->blockSignals(false);
    // Shown again or after the options: the mask is the options' again.
    maskDetailSecrets();
    if (FDB && FDB->Connected())
        FGroupView->Load(0);
    // Empty parts are skipped so that no selection gives an empty list and not a list with one
    // empty text: "4,9" gives two entries, an empty text none.
    FGroupSelection = SelectedGroupIDs().split(u',', Qt::SkipEmptyParts);
    LoadGroups();
    HideGrSBClick(false);
    ReloadEntries(SelectedEntryIDs(false), false);
    // The user may have given the commands other keys in the options meanwhile.
    ApplyUserShortcuts();
    BtnPan->setVisible(Settings::Passwords.ShowLetters);
    ViewLetters->setChecked(BtnPan->ViewLettersChecked(Settings::Passwords.ShowLetters));
    PassEntriesVT->HorizontalGridLines = Settings::Options.ShowGridLines[PasswordsModule];
    PassEntriesVT->VerticalGridLines = Settings::Options.ShowVertGridLines[PasswordsModule];
}

// Runs in a fixed order: open editors are finished, the focused rows are noted in the views, then
// the views are stored. Storing earlier would miss the last edit or the current selection. Without
// an open database nothing is saved, not even the pane sizes.
void TPasswordsForm::SaveData()
{
    if (!FDB || !FDB->Connected())
        return;
    // A value typed into an editor of the list or of the pane is stored first: the module is left
    // or the program closes without that editor losing the focus.
    PassEntriesVT->EndEditNode();
    PassEntriesAddNewVT->EndEditNode();
    storeDetailEdit(focusWidget());
    PushHistoryItem(Settings::PassFind, FindCB->text());
    FindCB->SetListItems(Settings::PassFind);
    TPassEntry *focused = FocusedEntry();
    // 0 stands for no selection, which SelectedGroupIDs also tests for.
    FEntryView->SetSelectedID(focused ? focused->idItem() : 0);
    TPassGroup *group = FocusedGroup();
    FGroupView->SetSelectedID(group ? group->idItem() : 0);
    try {
        FGroupView->Store();
        // The header is read back only once columns have been built. Before that the view is
        // stored as it was loaded, so an empty header cannot replace its columns.
        if (!FColumnFields.empty()) {
            TViewHeaderLayout layout(*FEntryView);
            SaveHeaderLayout(PassEntriesVT->header(), &layout);
        } else {
            FEntryView->Store();
        }
    } catch (const EViewError &) {
        // More sort fields than the stored view holds: the list still sorts by all of them.
    }
    // Outside the try block, so the sizes are kept even when storing a view fails with EViewError.
    savePaneSizes();
}

void TPasswordsForm::savePaneSizes()
{
    // A hidden group tree keeps the width stored earlier. isVisibleTo asks whether the tree would
    // show if the window did, so this also works while the window itself is hidden.
    if (GroupsVT->isVisibleTo(this) && GroupsVT->width() > 0)
        Settings::MainForm.PassGroupsWidth = Splitter2->sizes().value(0, Settings::MainForm.PassGroupsWidth);
    const QList<int> sizes = Splitter1->sizes();
    // Before the first layout both sizes are 0, and writing them would lose the stored ones.
    if (sizes.size() < 2 || sizes[0] + sizes[1] <= 0)
        return;
    // Side by side the first pane's width is remembered, stacked the second pane's height. Sizes
    // of 300 and 500 give PassWidth 300 or PassHeight 500; applyPaneSizes reads them the same way
    // round.
    if (Settings::Passwords.VerticalSplit)
        Settings::MainForm.PassWidth = sizes[0];
    else
        Settings::MainForm.PassHeight = sizes[1];
}

void TPasswordsForm::applyPaneSizes()
{
    const int groups = std::max(ScaleToDPI(60), Settings::MainForm.PassGroupsWidth);
    // Without a real width yet, four times the group width is assumed. With 150 that makes 600, so
    // the sizes are 150 and 450, and the splitter later scales them in that proportion.
    const int lists = Splitter2->width() > 0 ? Splitter2->width() - Splitter2->handleWidth() : 4 * groups;
    Splitter2->setSizes({groups, std::max(1, lists - groups)});
    const bool beside = Settings::Passwords.VerticalSplit;
    const int total = (beside ? Splitter1->width() : Splitter1->height()) - Splitter1->handleWidth();
    // The remembered size never goes below the scaled minimum, so a stored 0 cannot make a pane
    // vanish. With 300 kept and a total of 996 the rest is 696; with no usable total it is 3 × 300
    // − 300 = 600.
    const int kept =
        std::max(ScaleToDPI(60), beside ? Settings::MainForm.PassWidth : Settings::MainForm.PassHeight);
    // Before the window is laid out the other pane takes whatever the stretch gives it.
    const int rest = std::max(1, (total > kept ? total : 3 * kept) - kept);
    Splitter1->setSizes(beside ? QList<int>{kept, rest} : QList<int>{rest, kept});
}

// UpdateData calls this before applyPaneSizes, which measures width or height according to the
// same setting and needs the new orientation in place.
void TPasswordsForm::ApplySplitLayout()
{
    const bool beside = Settings::Passwords.VerticalSplit;
    Splitter1->setOrientation(beside ? Qt::Horizontal : Qt::Vertical);
    ListsPan->layout()->setContentsMargins(0, 0, 0, beside ? 0 : 1);
    PreviewPnl->layout()->setContentsMargins(0, beside ? 1 : 0, 0, 0);
    // The list's columns follow the layout at the next rebuild.
    PassFieldsChanged = true;
    Splitter3->update();
}

// Clears the search first, with signals blocked, so an old search text does not keep the entry out
// and only one reload follows.
void TPasswordsForm::SelectRecord(qint64 ID, const QString &Params)
{
    Q_UNUSED(Params);
    FindCB->blockSignals(true);
    FindCB->clear();
    FindCB->blockSignals(false);
    if (TPassGroup *group = FocusedGroup(); group && !group->PassEntries().contains(QString::number(ID))) {
        // The focused group does not list the entry, so the group selection is given up before the
        // entries are reloaded.
        FGroupSelection.clear();
        LoadGroups();
    }
    ReloadEntries(QString::number(ID), false);
    PassEntriesVT->setFocus();
    // An entry the list does not show is selected by a later rebuild that shows it.
    if (!FocusedEntry() || FocusedEntry()->idItem() != ID)
        FEntryView->SetSelectedID(ID);
}

QString TPasswordsForm::GetSelection(bool ForEdit)
{
    return JoinIDLists(SelectedEntryIDs(ForEdit), SelectedGroupIDs());
}

QString TPasswordsForm::SelectedEntryIDs(bool ForEdit)
{
    // The view's stored number is passed along for the time when the tree has no selection of its
    // own, for example before the first load.
    return SelectedOrRememberedIDs(PassEntriesVT, ForEdit, FEntryView->SelectedID());
}

QString TPasswordsForm::SelectedGroupIDs()
{
    // Without a current row the number stored with the view stands in; the text is empty when that
    // is 0.
    if (GroupsVT->currentIndex().isValid())
        return SelectedIDsText(GroupsVT, false, true);
    return FGroupView->SelectedID() != 0 ? QString::number(FGroupView->SelectedID()) : QString();
}

// Returns the entry rows followed by the whole group list, whether or not the group tree is shown.
// Rows 12 and 15 with groups 3 and 4 give "12,15,3,4".
QString TPasswordsForm::GetDisplayed()
{
    QStringList ids;
    const QString rows = AllNodeIDsText(PassEntriesVT);
    // An empty part would put a comma at the front of the joined text.
    if (!rows.isEmpty())
        ids << rows;
    TPassGroupList &groups = FGroupView->Groups();
    for (int i = 0; i < groups.Count(); ++i)
        ids << QString::number(groups.Get(i)->idItem());
    return ids.join(u',');
}

TPassEntry *TPasswordsForm::FocusedEntry() const
{
    const TTreeNode *node = EntriesModel->nodeOf(PassEntriesVT->currentIndex());
    // The kind is tested before RowEntry, which casts without checking; a row of another kind
    // gives null. Callers must expect null, also when no row is current.
    return node && node->kind == Passwords::prEntry ? RowEntry(node) : nullptr;
}

TPassGroup *TPasswordsForm::FocusedGroup() const
{
    const TTreeNode *node = GroupsModel->nodeOf(GroupsVT->currentIndex());
    // Null means either no current row or the row of all entries, which names no group; callers
    // cannot tell the two apart.
    return node ? RowGroup(node) : nullptr;
}

bool TPasswordsForm::CardMode() const
{
    return Passwords::CardMode(Settings::Passwords.VerticalSplit, Settings::Passwords.VertEntryMode);
}

void TPasswordsForm::LanguageChanged()
{
    TSyncForm::LanguageChanged();
    // Date columns and field names read differently now.
    ++FEntriesGeneration;
    // Forgets what the details pane was last built for, so it is not taken as still valid with its
    // old field names.
    FLastDetailBuild = {};
    // No fields means the view was not loaded yet, as on the call from the constructor. The search
    // field check and the prompt below need them.
    if (FDB && FDB->Connected() && FEntryView->Fields().Count() == 0)
        FEntryView->Load(0);
    const int findField = Settings::Passwords.FindField;
    // The stored search field is no longer in the view, so the search goes back to 0, all fields.
    // This comes before updateFindPrompt, which names the field.
    if (findField > 0 && FEntryView->Fields().IndexOfField(findField) < 0)
        Settings::Passwords.FindField = 0;
    updateFindPrompt();
    GroupsVT->setAccessibleName(LangText(formTxtGroups));
    PassEntriesVT->setAccessibleName(LangText(formTxtEntries));
    PreviewLbl->setText(LangText(formTxtNothingShown));
    // The page buttons' captions and widths are the language's.
    UpdateTabButtons();
    // The menus and commands carry their texts' numbers: the window's translation renames them,
    // also after the main window took them into its own menus.
    BtnPan->LanguageChanged();
    BtnPan->setAccessibleName(LangText(formTxtLetters));
    PassEntriesAddNewVT->setAccessibleName(LangText(formTxtNewEntry));
    GroupsVT->viewport()->update();
    layoutLanguageChanged();
    if (!FColumnFields.empty())
        PassFieldsChanged = true;
    // A hidden window does not reload here; the raised generation and the flag stay in force until
    // a later rebuild.
    if (isVisible() && FDB && FDB->Connected())
        ReloadEntries(SelectedEntryIDs(false), false);
}

void TPasswordsForm::updateFindPrompt()
{
    QList<qint32> menuFields;
    for (int i = 0; i < FEntryView->Fields().Count(); ++i) {
        const qint32 id = FEntryView->Fields().Get(i)->idField();
        // These two fields are not offered as search fields, so the prompt cannot name them
        // either.
        if (id != Passwords::pfAccess && id != Passwords::pfAttachments)
            menuFields << id;
    }
    // A result of 0 or less means no single field, and the prompt then names all fields.
    const qint32 searched = SearchedField(Settings::Passwords.FindField, menuFields);
    const QString target = searched > 0 ? FEntryView->GetFieldName(searched) : LangText(formTxtAllFields);
    // 0 means the command has no key, and the prompt is built without one.
    const int shortcut = LookupShortcut(findCommand, true);
    FindCB->SetGrayText(FindPrompt(
        target, shortcut ? ShortCutToKeySequence(shortcut).toString(QKeySequence::NativeText) : QString()));
    // Screen readers name the box as the other modules name theirs; the prompt says what it searches.
    FindCB->setAccessibleName(LangText(formTxtSearch));
    FindCB->setAccessibleDescription(FindCB->GrayText());
}

void TPasswordsForm::showEvent(QShowEvent *Event)
{
    TSyncForm::showEvent(Event);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // The module was not entered then, so FormShow is not run; hideEvent makes the same
    // distinction.
    if (!Event->spontaneous())
        FormShow();
}

void TPasswordsForm::hideEvent(QHideEvent *Event)
{
    TSyncForm::hideEvent(Event);
    if (!Event->spontaneous())
        FormHide();
}

void TPasswordsForm::resizeEvent(QResizeEvent *Event)
{
    TSyncForm::resizeEvent(Event);
    // Waits for the next turn of the event loop, when the layouts have placed the children and
    // their new sizes can be measured. With this as context, the call is dropped if the window is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        placeNewEntryLine();
        updateEmptyText();
    });
}

// Handles the program's own events and returns true for them, so the base class does not see them;
// all others go on to it.
bool TPasswordsForm::event(QEvent *Event)
{
    if (Event->type() == WM_DATACHANGED) {
        WMDataChanged();
        return true;
    }
    // An entry's files changed elsewhere: the attachment column reads their names again.
    if (Event->type() == QEvent::Type(QEvent::User + 201)) {
        // During a load the event is accepted without effect, so the list is not touched while it
        // is being filled. Otherwise the marks are cleared and the repaint makes the column ask
        // for the names again.
        if (FDB && FDB->Connected() && !Loading()) {
            Entries().ClearAttNamesLoaded();
            PassEntriesVT->viewport()->update();
        }
        return true;
    }
    if (Event->type() == QEvent::Type(QEvent::User + 202)) {
        WMRefreshView();
        return true;
    }
    return TSyncForm::event(Event);
}
