/*
 * Runs modal dialogs that return a container id or a pair of dates. The Pick functions and
 * AskDateRange build a dialog on the stack, show it and read its result once it has closed. A
 * picker loads its candidates in showEvent and frees them in hideEvent, so OKBtnClick has to work
 * out FResultID before accept() hides the dialog. Throughout, id 0 stands for no choice. The
 * selection and date rules sit in TrashPick and are fed from the widgets here, while m_loading and
 * m_adjusting mute signals that the dialogs cause themselves.
 */
#include "modules/crossviews/trash_pickers.h"

#include "modules/crossviews/core/trash_picker_rules.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/accounts.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"
#include "items/modules/todo_lists.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

enum : int {
    trpOKText = 10,
    trpCancelText = 11,
    trpDateRangeCaption = 756,
    trpBeforeLabel = 3609,
    trpAfterLabel = 3610,
    trpTreeInfo = 3001,
    trpCalendarCaption = 3003,
    trpCalendarInfo = 3004,
    trpCalendarName = 3005,
    trpTargetCaption = 3010,
    trpListInfo = 3011,
    trpNewName = 3012,
    trpNoteCaption = 3020,
    trpNoteInfo = 3021,
    trpNoteName = 3022,
};

// The program's main window, which the pickers are centred on; none in a bare test.
QWidget *trpMainWindow()
{
    // The first visible main window wins. Hidden ones are passed over, and a null result simply
    // gives the dialog no parent.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

QPushButton *trpButton(QDialogButtonBox *Box, int Text, QDialogButtonBox::ButtonRole Role, const char *Name)
{
    QPushButton *button = Box->addButton(LangText(Text), Role);
    button->setObjectName(QLatin1String(Name));
    button->setAccessibleName(LangText(Text));
    return button;
}

// OK and Cancel under a dialog's content; OK is the default button.
QDialogButtonBox *trpButtons(QDialog *Dialog, QPushButton *&OK, QPushButton *&Cancel)
{
    auto *box = new QDialogButtonBox(Dialog);
    OK = trpButton(box, trpOKText, QDialogButtonBox::AcceptRole, "OKBtn");
    Cancel = trpButton(box, trpCancelText, QDialogButtonBox::RejectRole, "CancelBtn");
    OK->setDefault(true);
    // Cancel is wired here because it means the same in each dialog. OK is left to the caller,
    // since a picker must store its result before it accepts.
    QObject::connect(Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
    return box;
}

QLabel *trpInfoLabel(QWidget *Parent, int Text)
{
    auto *label = new QLabel(LangText(Text), Parent);
    label->setObjectName(QStringLiteral("InfoLbl"));
    label->setWordWrap(true);
    return label;
}

// The name label and box of a new container; the label focuses the box.
void trpNameBox(QWidget *Parent, int Text, QLabel *&Label, QLineEdit *&Edit)
{
    Edit = new QLineEdit(Parent);
    Edit->setObjectName(QStringLiteral("NameEd"));
    Edit->setAccessibleName(LangText(Text));
    Label = new QLabel(LangText(Text), Parent);
    Label->setObjectName(QStringLiteral("NameLbl"));
    Label->setBuddy(Edit);
}

// Shared body of the Pick functions. Dialog needs a (QWidget *, TDB &) constructor and a FResultID
// member; Id is the width the caller wants, so the 64-bit result is narrowed for qint32 callers.
template <class Dialog, class Id> bool trpRun(TDB &DB, Id &ID)
{
    Dialog dialog(trpMainWindow(), DB);
    const bool ok = dialog.ShowParentModal() == QDialog::Accepted;
    // This runs after Cancel as well. FResultID starts at 0 and is set only by OKBtnClick, so
    // cancelling overwrites the caller's old ID with 0.
    ID = Id(dialog.FResultID);
    return ok;
}

} // namespace

// --- the list pickers ---

TSelContainerDialog::TSelContainerDialog(QWidget *Owner, TDB &DB, int Caption, int Info, int NameLabel)
    : TParentModalForm(Owner), m_db(DB)
{
    setWindowTitle(LangText(Caption));
    InfoLbl = trpInfoLabel(this, Info);
    ListLB = new QListWidget(this);
    ListLB->setAccessibleName(LangText(Caption));
    trpNameBox(this, NameLabel, NameLbl, NameEd);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(InfoLbl);
    layout->addWidget(ListLB, 1);
    layout->addWidget(NameLbl);
    layout->addWidget(NameEd);
    layout->addWidget(trpButtons(this, OKBtn, CancelBtn));
    // The lambda defers to the pure virtual OKBtnClick, which the derived dialog supplies by the
    // time a click can arrive. A double click takes the same route without passing through the
    // button, which is why the handlers check isEnabled() themselves.
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(NameEd, &QLineEdit::textChanged, this, &TSelContainerDialog::UpdateOKBtn);
    connect(ListLB, &QListWidget::currentRowChanged, this, &TSelContainerDialog::UpdateOKBtn);
    connect(ListLB, &QListWidget::itemDoubleClicked, this, [this] { OKBtnClick(); });
    resize(340, 360);
}

void TSelContainerDialog::UpdateOKBtn()
{
    const QListWidgetItem *line = ListLB->currentItem();
    // A line with id 0, such as an account header in the calendar picker, counts as no selection.
    // The typed name is the other input to the rule, so both the list and the name box trigger
    // this update.
    OKBtn->setEnabled(
        TrashPick::PickerOKEnabled(line && line->data(Qt::UserRole).toLongLong() != 0, NameEd->text()));
}

TSelTreeListDialog::TSelTreeListDialog(QWidget *Owner, TDB &DB, int Caption, int Info, int NameLabel)
    : TSelContainerDialog(Owner, DB, Caption, Info, NameLabel)
{
}

// Defaulted here rather than in the header because m_list points to a type that is only forward
// declared there, and unique_ptr needs the full type to delete it.
TSelTreeListDialog::~TSelTreeListDialog() = default;

void TSelTreeListDialog::showEvent(QShowEvent *Event)
{
    TranslateComponent(this);
    // CreateList is virtual, so it is called on show and not from the constructor, where the
    // derived override could not be reached yet.
    m_list = CreateList();
    m_list->Load();
    ListLB->clear();
    for (int i = 0; i < m_list->Count(); ++i) {
        auto *line = new QListWidgetItem(m_list->Items(i)->Name(), ListLB);
        line->setData(Qt::UserRole, m_list->Items(i)->idTree());
    }
    // An empty list gets row -1, which leaves a typed name as the only way to a container.
    ListLB->setCurrentRow(ListLB->count() > 0 ? 0 : -1);
    // The explicit call is needed because an empty list stays at row -1 and then sends no row
    // change that would update the button.
    UpdateOKBtn();
    TSelContainerDialog::showEvent(Event);
}

void TSelTreeListDialog::hideEvent(QHideEvent *Event)
{
    // Only the loaded containers go; the lines stay in ListLB until the next show clears them.
    m_list.reset();
    TSelContainerDialog::hideEvent(Event);
}

void TSelTreeListDialog::OKBtnClick()
{
    if (!OKBtn->isEnabled() || !m_list)
        return;
    const QListWidgetItem *line = ListLB->currentItem();
    // Both the name and the selected id are handed over, with 0 when no line is current;
    // ChosenOrNewContainer settles which one counts and may add to m_list.
    FResultID = TrashPick::ChosenOrNewContainer(*m_list, NameEd->text(),
                                                line ? line->data(Qt::UserRole).toLongLong() : 0);
    accept();
}

TSelTreeDialog::TSelTreeDialog(QWidget *Owner, TDB &DB)
    : TSelTreeListDialog(Owner, DB, trpTargetCaption, trpTreeInfo, trpNewName)
{
    setObjectName(QStringLiteral("SelTreeDialog"));
    ListLB->setObjectName(QStringLiteral("TreesLB"));
}

std::unique_ptr<TTreeInfoList> TSelTreeDialog::CreateList()
{
    // The list type and the explanation text are what set this dialog apart from TSelListDialog;
    // loading, selection and OK are inherited.
    return std::make_unique<TNoteTreeInfoList>(&m_db);
}

TSelListDialog::TSelListDialog(QWidget *Owner, TDB &DB)
    : TSelTreeListDialog(Owner, DB, trpTargetCaption, trpListInfo, trpNewName)
{
    setObjectName(QStringLiteral("SelListDialog"));
    ListLB->setObjectName(QStringLiteral("ListsLB"));
}

std::unique_ptr<TTreeInfoList> TSelListDialog::CreateList()
{
    return std::make_unique<TToDoListInfoList>(&m_db);
}

// --- the calendar picker ---

void LoadCalendarChoices(TCalendarList &Calendars, QListWidget *List, qint32 Preselected)
{
    TAccountList accounts(Calendars.DB(), itTask);
    accounts.Load();
    const TrashPick::TCalendarChoices choices = TrashPick::CalendarChoices(accounts, Calendars, Preselected);
    // Painting is held back until the list is filled and its row selected, so the half-built state
    // is not drawn.
    List->setUpdatesEnabled(false);
    List->clear();
    for (const TrashPick::TCalendarChoiceLine &c : choices.Lines) {
        auto *line = new QListWidgetItem(c.Text, List);
        line->setData(Qt::UserRole, qint64(c.idCalendar));
        // Id 0 marks an account header, shown in bold. A calendar line keeps its own id and the
        // normal font.
        if (c.idCalendar == 0) {
            QFont font = line->font();
            font.setBold(true);
            line->setFont(font);
        }
    }
    // Selected is an index into choices.Lines. It fits the widget because each line became exactly
    // one row, in the same order.
    List->setCurrentRow(choices.Selected);
    List->setUpdatesEnabled(true);
}

TSelCalendarDialog::TSelCalendarDialog(QWidget *Owner, TDB &DB)
    : TSelContainerDialog(Owner, DB, trpCalendarCaption, trpCalendarInfo, trpCalendarName)
{
    setObjectName(QStringLiteral("SelCalendarDialog"));
    ListLB->setObjectName(QStringLiteral("CalendarsLB"));
    // A click gets its own handler besides the row change, because clicking a header may have to
    // move the selection elsewhere.
    connect(ListLB, &QListWidget::itemClicked, this, &TSelCalendarDialog::CalendarsLBClick);
}

TSelCalendarDialog::~TSelCalendarDialog() = default;

void TSelCalendarDialog::showEvent(QShowEvent *Event)
{
    TranslateComponent(this);
    // Fetched before LoadAll, so that a calendar stored by this call would already be among those
    // read.
    const qint32 preselected = EnsureDefaultCalendar(m_db, 0, false);
    m_calendars = std::make_unique<TCalendarList>(&m_db);
    m_calendars->LoadAll();
    LoadCalendarChoices(*m_calendars, ListLB, preselected);
    UpdateOKBtn();
    TSelContainerDialog::showEvent(Event);
}

void TSelCalendarDialog::hideEvent(QHideEvent *Event)
{
    m_calendars.reset();
    TSelContainerDialog::hideEvent(Event);
}

void TSelCalendarDialog::CalendarsLBClick()
{
    // The choices built on show are not kept, so they are rebuilt from the rows. A header at row 0
    // and calendar 7 at row 1 become ids 0 and 7, and a click on the header passes row 0.
    QList<TrashPick::TCalendarChoiceLine> lines;
    for (int i = 0; i < ListLB->count(); ++i)
        lines.append({ListLB->item(i)->text(), qint32(ListLB->item(i)->data(Qt::UserRole).toLongLong())});
    // Setting the row from code does not send itemClicked, so this cannot call itself again.
    ListLB->setCurrentRow(TrashPick::CalendarLineAfterClick(lines, ListLB->currentRow()));
}

void TSelCalendarDialog::OKBtnClick()
{
    if (!OKBtn->isEnabled() || !m_calendars)
        return;
    const QListWidgetItem *line = ListLB->currentItem();
    // The ids were stored as 64-bit item data but began as qint32 in LoadCalendarChoices, so
    // narrowing them back loses nothing.
    FResultID = TrashPick::ChosenOrNewCalendar(*m_calendars, NameEd->text(),
                                               line ? qint32(line->data(Qt::UserRole).toLongLong()) : 0);
    accept();
}

// --- the note picker ---

TSelNoteDialog::TSelNoteDialog(QWidget *Owner, TDB &DB) : TParentModalForm(Owner), m_db(DB)
{
    setObjectName(QStringLiteral("SelNoteDialog"));
    setWindowTitle(LangText(trpNoteCaption));
    InfoLbl = trpInfoLabel(this, trpNoteInfo);
    NotesVT = new TListTreeView(this);
    NotesVT->setObjectName(QStringLiteral("NotesVT"));
    NotesVT->setAccessibleName(LangText(trpNoteCaption));
    NotesVT->setHeaderHidden(true);
    m_model = new TTreeModel(1, NotesVT);
    // The model holds only nodes, so a title is found by mapping the node to its note id and
    // scanning m_notes for it. The scan also tests m_notes, because the model outlives the loaded
    // notes when the dialog is hidden.
    m_model->setCellData([this](const TTreeNode &Node, int, int Role) -> QVariant {
        if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole)
            return {};
        const qint64 id = NoteOfNode(&Node);
        for (int i = 0; m_notes && i < m_notes->Count(); ++i)
            if (m_notes->Items(i)->idItem() == id)
                return m_notes->Items(i)->Title();
        return {};
    });
    NotesVT->setModel(m_model);
    TreesTC = new QTabBar(this);
    TreesTC->setObjectName(QStringLiteral("TreesTC"));
    TreesTC->setShape(QTabBar::RoundedSouth);
    TreesTC->setExpanding(false);
    trpNameBox(this, trpNoteName, NameLbl, NameEd);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(InfoLbl);
    layout->addWidget(NotesVT, 1);
    layout->addWidget(TreesTC);
    layout->addWidget(NameLbl);
    layout->addWidget(NameEd);
    layout->addWidget(trpButtons(this, OKBtn, CancelBtn));
    connect(OKBtn, &QPushButton::clicked, this, &TSelNoteDialog::OKBtnClick);
    connect(NameEd, &QLineEdit::textChanged, this, &TSelNoteDialog::UpdateOKBtn);
    connect(TreesTC, &QTabBar::currentChanged, this, &TSelNoteDialog::TreesTCChange);
    // This must follow setModel, which gives the view a new selection model; a connection made
    // earlier would watch the old one.
    connect(NotesVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSelNoteDialog::UpdateOKBtn);
    resize(380, 420);
}

TSelNoteDialog::~TSelNoteDialog() = default;

// Gives 0 for a node without an entry, including the null or root node that stands for no current
// row. Callers read that 0 as no note selected.
qint64 TSelNoteDialog::NoteOfNode(const TTreeNode *Node) const
{
    const auto found = m_noteOfNode.find(Node);
    return found == m_noteOfNode.end() ? 0 : found->second;
}

void TSelNoteDialog::showEvent(QShowEvent *Event)
{
    TranslateComponent(this);
    m_trees = std::make_unique<TNoteTreeInfoList>(&m_db);
    m_trees->Load();
    // With no tree at all there is still one tab for a new note to go to; it is stored with it.
    if (m_trees->Count() == 0)
        m_trees->AddNew();
    // The first addTab already makes its tab current and signals it, before setTabData has given
    // the tab its id. The flag keeps TreesTCChange from loading notes for that unfinished tab.
    m_loading = true;
    while (TreesTC->count() > 0)
        TreesTC->removeTab(0);
    for (int i = 0; i < m_trees->Count(); ++i) {
        TreesTC->addTab(m_trees->Items(i)->Name());
        TreesTC->setTabData(i, m_trees->Items(i)->idTree());
    }
    m_loading = false;
    // With 0 the current tab decides, which after the rebuild is the first one.
    LoadNotes(0);
    TParentModalForm::showEvent(Event);
}

void TSelNoteDialog::hideEvent(QHideEvent *Event)
{
    m_model->clear();
    m_noteOfNode.clear();
    m_notes.reset();
    m_trees.reset();
    TParentModalForm::hideEvent(Event);
}

// A result of 0 has two meanings: no tab is current, or the tab belongs to a tree that has not
// been stored yet. OKBtnClick tells them apart by looking at m_trees.
qint64 TSelNoteDialog::selectedTree() const
{
    return TreesTC->currentIndex() < 0 ? 0 : TreesTC->tabData(TreesTC->currentIndex()).toLongLong();
}

void TSelNoteDialog::LoadNotes(qint64 TreeID)
{
    if (!m_trees)
        return;
    m_loading = true;
    m_model->clear();
    // The keys are node addresses owned by the model. They have to go along with the nodes, or a
    // new node at a reused address could be taken for an old note.
    m_noteOfNode.clear();
    // With tabs for trees 5 and 8 and the second one current, 0 resolves to 8. An unknown 9
    // matches no tab and falls back below to tab 0 and tree 5.
    qint64 tree = TreeID != 0 ? TreeID : selectedTree();
    int tab = -1;
    for (int i = 0; i < TreesTC->count(); ++i)
        if (TreesTC->tabData(i).toLongLong() == tree)
            tab = i;
    if (tab < 0 && TreesTC->count() > 0) {
        tab = 0;
        tree = TreesTC->tabData(0).toLongLong();
    }
    // Changing the tab signals TreesTCChange, which would start a second load inside this one if
    // m_loading were not set.
    TreesTC->setCurrentIndex(tab);
    m_notes = std::make_unique<TNoteList>(&m_db);
    // An unstored tree has id 0 and nothing to read, so the note list stays empty but still exists
    // for OKBtnClick to add to.
    if (tree != 0)
        m_notes->LoadTree(qint32(tree));
    std::unordered_map<qint64, TTreeNode *> nodes;
    TTreeNode *focus = nullptr;
    // Tabs were added in the order of m_trees, so the tab number also indexes the tree whose last
    // selected note is restored.
    const qint64 remembered =
        tab >= 0 && m_trees->Items(tab)->idTree() == tree ? m_trees->Items(tab)->SelectedItem() : 0;
    for (int i = 0; i < m_notes->Count(); ++i) {
        TNote *note = m_notes->Items(i);
        // A note whose parent has no node yet stands at the top level.
        const auto parent = nodes.find(note->idParent());
        // The notes are placed in a single pass, so list order matters. If note 12 has parent 10,
        // it becomes a child when 10 came earlier; when 10 comes later, 12 goes to the top level
        // and is not moved afterwards.
        TTreeNode *node = m_model->addRow(parent == nodes.end() ? m_model->root() : parent->second, rkItem);
        m_noteOfNode[node] = note->idItem();
        nodes[note->idItem()] = node;
        if (note->idItem() == remembered)
            focus = node;
    }
    // A second pass, so that the children are in place before their parent is expanded.
    for (int i = 0; i < m_notes->Count(); ++i)
        NotesVT->setExpanded(m_model->indexOf(nodes[m_notes->Items(i)->idItem()]),
                             m_notes->Items(i)->Expanded());
    if (focus)
        NotesVT->setCurrentIndex(m_model->indexOf(focus));
    // Signals count again from here. The button is then updated by hand, because a tree without a
    // remembered note may send no selection change.
    m_loading = false;
    UpdateOKBtn();
}

void TSelNoteDialog::TreesTCChange()
{
    // Only a tab change by the user loads notes; those made while loading are ignored.
    if (!m_loading)
        LoadNotes(selectedTree());
}

void TSelNoteDialog::UpdateOKBtn()
{
    // An invalid index, as in an empty tree, ends up as note id 0, leaving only a typed name to
    // enable OK.
    OKBtn->setEnabled(TrashPick::PickerOKEnabled(NoteOfNode(m_model->nodeOf(NotesVT->currentIndex())) != 0,
                                                 NameEd->text()));
}

void TSelNoteDialog::OKBtnClick()
{
    // m_notes exists only between show and hide, and m_trees is created and freed with it, so this
    // test covers both.
    if (!OKBtn->isEnabled() || !m_notes)
        return;
    qint64 tree = selectedTree();
    if (tree == 0 && m_trees->Count() > 0) {
        // The unstored tree of a database without trees gets its row with the new note.
        m_trees->Items(0)->Store(false);
        // The id is read from the tree itself, as the tab data was set before storing and still
        // holds 0.
        tree = m_trees->Items(0)->idTree();
    }
    FResultID = TrashPick::ChosenOrNewNote(*m_notes, NameEd->text(), qint32(tree),
                                           NoteOfNode(m_model->nodeOf(NotesVT->currentIndex())));
    accept();
}

// --- the date range ---

TDateRangeDialog::TDateRangeDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("DateRangeDialog"));
    setWindowTitle(LangText(trpDateRangeCaption));
    const auto picker = [this](const char *Name, int Label) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(QLatin1String(Name));
        edit->setCalendarPopup(true);
        edit->setAccessibleName(LangText(Label));
        return edit;
    };
    AfterDTP = picker("AfterDTP", trpAfterLabel);
    BeforeDTP = picker("BeforeDTP", trpBeforeLabel);
    auto *afterLbl = new QLabel(LangText(trpAfterLabel), this);
    afterLbl->setBuddy(AfterDTP);
    auto *beforeLbl = new QLabel(LangText(trpBeforeLabel), this);
    beforeLbl->setBuddy(BeforeDTP);
    auto *grid = new QGridLayout(this);
    grid->addWidget(afterLbl, 0, 0);
    grid->addWidget(beforeLbl, 0, 1);
    grid->addWidget(AfterDTP, 1, 0);
    grid->addWidget(BeforeDTP, 1, 1);
    grid->addWidget(trpButtons(this, OKBtn, CancelBtn), 2, 0, 1, 2);
    // OK can accept directly because nothing is computed here; AskDateRange reads the two date
    // boxes after the dialog has closed.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(AfterDTP, &QDateEdit::dateChanged, this, &TDateRangeDialog::AfterDTPChange);
    connect(BeforeDTP, &QDateEdit::dateChanged, this, &TDateRangeDialog::BeforeDTPChange);
}

void TDateRangeDialog::SetRange(TDateTime From, TDateTime To)
{
    // Both dates must land as given. With the boxes at 1 and 5 March and a new range of 10 to 12
    // March, the first setDate briefly leaves 10 to 5 March, and without the flag the change
    // handler could correct that and disturb the range.
    m_adjusting = true;
    AfterDTP->setDate(qrvl::DateOf(From));
    BeforeDTP->setDate(qrvl::DateOf(To));
    m_adjusting = false;
}

TDateTime TDateRangeDialog::From() const
{
    return qrvl::DateToDateTime(AfterDTP->date());
}

TDateTime TDateRangeDialog::To() const
{
    return qrvl::DateToDateTime(BeforeDTP->date());
}

// Keeps the end date consistent after the start date was edited. The flag stops the setDate below
// from triggering BeforeDTPChange, which would adjust the start in return.
void TDateRangeDialog::AfterDTPChange()
{
    if (m_adjusting)
        return;
    m_adjusting = true;
    // Only To is taken from the corrected range, so the date the user is editing is left as
    // entered.
    BeforeDTP->setDate(qrvl::DateOf(TrashPick::RangeAfterFromChanged({From(), To()}).To));
    m_adjusting = false;
}

// Mirror of AfterDTPChange: the end date was edited, so only the start date may move.
void TDateRangeDialog::BeforeDTPChange()
{
    if (m_adjusting)
        return;
    m_adjusting = true;
    AfterDTP->setDate(qrvl::DateOf(TrashPick::RangeAfterToChanged({From(), To()}).From));
    m_adjusting = false;
}

// --- entry functions ---

bool PickNoteTree(TDB &DB, qint32 &ID)
{
    return trpRun<TSelTreeDialog>(DB, ID);
}

bool PickNote(TDB &DB, qint64 &ID)
{
    return trpRun<TSelNoteDialog>(DB, ID);
}

bool PickCalendar(TDB &DB, qint32 &ID)
{
    return trpRun<TSelCalendarDialog>(DB, ID);
}

bool PickToDoList(TDB &DB, qint32 &ID)
{
    return trpRun<TSelListDialog>(DB, ID);
}

bool AskDateRange(TDateTime &From, TDateTime &To)
{
    TDateRangeDialog dialog(trpMainWindow());
    dialog.SetRange(From, To);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    // The dialog is closed but still alive here, so its boxes can be read. The caller's values are
    // replaced only on this path.
    const TrashPick::TDateRange days = TrashPick::WholeDays({dialog.From(), dialog.To()});
    From = days.From;
    To = days.To;
    return true;
}

TrashCmd::TRestoreTargetPickers RestoreTargetDialogs()
{
    // The order must match the fields of TRestoreTargetPickers. The tree, calendar and to-do list
    // functions share one signature, so swapping them would still compile and open the wrong
    // picker.
    return {PickNoteTree, PickNote, PickCalendar, PickToDoList};
}
