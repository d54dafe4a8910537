/*
 * Lets the user pin, reorder, edit and delete remembered subjects in one table, where a checked
 * row is a pinned subject. The dialog works on a copy: FSubjects holds the texts, FIndex maps each
 * row's node to its place there, and -1 marks a new row whose text is not yet accepted. Edits come
 * back from TSubjectEdit through SubjectEdited, and DropUnaccepted then removes new rows left
 * without a text. Checking a row moves it so that pinned rows stay together at the top.
 * PinnedSubjects, SubjectHistory and the setting change only in accept, so cancelling leaves them
 * as they were.
 */
#include "modules/message/subject_history_dialog.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "ui/common/dialog_buttons.h"
#include "ui/common/inplace_editors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int txtSubjCaption = 6233, txtSubjDontSave = 6234, txtSubjDontSaveAsk = 6235, txtSubjPinned = 6236,
              txtSubjDontSaveTitle = 6237, txtSubjTitle = 1902, txtSubjAdd = 12, txtSubjRename = 35,
              txtSubjDelete = 13;
// Column 0 holds the check box.
constexpr int SubjectColumn = 1;
constexpr int SubjectRowHeight = 22;

class TSubjectRowDelegate : public TTreeRowDelegate
{
public:
    using TTreeRowDelegate::TTreeRowDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Keeps the width the base class asks for and fixes the height, whatever the font.
        return {TTreeRowDelegate::sizeHint(option, index).width(), SubjectRowHeight};
    }
};

// The subject cell's editor; tells the box when an edit ended, accepted or not, so that a new row
// left without a subject can go.
class TSubjectEdit : public TVTTextEdit
{
public:
    TSubjectEdit(const QString &Text, TVTChangeEvent<const QString &> OnChange, std::function<void()> OnEnded)
        : TVTTextEdit(Text, std::move(OnChange)), FOnEnded(std::move(OnEnded))
    {
    }

    void SetBounds(QRect R) override
    {
        TVTTextEdit::SetBounds(R);
        // One pixel right of where list cells put their editor, over the subject's text.
        if (QWidget *edit = EditControl())
            edit->move(edit->pos() + QPoint(1, 0));
    }

protected:
    bool EditKeyDown(QWidget *Control, QKeyEvent *Key) override
    {
        // Escape gives the edit up without an accepted text, so its end is reported here; accepted
        // edits are reported by ReportChange.
        const bool escape = Key->key() == Qt::Key_Escape;
        const bool done = TVTTextEdit::EditKeyDown(Control, Key);
        if (escape)
            FOnEnded();
        return done;
    }
    bool ReportChange() override
    {
        const bool ended = TVTTextEdit::ReportChange();
        // False means the edit goes on, so nothing is reported yet.
        if (ended)
            FOnEnded();
        return ended;
    }

private:
    std::function<void()> FOnEnded;
};

} // namespace

// Gives the row where a just toggled subject belongs: right after the last other checked row. With
// rows 0 and 1 checked, checking row 4 gives 2. With rows 0 to 2 checked, unchecking row 0 gives
// 2, not 3, because taking the row out moves the others up by one. With no other checked row, a
// checked row goes to 0 and an unchecked one stays. Changed must be a valid row.
int SubjectRowAfterCheck(const std::vector<bool> &Checked, int Changed)
{
    int lastOther = -1;
    for (int i = int(Checked.size()) - 1; i >= 0; --i)
        if (i != Changed && Checked[size_t(i)]) {
            lastOther = i;
            break;
        }
    if (lastOther >= 0)
        return lastOther < Changed ? lastOther + 1 : lastOther;
    return Checked[size_t(Changed)] ? 0 : Changed;
}

TManageSubjectsDialog::TManageSubjectsDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TManageSubjectsDialog"));
    SetTag(this, -txtSubjCaption);
    setMinimumSize(300, 300);

    SubjectsVT = new TListTreeView(this);
    SubjectsVT->setObjectName(QStringLiteral("SubjectsVT"));
    SubjectsVT->setAccessibleName(LangText(txtSubjCaption));
    SubjectsVT->setItemDelegate(new TSubjectRowDelegate(SubjectsVT));
    FModel = new TTreeModel(2, SubjectsVT);
    FModel->setCheckable(true);
    FModel->setHeaderTexts({LangText(txtSubjPinned), LangText(txtSubjTitle)});
    FModel->setCellData([this](const TTreeNode &node, int column, int role) -> QVariant {
        // The same text is given for display and for editing; a new row gives an empty one.
        if (column == SubjectColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
            return NodeText(&node);
        return {};
    });
    // The column width and the selection signals below need the model and the selection model that
    // this creates.
    SubjectsVT->setModel(FModel);
    SubjectsVT->setRootIsDecorated(false);
    SubjectsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SubjectsVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    SubjectsVT->setEditTriggers(QAbstractItemView::SelectedClicked);
    SubjectsVT->CanEditCell = [](const QModelIndex &cell) { return cell.column() == SubjectColumn; };
    SubjectsVT->OnCreateEditor = [this](const QModelIndex &node, int) -> IVTEditLink * {
        TTreeNode *n = FModel->nodeOf(node);
        if (!n)
            return nullptr;
        // The editor's callback holds the bare node, so a row must not go while it is edited: Add
        // and Rename do nothing during an edit, Delete ends it first, and the destructor cancels
        // it.
        auto *edit = new TSubjectEdit(
            NodeText(n), [this, n](TListTreeView *, const QString &text) { SubjectEdited(n, text); },
            [this] { QTimer::singleShot(0, this, &TManageSubjectsDialog::DropUnaccepted); });
        return edit;
    };
    QHeaderView *header = SubjectsVT->header();
    header->setStretchLastSection(true);
    header->setSectionsMovable(false);
    SubjectsVT->setColumnWidth(0, header->fontMetrics().horizontalAdvance(LangText(txtSubjPinned)) + 10);

    auto button = [this](const char *name, int text) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        // The buttons get no text here: the negative tag carries the text number, and
        // TranslateComponent runs once all controls exist.
        SetTag(b, -text);
        // Otherwise Enter could press one of these buttons instead of OK.
        b->setAutoDefault(false);
        return b;
    };
    AddBtn = button("AddBtn", txtSubjAdd);
    RenameBtn = button("RenameBtn", txtSubjRename);
    DeleteBtn = button("DeleteBtn", txtSubjDelete);
    DontSaveCB = new QCheckBox(this);
    DontSaveCB->setObjectName(QStringLiteral("DontSaveCB"));
    SetTag(DontSaveCB, -txtSubjDontSave);
    CreateOKCancel(this, OKBtn, CancelBtn);

    auto action = [this](const char *name, Qt::Key key, void (TManageSubjectsDialog::*slot)()) {
        auto *a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(key));
        // The keys work wherever the focus is in the dialog. UpdateActions disables the actions
        // during an edit, so Insert and Delete then reach the text field.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    AddAction = action("Add", Qt::Key_Insert, &TManageSubjectsDialog::Add);
    RenameAction = action("Rename", Qt::Key_F2, &TManageSubjectsDialog::Rename);
    DeleteAction = action("Delete", Qt::Key_Delete, &TManageSubjectsDialog::Delete);
    // The buttons trigger the actions and do not call the methods, so one enabled state governs
    // key and button.
    connect(AddBtn, &QPushButton::clicked, AddAction, &QAction::trigger);
    connect(RenameBtn, &QPushButton::clicked, RenameAction, &QAction::trigger);
    connect(DeleteBtn, &QPushButton::clicked, DeleteAction, &QAction::trigger);

    auto *side = new QVBoxLayout;
    side->addWidget(AddBtn);
    side->addWidget(RenameBtn);
    side->addWidget(DeleteBtn);
    side->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(SubjectsVT, 1);
    top->addLayout(side);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(DontSaveCB);
    layout->addLayout(bottom);
    resize(440, 340);
    TranslateComponent(this);

    DontSaveCB->setChecked(Settings::Mail.DontSaveSubjects);
    // Pinned subjects come first, so a position below PinnedSubjects.size() tells which rows start
    // checked.
    FSubjects = PinnedSubjects + SubjectHistory;
    for (int i = 0; i < FSubjects.size(); ++i)
        AddNode(i, i < PinnedSubjects.size());
    if (FModel->rowCount() > 0)
        SubjectsVT->setCurrentIndex(FModel->index(0, SubjectColumn));

    connect(FModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &, const QList<int> &roles) {
                // Only a changed check box moves a row; SubjectEdited reports just the display
                // role and leaves the row in place.
                if (roles.contains(Qt::CheckStateRole))
                    SubjectsVTChecked(FModel->nodeOf(from));
            });
    // Rename depends on the current row and Delete on the selection, and either can change without
    // the other.
    connect(SubjectsVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TManageSubjectsDialog::UpdateActions);
    connect(SubjectsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TManageSubjectsDialog::UpdateActions);
    connect(DontSaveCB, &QCheckBox::clicked, this, &TManageSubjectsDialog::DontSaveCBClick);
    // Covers the children that exist now, the table's viewport among them, which the double-click
    // needs. Editors opened later are not included.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    UpdateActions();
}

TManageSubjectsDialog::~TManageSubjectsDialog()
{
    // An open edit must not report into a half-destroyed box.
    SubjectsVT->CancelEditNode();
}

int TManageSubjectsDialog::NodeIndex(const TTreeNode *node) const
{
    const auto it = FIndex.find(node);
    // -1 stands both for an unknown node and for a new row without an accepted text.
    return it == FIndex.end() ? -1 : it->second;
}

QString TManageSubjectsDialog::NodeText(const TTreeNode *node) const
{
    const int index = NodeIndex(node);
    return index >= 0 && index < FSubjects.size() ? FSubjects.at(index) : QString();
}

void TManageSubjectsDialog::AddNode(int index, bool pinned)
{
    TTreeNode *node = FModel->addRow(nullptr, rkItem);
    node->checked = pinned;
    FIndex[node] = index;
}

void TManageSubjectsDialog::DeleteNode(TTreeNode *node)
{
    // The entry goes first, while the pointer still names a live node. The text stays in
    // FSubjects, so the positions of the other rows remain valid.
    FIndex.erase(node);
    FModel->deleteNode(node);
}

void TManageSubjectsDialog::SelectOnly(TTreeNode *node)
{
    SubjectsVT->selectionModel()->setCurrentIndex(FModel->indexOf(node, SubjectColumn),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    SubjectsVT->scrollTo(FModel->indexOf(node));
}

QStringList TManageSubjectsDialog::ShownSubjects(bool Pinned) const
{
    QStringList result;
    for (const TTreeNode *node : FModel->allNodes())
        if (node->checked == Pinned && NodeIndex(node) >= 0)
            result << NodeText(node);
    return result;
}

bool TManageSubjectsDialog::FocusInEditor() const
{
    const IVTEditLink *link = SubjectsVT->EditLink();
    return link && link->OwnsWidget(QApplication::focusWidget());
}

void TManageSubjectsDialog::UpdateActions()
{
    const bool editing = SubjectsVT->IsEditing();
    AddAction->setEnabled(!editing);
    RenameAction->setEnabled(!editing && SubjectsVT->currentIndex().isValid());
    DeleteAction->setEnabled(!editing && SubjectsVT->selectionModel()->hasSelection());
    AddBtn->setEnabled(AddAction->isEnabled());
    RenameBtn->setEnabled(RenameAction->isEnabled());
    DeleteBtn->setEnabled(DeleteAction->isEnabled());
}

void TManageSubjectsDialog::EditSubject(TTreeNode *node)
{
    SelectOnly(node);
    SubjectsVT->EditNode(FModel->indexOf(node, SubjectColumn));
    // Starting an edit need not change the selection, so the actions are updated here as well.
    UpdateActions();
}

void TManageSubjectsDialog::SubjectEdited(TTreeNode *node, const QString &text)
{
    const auto it = FIndex.find(node);
    if (it == FIndex.end())
        return;
    // The first accepted text of a new row is appended and the row takes its position: with five
    // texts stored it gets 5. Later edits overwrite that place.
    if (it->second < 0) {
        FSubjects << text;
        it->second = int(FSubjects.size()) - 1;
    } else {
        FSubjects[it->second] = text;
    }
    const QModelIndex cell = FModel->indexOf(node, SubjectColumn);
    emit FModel->dataChanged(cell, cell, {Qt::DisplayRole});
}

// Runs from a zero timer, after the editor has finished its own call, so the row is not deleted
// beneath it. By then another edit may have started on a new row, which is why the edited row is
// spared.
void TManageSubjectsDialog::DropUnaccepted()
{
    const TTreeNode *edited = SubjectsVT->IsEditing() ? FModel->nodeOf(SubjectsVT->EditedCell()) : nullptr;
    bool dropped = false;
    for (TTreeNode *node : FModel->allNodes())
        if (node != edited && NodeIndex(node) < 0) {
            DeleteNode(node);
            dropped = true;
        }
    // When nothing was dropped, the selection is left as it is.
    if (dropped && FModel->rowCount() > 0)
        SelectOnly(FModel->root()->child(0));
    UpdateActions();
}

void TManageSubjectsDialog::Add()
{
    if (SubjectsVT->IsEditing())
        return;
    TTreeNode *node = FModel->addRow(nullptr, rkItem);
    // A subject typed in by hand starts out pinned, so it belongs among the checked rows at the
    // top.
    node->checked = true;
    FIndex[node] = -1;
    // In an empty list the new row is already the first and cannot go before itself.
    if (FModel->root()->child(0) != node)
        FModel->moveNode(node, FModel->root()->child(0), TAttachMode::InsertBefore);
    EditSubject(node);
}

void TManageSubjectsDialog::Rename()
{
    if (SubjectsVT->IsEditing())
        return;
    if (TTreeNode *node = FModel->nodeOf(SubjectsVT->currentIndex()))
        EditSubject(node);
}

void TManageSubjectsDialog::Delete()
{
    SubjectsVT->EndEditNode();
    // Collected before anything is deleted, because each deletion renumbers the rows that follow.
    std::vector<TTreeNode *> selected;
    for (TTreeNode *node : FModel->allNodes())
        if (SubjectsVT->selectionModel()->isRowSelected(node->row(), QModelIndex()))
            selected.push_back(node);
    if (selected.empty())
        return;
    // The row before the first selected one is not selected itself, so it survives as an anchor.
    // Deleting B and C from A, B, C, D leaves A, whose next row D gets selected. When the deletion
    // starts at the top, the first remaining row is taken; when it reaches the end, no row is
    // selected anew.
    TTreeNode *before = selected.front()->previousSibling();
    for (TTreeNode *node : selected)
        DeleteNode(node);
    TTreeNode *next =
        before ? before->nextSibling() : (FModel->rowCount() ? FModel->root()->child(0) : nullptr);
    if (next)
        SelectOnly(next);
    SubjectsVT->setFocus();
    UpdateActions();
}

void TManageSubjectsDialog::SubjectsVTChecked(TTreeNode *node)
{
    if (!node)
        return;
    SubjectsVT->clearSelection();
    // The node already has its new state here, as SubjectRowAfterCheck expects.
    std::vector<bool> checked;
    for (int i = 0; i < FModel->rowCount(); ++i)
        checked.push_back(FModel->root()->child(i)->checked);
    const int from = node->row();
    const int to = SubjectRowAfterCheck(checked, from);
    // Moving up inserts before the row now at the target and moving down after it, because the gap
    // left behind shifts the rows between. Either way the row ends at that number.
    if (to < from)
        FModel->moveNode(node, FModel->root()->child(to), TAttachMode::InsertBefore);
    else if (to > from)
        FModel->moveNode(node, FModel->root()->child(to), TAttachMode::InsertAfter);
    SelectOnly(node);
}

// Connected to clicked and not to toggled, so the state set by the program asks nothing. Answering
// No keeps the box ticked and the rows in place.
void TManageSubjectsDialog::DontSaveCBClick(bool on)
{
    if (!on || ShownSubjects(false).isEmpty())
        return;
    if (ShowWindowMessageBox(this, LangText(txtSubjDontSaveAsk), LangText(txtSubjDontSaveTitle),
                             MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The unpinned rows are then selected and handed to Delete, which also picks the next
    // selection.
    SubjectsVT->EndEditNode();
    SubjectsVT->clearSelection();
    for (TTreeNode *node : FModel->allNodes())
        if (!node->checked)
            SubjectsVT->selectionModel()->select(FModel->indexOf(node),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Delete();
}

bool TManageSubjectsDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click toggles the row's box instead of editing it.
    if (event->type() == QEvent::MouseButtonDblClick && watched == SubjectsVT->viewport()) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A double-click on empty space goes on to the base class; one on a row ends here
        // whichever button was used.
        if (TTreeNode *n = FModel->nodeOf(SubjectsVT->indexAt(mouse->position().toPoint()))) {
            if (mouse->button() == Qt::LeftButton)
                FModel->setData(FModel->indexOf(n), n->checked ? Qt::Unchecked : Qt::Checked,
                                Qt::CheckStateRole);
            return true;
        }
    }
    // With the focus in a cell's editor, Enter and Escape belong to that edit; elsewhere they
    // accept or cancel the whole dialog.
    if (event->type() == QEvent::KeyPress && !FocusInEditor()) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        default:
            break;
        }
    }
    return TParentModalForm::eventFilter(watched, event);
}

void TManageSubjectsDialog::accept()
{
    // An open edit is ended before the lists are read, so no row is still half-edited when they
    // are saved.
    SubjectsVT->EndEditNode();
    Settings::Mail.DontSaveSubjects = DontSaveCB->isChecked();
    PinnedSubjects = ShownSubjects(true);
    SubjectHistory = ShownSubjects(false);
    TParentModalForm::accept();
}

bool EditSubjectHistory(QWidget *Owner)
{
    TManageSubjectsDialog dialog(Owner);
    return dialog.ShowParentModal() == QDialog::Accepted;
}
