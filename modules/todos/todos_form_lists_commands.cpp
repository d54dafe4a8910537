#include "modules/todos/todos_form.h"
#include "modules/todos/todos_form_lists_pane.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/accounts.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_lists_commands.h"
#include "modules/todos/core/todo_lists_rules.h"
#include "modules/todos/todo_tree_rows.h"
#include "modules/todos/todos_services.h"
#include "ui/common/calendar_dialog.h"
#include "ui/common/inplace_editors.h"

#include <QAction>
#include <QColorDialog>
#include <QDateTime>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QTimer>

#include <utility>

using namespace ToDoListsPane;

namespace {

TDropPos dropPosOf(TToDosForm::TListsDropAt At)
{
    switch (At) {
    case TToDosForm::TListsDropAt::Above:
        return TDropPos::Above;
    case TToDosForm::TListsDropAt::Below:
        return TDropPos::Below;
    case TToDosForm::TListsDropAt::On:
        break;
    }
    return TDropPos::On;
}

TToDosForm::TListsDropAt dropAtOf(TDropPos Pos)
{
    switch (Pos) {
    case TDropPos::Above:
        return TToDosForm::TListsDropAt::Above;
    case TDropPos::Below:
        return TToDosForm::TListsDropAt::Below;
    case TDropPos::On:
        break;
    }
    return TToDosForm::TListsDropAt::On;
}

TDropMode treeDropMode(TDropPos Pos)
{
    switch (Pos) {
    case TDropPos::Above:
        return TDropMode::Above;
    case TDropPos::Below:
        return TDropMode::Below;
    case TDropPos::On:
        break;
    }
    return TDropMode::OnNode;
}

QList<qint64> idsOf(const QString &Text)
{
    QList<qint64> ids;
    for (const QString &id : Text.split(u',', Qt::SkipEmptyParts))
        ids << id.toLongLong();
    return ids;
}

} // namespace

// The mouse, the drags and the Del key of the lists pane.
class TListsPaneInput : public QObject
{
public:
    explicit TListsPaneInput(TToDosForm *Form) : QObject(Form->ListsVT), m_form(Form) {}

    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == m_form->ListsVT)
            return treeEvent(Event);
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(Event);
            const QPoint pos = mouse->position().toPoint();
            if (mouse->button() != Qt::LeftButton ||
                ListsMenuFor(rowAt(pos), false) != TListsMenu::AddNewList)
                break;
            m_form->AddNewListPMPopup();
            m_form->AddNewListPM->popup(m_form->ListsVT->viewport()->mapToGlobal(pos));
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
            // After the tree's own handling: an account row folds first.
            QTimer::singleShot(0, m_form, [form = m_form, pos] { form->listsDblClick(pos); });
            break;
        }
        case QEvent::MouseMove: {
            const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
            const TListsRow *row = rowAt(pos);
            m_form->ListsVT->viewport()->setCursor(
                row && row->Kind == TRowKind::AddRow ? Qt::PointingHandCursor : Qt::ArrowCursor);
            break;
        }
        case QEvent::ChildPolished:
            // The name editor of a row is made by the tree: it still gets a name a reader can say.
            if (auto *editor = qobject_cast<QLineEdit *>(static_cast<QChildEvent *>(Event)->child()))
                editor->setAccessibleName(LangText(421));
            break;
        case QEvent::ToolTip:
            m_form->listsCountHint(static_cast<QHelpEvent *>(Event));
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(Event);
            const QPoint pos = drag->position().toPoint();
            const TListsDropPlan plan = planAt(drag, pos);
            // A drag that enters refused would get no moves at all: rows or to-dos come in and
            // every move tells whether the row under the mouse takes them.
            if (Event->type() == QEvent::DragEnter && sourceOf(drag) != TListsDragSource::Other) {
                drag->setDropAction(plan.Copy ? Qt::CopyAction : Qt::MoveAction);
                drag->accept();
            } else if (plan.Accept) {
                drag->setDropAction(plan.Copy ? Qt::CopyAction : Qt::MoveAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            m_form->ListsVT->setDropState(plan.Accept ? m_form->ListsVT->indexAt(pos) : QModelIndex(),
                                          plan.Accept ? treeDropMode(plan.Pos) : TDropMode::Nowhere,
                                          !plan.Copy);
            return true;
        }
        case QEvent::DragLeave:
            m_form->ListsVT->setDropState({}, TDropMode::Nowhere, false);
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(Event);
            const QPoint pos = drop->position().toPoint();
            const TListsDropPlan plan = planAt(drop, pos);
            m_form->ListsVT->setDropState({}, TDropMode::Nowhere, false);
            if (!plan.Accept) {
                drop->ignore();
                return true;
            }
            TTreeNode *target = m_form->ListsModel->nodeOf(m_form->ListsVT->indexAt(pos));
            if (sourceOf(drop) == TListsDragSource::PaneRows) {
                m_form->ListsDropRows(target, dropAtOf(plan.Pos), plan.Copy);
            } else if (const TListsRow *row = ListsPaneRow(target)) {
                m_form->ListsDropToDos(plan.Copy ? Qt::CopyAction : Qt::MoveAction, row->idList(),
                                       idsOf(SelectedIDsText(m_form->ToDosVT, false, true)));
            }
            // The rows were handled here; the drag's source must not take them away again.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    const TListsRow *rowAt(QPoint Pos) const
    {
        return ListsPaneRow(m_form->ListsModel->nodeOf(m_form->ListsVT->indexAt(Pos)));
    }

    TListsDragSource sourceOf(const QDropEvent *Event) const
    {
        if (Event->source() == m_form->ListsVT)
            return TListsDragSource::PaneRows;
        if (Event->source() == m_form->ToDosVT)
            return TListsDragSource::ToDoTree;
        return TListsDragSource::Other;
    }

    TListsDropPlan planAt(const QDropEvent *Event, QPoint Pos) const
    {
        const QModelIndex index = m_form->ListsVT->indexAt(Pos);
        const QRect rect = m_form->ListsVT->visualRect(index);
        const TDropPos pos =
            index.isValid() ? DropPosInRow(Pos.y(), rect.top(), rect.height()) : TDropPos::Below;
        return PlanListsDrop(sourceOf(Event), m_form->FListsFill->Selection().Rows, rowAt(Pos), pos,
                             Event->modifiers().testFlag(Qt::ControlModifier));
    }

    bool treeEvent(QEvent *Event)
    {
        if (Event->type() != QEvent::ShortcutOverride && Event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(Event);
        if (ListsKeyCommand(key->key(), key->modifiers(), m_form->ListsVT->IsEditing()) != TListsKey::Delete)
            return false;
        // The window's own Delete has the same key: in the pane it deletes lists.
        Event->accept();
        if (Event->type() == QEvent::KeyPress)
            m_form->ListDeleteMIClick(key->modifiers().testFlag(Qt::ShiftModifier));
        return true;
    }

    TToDosForm *m_form;
};

void TToDosForm::setupListsCommands()
{
    setupListsPaint();
    ListsVT->setAccessibleName(LangText(3960));
    // The add row is neither selected nor dragged, nor a drop target: a click pops up its menu.
    ListsModel->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
        return Node.kind == AddRowKind ? Qt::ItemFlags(Qt::ItemIsEnabled) : Flags;
    });
    // Nor does it take the focus: the focus goes back to where it came from, once the selection
    // model has finished its own change.
    connect(ListsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &Current, const QModelIndex &Previous) {
                const TListsRow *row = ListsPaneRow(ListsModel->nodeOf(Current));
                if (FUpdatingLists || !row || RowFocusable(*row))
                    return;
                QMetaObject::invokeMethod(
                    this,
                    [this, back = QPersistentModelIndex(Previous)] {
                        const TListsRow *now = ListsPaneRow(ListsModel->nodeOf(ListsVT->currentIndex()));
                        if (now && !RowFocusable(*now))
                            ListsVT->selectionModel()->setCurrentIndex(
                                back, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    },
                    Qt::QueuedConnection);
            });
    ListsVT->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    ListsVT->CanEditCell = [this](const QModelIndex &Cell) {
        const TListsRow *row = ListsPaneRow(ListsModel->nodeOf(Cell));
        return row && RowRenamable(*row);
    };
    ListsVT->OnCreateEditor = [this](const QModelIndex &Node, int Column) -> IVTEditLink * {
        const TListsRow *row = ListsPaneRow(ListsModel->nodeOf(Node));
        if (Column != 0 || !row || !RowRenamable(*row))
            return nullptr;
        const QPersistentModelIndex edited(Node);
        return new TVTTextEdit(RowText(*row), [this, edited](TListTreeView *, const QString &Value) {
            if (edited.isValid())
                listsNewText(ListsModel->nodeOf(edited), Value);
        });
    };
    ListsVT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListsVT, &QWidget::customContextMenuRequested, this, [this](QPoint Pos) {
        const QPoint global = ListsVT->viewport()->mapToGlobal(Pos);
        switch (ListsMenuFor(ListsPaneRow(ListsModel->nodeOf(ListsVT->indexAt(Pos))), true)) {
        case TListsMenu::AddNewList:
            AddNewListPMPopup();
            AddNewListPM->popup(global);
            break;
        case TListsMenu::List:
            ListPMPopup();
            ListPM->popup(global);
            break;
        case TListsMenu::None:
            break;
        }
    });
    connect(ListsVT, &QTreeView::expanded, this, [this](const QModelIndex &Row) { listsFolded(Row, true); });
    connect(ListsVT, &QTreeView::collapsed, this,
            [this](const QModelIndex &Row) { listsFolded(Row, false); });
    auto *input = new TListsPaneInput(this);
    ListsVT->viewport()->installEventFilter(input);
    ListsVT->installEventFilter(input);

    ListPM = new QMenu(this);
    ListPM->setObjectName(QStringLiteral("ListPM"));
    AddNewListPM = new QMenu(this);
    AddNewListPM->setObjectName(QStringLiteral("AddNewListPM"));

    ListAdd = new QAction(this);
    ListAdd->setObjectName(QStringLiteral("ListAdd"));
    connect(ListAdd, &QAction::triggered, this, [this] { ListAddMIClick(); });
    ListRenameMI = new QAction(this);
    ListRenameMI->setObjectName(QStringLiteral("ListRenameMI"));
    connect(ListRenameMI, &QAction::triggered, this, [this] { ListRenameMIClick(); });
    ListDelete = new QAction(this);
    ListDelete->setObjectName(QStringLiteral("ListDelete"));
    connect(ListDelete, &QAction::triggered, this, [this] {
        ListDeleteMIClick(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    ListMoveUpMI = new QAction(this);
    ListMoveUpMI->setObjectName(QStringLiteral("ListMoveUpMI"));
    SetMenuItemTag(ListMoveUpMI, ListMoveUpTag);
    ListMoveDownMI = new QAction(this);
    ListMoveDownMI->setObjectName(QStringLiteral("ListMoveDownMI"));
    SetMenuItemTag(ListMoveDownMI, ListMoveDownTag);
    for (QAction *move : {ListMoveUpMI, ListMoveDownMI})
        connect(move, &QAction::triggered, this,
                [this, move] { ListMoveMIClick(ListMoveStep(MenuItemTag(move))); });
    ListEditMI = new QAction(this);
    ListEditMI->setObjectName(QStringLiteral("ListEditMI"));
    connect(ListEditMI, &QAction::triggered, this, [this] { ListEditMIClick(); });

    ListPM->addAction(ListAdd);
    ListPM->addAction(ListRenameMI);
    ListPM->addAction(ListDelete);
    ListPM->addSeparator();
    ListColorMI = ListPM->addMenu(QString());
    ListColorMI->setObjectName(QStringLiteral("ListColorMI"));
    connect(ListColorMI, &QMenu::aboutToShow, this, [this] {
        const TTreeInfo *list = FocusedList();
        const TColor current = list ? TColor(list->Color()) : clNone;
        BuildItemColorMenu(
            ListColorMI, [this](QAction *Entry) { SetListColor(Entry); }, current, ItemColorTable);
        // The last entry shows the list's own colour, the window colour when it has none.
        if (QAction *custom = ListColorMI->actions().value(ListColorMI->actions().size() - 1)) {
            QPixmap square(16, 16);
            square.fill(Qt::transparent);
            QPainter painter(&square);
            painter.setPen(ListColorMI->palette().color(QPalette::Text));
            painter.setBrush(current == clNone ? ListColorMI->palette().color(QPalette::Base)
                                               : ToQColor(current));
            painter.drawRect(QRect(2, 2, 11, 11));
            custom->setIcon(QIcon(square));
        }
    });
    ListPM->addSeparator();
    ListPM->addAction(ListMoveUpMI);
    ListPM->addAction(ListMoveDownMI);
    ListPM->addSeparator();
    ListPM->addAction(ListEditMI);

    AC1 = AddNewListPM->addAction(QString(), this, [this] { ListAddMIClick(); });
    AC1->setObjectName(QStringLiteral("AC1"));
    AC2 = AddNewListPM->addAction(QString(), this, [this] { AC2Click(); });
    AC2->setObjectName(QStringLiteral("AC2"));
    listsMenuTexts();
}

void TToDosForm::listsMenuTexts()
{
    ListPM->setAccessibleName(LangText(3960));
    AddNewListPM->setAccessibleName(LangText(3955));
    ListAdd->setText(LangText(801));
    ListRenameMI->setText(LangText(421));
    ListDelete->setText(LangText(34) + QLatin1Char('\t') +
                        QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText));
    ListColorMI->setTitle(LangText(2001));
    ListColorMI->setAccessibleName(LangText(2001));
    ListMoveUpMI->setText(LangText(1936));
    ListMoveDownMI->setText(LangText(1937));
    ListEditMI->setText(LangText(184));
    AC1->setText(LangText(3955));
    AC2->setText(LangText(1091));
}

void TToDosForm::ListPMPopup()
{
    listsMenuTexts();
    const TListMenuStates states = ListMenuStates(*FListsFill);
    ListEditMI->setEnabled(states.Edit);
    ListColorMI->menuAction()->setEnabled(states.Color);
    ListRenameMI->setEnabled(states.Rename);
    ListMoveUpMI->setEnabled(states.MoveUp);
    ListMoveDownMI->setEnabled(states.MoveDown);
    ListAdd->setEnabled(ListAddEnabled(FView->ViewMode()));
    ListDelete->setEnabled(ListDeleteEnabled(*FListsFill, ListsVT->IsEditing(), WritableListCount(*FLists)));
}

void TToDosForm::AddNewListPMPopup()
{
    listsMenuTexts();
    AC1->setEnabled(ListAddEnabled(FView->ViewMode()));
    AC2->setVisible(AddAccountEntryShown(bool(ToDosServices().ShowAddAccountDialog)));
}

int TToDosForm::listsAsk(const QString &Text, const QString &Caption, unsigned Flags)
{
    return ListsMessageHook ? ListsMessageHook(Text, Caption, Flags)
                            : ShowWindowMessageBox(this, Text, Caption, Flags);
}

void TToDosForm::reloadListsPaneChoosing(const QList<qint64> &ListIDs, const QList<qint64> &AccountIDs)
{
    // The rows point at the list objects the refill replaces: nothing may read them meanwhile.
    FListsFill->Focused = -1;
    FListsFill->Selected.clear();
    FSelectedListIDs.clear();
    FSelectedAccountIDs.clear();
    for (qint64 id : ListIDs)
        FSelectedListIDs << QString::number(id);
    for (qint64 id : AccountIDs)
        FSelectedAccountIDs << QString::number(id);
    LoadListsPane(QString());
}

void TToDosForm::ListAddMIClick()
{
    if (!ListAddEnabled(FView->ViewMode()))
        return;
    ListsVT->EndEditNode();
    // The focused to-do is the one its list shows again.
    if (TTreeInfo *focused = FocusedList())
        if (TToDo *toDo = FocusedToDo())
            focused->SetSelectedItem(toDo->idItem());
    // The new list lives in a list object of its own while its dialog is open: a refill of the
    // pane meanwhile (another connection's change) replaces the pane's objects.
    TToDoListInfoList lists(FDB);
    lists.Load();
    TTreeInfo *list = AddNewList(lists, FocusedAccountID());
    const bool stored = ListPropertiesHook ? ListPropertiesHook(list) : ShowCalendarProperties(this, list);
    if (!stored) {
        DiscardNewList(lists, list);
        return;
    }
    FLists->Store(false);
    reloadListsPaneChoosing({list->idTree()}, {});
}

void TToDosForm::ListRenameMIClick()
{
    const QModelIndex current = ListsVT->currentIndex();
    if (current.isValid())
        ListsVT->EditNode(current.siblingAtColumn(0));
}

void TToDosForm::listsNewText(TTreeNode *Node, const QString &Text)
{
    const TListsRow *row = ListsPaneRow(Node);
    if (!row || !RowRenamable(*row) || Text.trimmed().isEmpty())
        return;
    RenameRow(*FDB, *row, Text);
    if (row->Kind == TRowKind::List && row->List && row->List->IsSubscription()) {
        // The subscription's profiles carry the name: the list is read again from them once the
        // edit has ended.
        const qint64 id = row->idList();
        QTimer::singleShot(0, this, [this, id] { reloadListsPaneChoosing({id}, {}); });
    }
    ListsVT->viewport()->update();
}

void TToDosForm::ListDeleteMIClick(bool Shift)
{
    TTreeInfo *list = FocusedList();
    if (!list || !ListDeleteEnabled(*FListsFill, ListsVT->IsEditing(), WritableListCount(*FLists)))
        return;
    const TDeleteQuestion question = ListDeleteQuestion(*list);
    if (question.Refuse) {
        listsAsk(question.Text, question.Title, MB_OK | MB_ICONWARNING);
        return;
    }
    if (listsAsk(question.Text, question.Title, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const TListsSelection chosen = FListsFill->Selection();
    const qint64 next = ListToFocusAfterDelete(*FListsFill, chosen);
    FListsFill->Focused = -1;
    FListsFill->Selected.clear();
    DeleteChosenLists(*FLists, chosen, Shift);
    reloadListsPaneChoosing(next ? QList<qint64>{next} : QList<qint64>{}, {});
}

void TToDosForm::ListMoveMIClick(int Step)
{
    const TListMenuStates states = ListMenuStates(*FListsFill);
    const TListsRow *row = FListsFill->FocusedRow();
    if (!row || !(Step < 0 ? states.MoveUp : states.MoveDown))
        return;
    const TRowKey key = row->Key();
    TPaneOrder order = PaneOrder(*FListsFill);
    if (!MoveRow(order, key, Step))
        return;
    StorePaneOrder(order, *FLists, *FAccounts);
    if (key.Kind == TRowKind::Account)
        reloadListsPaneChoosing({}, {key.ID});
    else
        reloadListsPaneChoosing({key.ID}, {});
}

void TToDosForm::ListEditMIClick()
{
    const TTreeInfo *focused = FocusedList();
    if (!focused)
        return;
    const qint64 id = focused->idTree();
    // Edited on an object of its own, for the same reason as a new list.
    TToDoListInfoList lists(FDB);
    lists.Load(QString::number(id));
    if (lists.Count() != 1)
        return;
    TTreeInfo *list = lists.Items(0);
    const bool stored = ListPropertiesHook ? ListPropertiesHook(list) : ShowCalendarProperties(this, list);
    // The pane's own object of the list is stale now: it is read again, never stored over the
    // dialog's change.
    if (stored)
        reloadListsPaneChoosing({id}, {});
}

void TToDosForm::SetListColor(QAction *Entry)
{
    TTreeInfo *list = FocusedList();
    if (!list || !Entry || list->ReadOnly())
        return;
    const TListColorChoice choice = ListColorChoice(MenuItemTag(Entry));
    qint32 color = choice.Color;
    if (choice.AskDialog) {
        color = NoColor;
        if (ListChooseColorHook) {
            if (!ListChooseColorHook(color))
                return;
        } else {
            const QColor picked = QColorDialog::getColor(QColor(), this);
            if (!picked.isValid())
                return;
            color = qint32(FromQColor(picked));
        }
    }
    // The dialog lets events run: the pane may have been refilled with new objects meanwhile.
    const qint64 id = list->idTree();
    list = FocusedList();
    if (!list || list->idTree() != id)
        return;
    const bool subscription = list->IsSubscription();
    ToDoListsPane::SetListColor(*FDB, *list, color);
    if (subscription)
        reloadListsPaneChoosing({id}, {});
    else
        ListsVT->viewport()->update();
}

void TToDosForm::AC2Click()
{
    SaveData();
    if (ToDosServices().ShowAddAccountDialog)
        ToDosServices().ShowAddAccountDialog(itToDo);
}

void TToDosForm::StoreAccountOrder()
{
    const TPaneOrder order = PaneOrder(*FListsFill);
    for (int a = 0; a < int(order.size()); ++a)
        if (order[size_t(a)].Account)
            order[size_t(a)].Account->SetIndex(a);
    FAccounts->StoreIndex();
}

bool TToDosForm::ListsDropRows(TTreeNode *Target, TListsDropAt At, bool Copy)
{
    const TListsRow *target = ListsPaneRow(Target);
    const QList<TRowKey> dragged = FListsFill->Selection().Rows;
    if (!target || !RowsDropAllowed(dragged, target->Key(), dropPosOf(At)))
        return false;
    TPaneOrder order = PaneOrder(*FListsFill);
    if (!DropRows(order, *FLists, dragged, target->Key(), dropPosOf(At), Copy))
        return false;
    StorePaneOrder(order, *FLists, *FAccounts);
    QList<qint64> lists, accounts;
    for (const TRowKey &key : dragged)
        (key.Kind == TRowKind::Account ? accounts : lists) << key.ID;
    reloadListsPaneChoosing(lists, accounts);
    return true;
}

QList<qint64> TToDosForm::ListsDropToDos(Qt::DropAction Mode, qint64 idList, const QList<qint64> &IDs)
{
    const TListsRow *target = nullptr;
    for (const TListsRow &row : FListsFill->Rows)
        if (row.Kind == TRowKind::List && row.idList() == idList)
            target = &row;
    if (!ToDosDropAllowed(target))
        return {};
    const QList<qint64> landed = DropToDosOnList(ToDos(), IDs, qint32(idList), Mode == Qt::CopyAction);
    if (!landed.isEmpty())
        RebuildTree(false, QString());
    return landed;
}

qint64 TToDosForm::listsNow() const
{
    return ListsClock ? ListsClock() : QDateTime::currentMSecsSinceEpoch();
}

void TToDosForm::listsDblClick(QPoint Pos)
{
    const bool onRow = ListsVT->indexAt(Pos).isValid();
    switch (ListsDblClickAction(listsNow(), FListsToggleMs, onRow, FListsFill->FocusedRow())) {
    case TDblClickAction::Ignore:
        return;
    case TDblClickAction::AddList:
        ListAddMIClick();
        break;
    case TDblClickAction::EditList:
        ListEditMIClick();
        break;
    case TDblClickAction::Nothing:
        break;
    }
    FListsToggleMs = listsNow();
}

void TToDosForm::listsFolded(const QModelIndex &Row, bool Expanded)
{
    if (FUpdatingLists)
        return;
    const TListsRow *row = ListsPaneRow(ListsModel->nodeOf(Row));
    if (!row || row->Kind != TRowKind::Account || !row->Account)
        return;
    StoreAccountFolded(*row->Account, !Expanded);
    FListsToggleMs = listsNow();
}

bool TToDosForm::listsFillWaitsForEdit(const QString &ListIDs)
{
    if (!ListsVT->IsEditing())
        return false;
    // The refill would take the edited row away under the user's typing.
    if (!ListIDs.isEmpty() || !FListsFillQueued)
        FListsFillIDs = ListIDs;
    if (!FListsFillQueued) {
        FListsFillQueued = true;
        QTimer::singleShot(250, this, [this] {
            FListsFillQueued = false;
            LoadListsPane(std::exchange(FListsFillIDs, QString()));
        });
    }
    return true;
}
