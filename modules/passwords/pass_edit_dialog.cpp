// The password entry editor's window: its controls and pages, the entry functions, status and
// read-only, membership, deleting and restoring, the closing question and the window's keys.

#include "modules/passwords/pass_edit_dialog.h"

#include "modules/contacts/dialogs/membership_dialog.h"
#include "modules/passwords/core/fetch_icon_thread.h"
#include "modules/passwords/passwords_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tab_text_button.h"
#include "db/database.h"
#include "items/core/item_services.h"
#include "items/modules/note_icons.h"
#include "items/modules/pass_entries.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/item_windows.h"
#include "ui/common/main_window_services.h"
#include "ui/common/popup_hints.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <tuple>
#include <utility>

namespace {

enum : int {
    pedTxtOK = 10,
    pedTxtCancel = 11,
    pedTxtDelete = 13,
    pedTxtSaveAndNew = 48,
    pedTxtRestore = 180,
    pedTxtSaveChanges = 19435, // 191 is the new database's question
    pedTxtGroups = 233,
    pedTxtReferences = 243,
    pedTxtAttachments = 2300,
    pedTxtReadOnly = 3456,
    pedTxtAddField = 613,
    pedTxtEditField = 651,
    pedTxtPersonal = 6811,
    pedTxtSelectTags = 13229,
    pedTxtNoTitle = 16830,
};

// The status list's items: the text 6 px in and vertically centred, grey while the box is
// disabled, the chosen item framed rather than filled, so its text keeps the window's colours.
class TPassStatusDelegate : public QStyledItemDelegate
{
public:
    TPassStatusDelegate(QComboBox *Box) : QStyledItemDelegate(Box), m_box(Box) {}

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        const QPalette &colours = Option.palette;
        Painter->save();
        Painter->fillRect(Option.rect, colours.color(QPalette::Base));
        Painter->setFont(Option.font);
        Painter->setPen(
            colours.color(m_box->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        Painter->drawText(Option.rect.adjusted(ScaleToDPI(6), 0, 0, 0),
                          Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                          Index.data(Qt::DisplayRole).toString());
        if (Option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
            Painter->setPen(colours.color(QPalette::Active, QPalette::Highlight));
            Painter->drawRect(Option.rect.adjusted(0, 0, -1, -1));
        }
        Painter->restore();
    }

private:
    QComboBox *m_box;
};

// The splitter under the grid: a filled bar with a one-pixel line along its top, where the grid's
// rows end and the notes begin.
class TPassSplitterHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.fillRect(QRect(0, 0, width(), 1), palette().color(QPalette::Mid));
    }
};

class TPassSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;

protected:
    QSplitterHandle *createHandle() override { return new TPassSplitterHandle(orientation(), this); }
};

} // namespace

// ---- entry functions

void ShowPassEntryEditor(qint64 EntryID, qint64 GroupID, TUndoStack *UndoStack, bool Deleted,
                         TNoteIconList *Icons)
{
    // One window per entry: the open one comes to the front.
    if (EntryID != 0 && RaiseItemWindow(EntryID))
        return;
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!db)
        return;
    auto *dialog = new TPassEditDialog();
    dialog->FDB = db;
    dialog->EntryID = EntryID;
    dialog->NewEntryGroupID = GroupID;
    dialog->UndoStack = UndoStack;
    dialog->DeletedView = Deleted;
    dialog->IconList = Icons;
    dialog->Show();
}

bool ShowPassEntryEditorModal(qint64 EntryID, bool Deleted, TNoteIconList *Icons)
{
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!db)
        return false;
    auto *dialog = new TPassEditDialog();
    dialog->FDB = db;
    dialog->EntryID = EntryID;
    dialog->DeletedView = Deleted;
    dialog->IconList = Icons;
    dialog->SaveAndNewBtn->setEnabled(false);
    return RunItemEditorModal(dialog);
}

// ---- the window

TPassEditDialog::TPassEditDialog(QWidget *Owner) : TItemEditorWindow(Owner)
{
    setObjectName(QStringLiteral("PassEditDialog"));
    setMinimumSize(420, 400);
    resize(ScaleToDPI(520), ScaleToDPI(580));
    createControls();
    QFont font = this->font();
    if (Settings::MainForm.FontSize > 0)
        font.setPointSize(std::min(12, Settings::MainForm.FontSize));
    setFont(font);
    FetchIconTimer = new QTimer(this);
    FetchIconTimer->setInterval(100);
    LanguageChanged();
}

TPassEditDialog::~TPassEditDialog()
{
    // A late icon reaches nobody.
    if (FFetchThread)
        FFetchThread->Detach();
    if (MainWindowServices().DeleteItemWindow)
        MainWindowServices().DeleteItemWindow(this);
    if (FFirstShown) {
        Settings::MainForm.PassEditMaximized = isMaximized();
        Settings::MainForm.PassEditGridHeight = PersonalSG->height();
    }
    // Memberships written for a new entry that was never stored go with it.
    if (FDB && NewEntryGroupID != 0 && FEntry && !FEntry->IsStored() && !FStoredOnce) {
        FDB->ExecWriteSQL(1, QStringLiteral("delete from Assignees where idContact=:P0"), EntryID, false);
    }
    if (FSaveAndNew)
        // Opened once this window has gone, so that both never hold the same new entry.
        QTimer::singleShot(0, [group = NewEntryGroupID, undo = UndoStack] {
            ShowPassEntryEditor(0, group, undo, false, nullptr);
        });
}

void TPassEditDialog::createControls()
{
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    auto *tabBar = new QWidget(this);
    tabBar->setObjectName(QStringLiteral("PassEntryEditTabs"));
    auto *tabs = new QHBoxLayout(tabBar);
    tabs->setContentsMargins(ScaleToDPI(5), ScaleToDPI(5), ScaleToDPI(5), 0);
    tabs->setSpacing(0);
    PersonalTabBtn = AddPreviewPageButton(tabBar, tabs, "PersonalTabBtn");
    AttachmTabBtn = AddPreviewPageButton(tabBar, tabs, "AttachmTabBtn");
    ReferencesTabBtn = AddPreviewPageButton(tabBar, tabs, "ReferencesTabBtn");
    tabs->addStretch(1);
    main->addWidget(tabBar);

    main->addWidget(createToolBar());

    PassEntryEditPC = new QStackedWidget(this);
    PassEntryEditPC->setObjectName(QStringLiteral("PassEntryEditPC"));
    main->addWidget(PassEntryEditPC, 1);
    PersonalTS = AddStackPage(PassEntryEditPC, "PersonalTS");
    AttachmTS = AddStackPage(PassEntryEditPC, "AttachmTS");
    ReferencesTS = AddStackPage(PassEntryEditPC, "ReferencesTS");

    auto *splitter = Splitter1 = new TPassSplitter(Qt::Vertical, PersonalTS);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setChildrenCollapsible(false);
    PersonalTS->layout()->addWidget(splitter);
    auto *gridPan = new QWidget(splitter);
    gridPan->setObjectName(QStringLiteral("GridPan"));
    auto *gridLayout = new QVBoxLayout(gridPan);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    createGrid(gridPan);
    // The entry's tags stand over the grid, on a line of their own.
    ForTagsPan = new QWidget(gridPan);
    ForTagsPan->setObjectName(QStringLiteral("ForTagsPan"));
    auto *tagRow = new QVBoxLayout(ForTagsPan);
    tagRow->setContentsMargins(0, 0, 0, 0);
    TagsPnl = AddTagStripRow(ForTagsPan, tagRow);
    ForTagsPan->hide();
    gridLayout->addWidget(ForTagsPan);
    gridLayout->addWidget(PersonalSG);
    NotesMem = new TTagEditFrame(splitter);
    NotesMem->setObjectName(QStringLiteral("NotesMem"));
    NotesMem->Capitalize = Settings::Options.CapitalizeFirstLetter;
    NotesMem->MultiLine = true;
    NotesMem->RichViewEdit->setAccessibleName(LangText(226));
    NotesMem->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { AddTag(Tag); };
    splitter->addWidget(gridPan);
    splitter->addWidget(NotesMem);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    const int gridHeight =
        Settings::MainForm.PassEditGridHeight > 0 ? Settings::MainForm.PassEditGridHeight : 191;
    splitter->setSizes({ScaleToDPI(gridHeight), ScaleToDPI(200)});
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        PlaceRowControls();
        PersonalSG->viewport()->update();
    });

    AttachmFilesFrame2 = new TAttachmFilesFrame(AttachmTS);
    AttachmFilesFrame2->setObjectName(QStringLiteral("AttachmFilesFrame2"));
    AttachmTS->layout()->addWidget(AttachmFilesFrame2);
    AttachmFilesFrame2->OnDataChange = [this] { EntryModified = true; };

    AttachmFilesFrame1 = new TAttachmFrame2(this);
    AttachmFilesFrame1->setObjectName(QStringLiteral("AttachmFilesFrame1"));
    AttachmFilesFrame1->OnChange = [this] { EntryModified = true; };
    main->addWidget(AttachmFilesFrame1);

    CreateButtonRow(main);
    ConnectPageButtons(
        PassEntryEditPC,
        {{PersonalTabBtn, PersonalTS}, {AttachmTabBtn, AttachmTS}, {ReferencesTabBtn, ReferencesTS}},
        [this](QWidget *Page) { ShowPage(Page); });
}

QWidget *TPassEditDialog::createToolBar()
{
    // The formatting bar formats the title row or the notes, whichever is in use, and carries the
    // editor's tag, field, status and read-only commands.
    TagToolBarFrame1 = new TTagToolBarFrame(this);
    TagToolBarFrame1->setObjectName(QStringLiteral("TagToolBarFrame1"));
    SelectTagsAC = new QAction(this);
    SelectTagsAC->setObjectName(QStringLiteral("SelectTagsAC"));
    connect(SelectTagsAC, &QAction::triggered, this, [this] { SelectTagsClick(); });
    BindSelectTagsButton(TagToolBarFrame1, SelectTagsAC);
    std::tie(AddFieldAC, EditFieldAC, StatusCB, ReadOnlyCB) =
        AddFieldBarItems(TagToolBarFrame1, "EditField",
                         {[this] { AddFieldMIClick(); }, [this] { EditFieldBtnClick(); },
                          [this](int Index) { StatusCBChange(Index); }, [this] { ReadOnlyCBClick(); }});
    StatusCB->setItemDelegate(new TPassStatusDelegate(StatusCB));
    return TagToolBarFrame1;
}

void TPassEditDialog::LanguageChanged()
{
    TItemEditorWindow::LanguageChanged();
    OKBtn->setText(LangText(pedTxtOK));
    CancelBtn->setText(LangText(pedTxtCancel));
    SaveAndNewBtn->setText(LangText(pedTxtSaveAndNew));
    DeleteBtn->setText(LangText(DeletedView ? pedTxtRestore : pedTxtDelete));
    CaptionPageButtons({{PersonalTabBtn, pedTxtPersonal},
                        {AttachmTabBtn, pedTxtAttachments},
                        {ReferencesTabBtn, pedTxtReferences}});
    SelectTagsAC->setText(LangText(pedTxtSelectTags));
    // The bar's tags button shows only its picture: a screen reader names it by what it does.
    TagToolBarFrame1->SetItemAccessibleName(TagToolBarFrame1->SelectTagsBtn, SelectTagsAC->text());
    AddFieldAC->setText(LangText(pedTxtAddField));
    EditFieldAC->setText(LangText(pedTxtEditField));
    ReadOnlyCB->setText(LangText(pedTxtReadOnly));
    ReadOnlyCB->setAccessibleName(ReadOnlyCB->text());
    StatusCB->setAccessibleName(LangText(239).section(u'\n', 0, 0));
    PickIconBtn->setToolTip(LangText(2510));
    PickIconBtn->setAccessibleName(LangText(2508));
    PassGenBtn->setToolTip(LangText(16817));
    PassGenBtn->setAccessibleName(LangText(16817));
    MaskBtn->setToolTip(LangText(6819));
    MaskBtn->setAccessibleName(LangText(6819));
    MembershBtn->setAccessibleName(LangText(pedTxtGroups));
    NotesMem->SetPromptText(LangText(226));
    if (FEntry) {
        setWindowTitle(FEntry->Subject().isEmpty() ? LangText(pedTxtNoTitle) : FEntry->Subject());
        // Names of standard fields follow the language.
        for (int r = 0; r < FRows.GroupsRow; ++r)
            if (TPassEntryField *def = RowDefinition(r))
                PersonalSG->item(r, 0)->setText(def->Name());
        PersonalSG->item(FRows.GroupsRow, 0)->setText(LangText(pedTxtGroups));
        UpdateColumnWidths();
    } else {
        setWindowTitle(LangText(pedTxtNoTitle));
    }
}

// ---- pages

void TPassEditDialog::ShowPage(QWidget *Page)
{
    if (Page == ReferencesTS && !LinksFrame1)
        return;
    PassEntryEditPC->setCurrentWidget(Page);
    PersonalTabBtn->setChecked(Page == PersonalTS);
    AttachmTabBtn->setChecked(Page == AttachmTS);
    ReferencesTabBtn->setChecked(Page == ReferencesTS);
    ReferencesTabBtn->setEnabled(LinksFrame1 != nullptr);
    UpdateButtons();
}

void TPassEditDialog::loadReferences()
{
    if (!FEntry || !FDB)
        return;
    delete LinksFrame1;
    LinksFrame1 = nullptr;
    if (PasswordsServices().CreateEditorLinksFrame)
        LinksFrame1 = PasswordsServices().CreateEditorLinksFrame(ReferencesTS, *FDB, FEntry);
    if (LinksFrame1) {
        LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
        ReferencesTS->layout()->addWidget(LinksFrame1);
    }
    ReferencesTabBtn->setEnabled(LinksFrame1 != nullptr);
}

// ---- status and read-only

void TPassEditDialog::StatusCBChange(int Index)
{
    if (!FEntry)
        return;
    if (Index == int(isCustom))
        FEntry->SetAccess(ItemUserRights().NewItemAccess);
    EntryModified = true;
}

bool TPassEditDialog::EditorReadOnly() const
{
    return (ReadOnlyCB->isChecked() && !ItemUserRights().NetworkMode) ||
           (FEntry && FEntry->NetworkReadOnly());
}

void TPassEditDialog::ReadOnlyCBClick()
{
    if (!FEntry)
        return;
    const bool readOnly = EditorReadOnly();
    DeleteBtn->setEnabled(FEntry->IsStored() && !readOnly);
    NotesMem->RichViewEdit->setReadOnly(readOnly);
    StatusCB->setEnabled(!readOnly);
    MembershBtn->setEnabled(!readOnly);
    PickIconBtn->setEnabled(!readOnly);
    PassGenBtn->setEnabled(!readOnly);
    for (int r = 0; r < FRows.GroupsRow; ++r)
        if (TTagEditFrame *editor = RowEditor(r))
            editor->RichViewEdit->setReadOnly(readOnly);
    // A double click copies a name or opens a value's link: it starts no editing.
    QAbstractItemView::EditTriggers triggers = QAbstractItemView::AllEditTriggers;
    triggers.setFlag(QAbstractItemView::DoubleClicked, false);
    PersonalSG->setEditTriggers(readOnly ? QAbstractItemView::EditTriggers() : triggers);
    AttachmFilesFrame1->Load(FEntry, readOnly, false);
    AttachmFilesFrame2->Load(FEntry, readOnly, false);
    SelectTagsAC->setVisible(!ReadOnlyCB->isChecked());
    SelectTagsAC->setEnabled(!ReadOnlyCB->isChecked() && bool(PasswordsServices().ChooseEditorTags));
    UpdateButtons();
    BuildTagButtons();
    PlaceRowControls();
    EntryModified = true;
}

void TPassEditDialog::UpdateButtons()
{
    if (!FEntry)
        return;
    Passwords::TPassEditButtonState state;
    state.CurrentRow = std::max(0, PersonalSG->currentRow());
    TPassEntryField *def = RowDefinition(state.CurrentRow);
    state.idField = def ? def->idField() : 0;
    state.GroupsRow = FRows.GroupsRow;
    state.FieldDefsLocked = ContactFieldsReadOnly;
    state.ReadOnly = NotesMem->RichViewEdit->isReadOnly();
    for (int r = 0; r <= FRows.GroupsRow; ++r)
        state.Values << RowValue(r);
    const Passwords::TPassEditButtons buttons = Passwords::PassEditButtonsOf(state);
    DelFieldBtn->setEnabled(buttons.DelField);
    MoveUpBtn->setEnabled(buttons.MoveUp);
    MoveDownBtn->setEnabled(buttons.MoveDown);
    OKBtn->setEnabled(buttons.OK);
    AddFieldAC->setEnabled(buttons.AddField);
    EditFieldAC->setEnabled(buttons.EditField);
}

// ---- membership

void TPassEditDialog::MembershBtnClick()
{
    if (!FEntry || !FDB)
        return;
    // A new entry made in a group shows in it in the dialog; the row goes again when the entry is
    // never stored.
    if (NewEntryGroupID != 0 && !FEntry->IsStored())
        WriteFirstMembership(*FDB, NewEntryGroupID, EntryID);
    if (!ChooseGroupMembership(this, EntryID))
        return;
    FEntry->UpdateGroupNames();
    updateGroupsRow(FEntry->GroupNames());
    EntryModified = true;
    UpdateButtons();
}

void TPassEditDialog::WriteFirstMembership(TDB &DB, qint64 Group, qint64 Entry)
{
    if (DB.ReadFieldAsInteger(QStringLiteral("select idContact from Assignees where idContact=:P0"), Entry) !=
        -1)
        return;
    DB.ExecWriteSQL(
        1, QStringLiteral("insert into Assignees (idTask,idContact) values(%1,%2)").arg(Group).arg(Entry),
        false);
}

// ---- closing, deleting

bool TPassEditDialog::HasChanges() const
{
    return EntryModified || FieldsModified || FieldOrderChanged || NotesMem->Modified();
}

QString TPassEditDialog::SaveChangesQuestion() const
{
    return LangText(pedTxtSaveChanges);
}

QRect &TPassEditDialog::GeometrySetting()
{
    return Settings::MainForm.PassEdit;
}

void TPassEditDialog::SaveAndNewBtnClick()
{
    FSaveAndNew = true;
    FModalResult = mrOk;
    if (!OKBtnClick())
        FSaveAndNew = false;
}

void TPassEditDialog::DeleteBtnClick(bool Shift)
{
    if (!FEntry || !FEntry->IsStored())
        return;
    if (DeletedView) {
        TPassEntryList::RestorePassEntries(*FDB, QString::number(EntryID));
        if (PasswordsServices().TrashChanged)
            PasswordsServices().TrashChanged();
    } else {
        FEntry->SetStatusReadOnly(ReadOnlyCB->isChecked());
        FEntries->DeleteItem(FEntry, !Shift, false);
        FEntry = nullptr;
    }
    finish(mrOk);
}

// ---- keys and layout

bool TPassEditDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    if (PersonalSG)
        eventFilterResize(Watched, Event);
    if (Event->type() == QEvent::KeyPress && RowKey(Watched, *static_cast<QKeyEvent *>(Event)))
        return true;
    if (PersonalSG && Watched == PersonalSG->viewport()) {
        if (Event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            const QModelIndex index = PersonalSG->indexAt(mouse->position().toPoint());
            FDragRow = mouse->button() == Qt::LeftButton && index.isValid() && index.column() == 0 &&
                               index.row() < FRows.GroupsRow && !EditorReadOnly()
                           ? index.row()
                           : -1;
            FDragStart = mouse->position().toPoint();
        } else if (Event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            if (FDragRow >= 0 && (mouse->buttons() & Qt::LeftButton) &&
                std::abs(mouse->position().toPoint().y() - FDragStart.y()) >=
                    QApplication::startDragDistance())
                PersonalSG->viewport()->setCursor(Qt::SizeVerCursor);
            else
                FieldsMouseMove(mouse->position().toPoint(), mouse->globalPosition().toPoint());
        } else if (Event->type() == QEvent::Leave) {
            ShowOrHidePopupHint(PopupHintHook, QPoint(), QString());
        } else if (Event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            const int from = std::exchange(FDragRow, -1);
            if (mouse->button() == Qt::LeftButton && from >= 0 &&
                std::abs(mouse->position().toPoint().y() - FDragStart.y()) >=
                    QApplication::startDragDistance()) {
                PersonalSG->viewport()->setCursor(Qt::ArrowCursor);
                const QModelIndex over = PersonalSG->indexAt(mouse->position().toPoint());
                MoveRow(from, over.isValid() ? over.row() : -1);
                return true;
            }
            if (mouse->button() == Qt::LeftButton &&
                PersonalSGMouseUp(mouse->position().toPoint(), mouse->modifiers()))
                return true;
        }
    }
    if (Event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(Event);
        auto *widget = qobject_cast<QWidget *>(Watched);
        if (widget && widget->window() == this &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & Qt::ControlModifier)) {
            if (TabWalk(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier)))
                return true;
        }
    }
    return TItemEditorWindow::eventFilter(Watched, Event);
}

void TPassEditDialog::closeEvent(QCloseEvent *Event)
{
    TItemEditorWindow::closeEvent(Event);
    // Closing after OK while the icon is fetched: the window stays, hidden, until it stored.
    if (Event->isAccepted() && FOKAfterFetch && FetchRunning())
        Event->ignore();
}

bool TPassEditDialog::eventFilterResize(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Resize && Watched == PersonalSG->viewport() && FEntry && !FLoading)
        UpdateColumnWidths();
    return false;
}

void TPassEditDialog::resizeEvent(QResizeEvent *Event)
{
    TItemEditorWindow::resizeEvent(Event);
    if (FEntry && !FLoading) {
        UpdateColumnWidths();
        BuildTagButtons();
    }
}
