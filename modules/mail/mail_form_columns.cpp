// The message list's columns: each folder, account and All Inboxes keeps a layout of its own, a
// place without one shows the defaults fitted to it, and the header's menu shows and hides
// columns and copies the layout to other places.

#include "modules/mail/mail_form.h"

#include "app/core/language.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message_view.h"
#include "modules/mail/mail_form_rows.h"
#include "modules/mail/message_list_model.h"

#include <QHeaderView>
#include <QMenu>

#include <algorithm>

using namespace MailView;

namespace {

// Moves column layouts between the database, the field list of FMessageView and the header of the
// message list. LoadColumns reads the layout of the place that ColumnsParent names, fits it and
// fills the model; saveHeaderLayout carries widths and order from the header back into the fields.
// The commands that store or copy the shown layout call saveHeaderLayout first, so that changes
// made in the header are included. m_headerChanged tells whether there is anything to carry back,
// and m_loadingColumns marks the time the code itself rebuilds the header.
constexpr int txtApplyColumnsTo = 6689;
constexpr int txtAllFolders = 6687;
constexpr int txtThisOnly = 6684;
constexpr int txtThisAndBelow = 6685;
constexpr int txtApplyToAllQuestion = 6177;
constexpr int txtResetColumns = 57;

std::vector<TField *> fieldsByIndex(TFieldList &List)
{
    std::vector<TField *> fields;
    for (int i = 0; i < List.Count(); ++i)
        fields.push_back(List.Get(i));
    // The stable sort leaves fields with equal indexes in list order, so the columns do not swap
    // places from one load to the next.
    std::stable_sort(fields.begin(), fields.end(),
                     [](TField *a, TField *b) { return a->Index() < b->Index(); });
    return fields;
}

} // namespace

// Gives the id under which the focused place keeps its layout. The order of the tests matters: a
// folder wins over All Inboxes, and that over the account. 0 means that nothing focused can own a
// layout.
qint64 TMailForm::ColumnsParent()
{
    if (TMailFolder *folder = CurrentFolder())
        return folder->idItem();
    if (AllInboxesFocused())
        return AllInboxesAccountID;
    if (TMailAccount *account = CurrentAccount())
        return account->idAccount();
    return 0;
}

void TMailForm::LoadColumns()
{
    const qint64 parent = ColumnsParent();
    // The view remembers the focused message for the coming load; a layout read must not lose it.
    const qint64 selected = FMessageView->SelectedID();
    // Without a connection only the reading and fitting are skipped; the header is still filled
    // from the fields in memory.
    if (FDB && FDB->Connected()) {
        FMessageView->Load(parent);
        TColumnPlace place;
        place.AccountLevel = CurrentFolder() == nullptr;
        place.AllInboxes = AllInboxesFocused();
        place.FolderType = CurrentFolderType();
        // Testing parent first means that no query runs for place 0 and that it counts as having
        // no layout of its own.
        place.StoredLayout =
            parent != 0 &&
            FDB->ReadFieldAsInteger(QStringLiteral("select count(*) from FieldEditView where idTable=%1 and "
                                                   "idParent=:P0")
                                        .arg(TMessageView::ViewNumber),
                                    parent) > 0;
        TFieldList &list = FMessageView->Fields();
        // The fitting works on plain copies of the field data, and its results are matched back by
        // field id below.
        std::vector<TMessageColumn> columns;
        for (int i = 0; i < list.Count(); ++i) {
            const TField *f = list.Get(i);
            columns.push_back({f->idField(), f->Visible(), f->Width(), f->Index()});
        }
        AdjustMessageColumns(columns, place);
        // Counting down keeps the positions still to be visited valid while fields are removed:
        // taking out number 4 leaves 0 to 3 where they were.
        for (int i = list.Count() - 1; i >= 0; --i) {
            TField *f = list.Get(i);
            const auto it = std::find_if(columns.begin(), columns.end(),
                                         [f](const TMessageColumn &c) { return c.idField == f->idField(); });
            if (it == columns.end()) {
                list.Remove(i);
                continue;
            }
            // Visibility and position are taken from the fitted copy; the width stays as it was
            // loaded.
            f->SetVisible(it->Visible);
            f->SetIndex(it->Index);
        }
        // Fitted to the place, not changed by the user: nothing to store.
        list.SetAllModified(false);
        FMessageView->SetModified(false);
    }
    FMessageView->SetSelectedID(selected);

    std::vector<qint32> ids;
    QStringList captions;
    std::vector<int> widths;
    for (TField *field : fieldsByIndex(FMessageView->Fields()))
        if (field->Visible()) {
            ids.push_back(field->idField());
            captions << field->Name().toUpper();
            widths.push_back(field->Width());
        }
    // While the flag is set, MsgListPnlCanResize leaves the header alone, so the columns are not
    // refitted halfway through.
    m_loadingColumns = true;
    MessageModel->setColumns(ids, captions);
    // The model was just filled in the order of ids, so position i is also the header section. A
    // width of 0 or less leaves the section at the header's own size.
    for (size_t i = 0; i < widths.size(); ++i)
        if (widths[i] > 0)
            MessagesVT->header()->resizeSection(int(i), widths[i]);
    m_loadingColumns = false;
    m_headerChanged = false;
}

void TMailForm::saveHeaderLayout()
{
    if (!m_headerChanged)
        return;
    QHeaderView *header = MessagesVT->header();
    TFieldList &list = FMessageView->Fields();
    // The shown columns take the positions they held among themselves, in their new order.
    std::vector<TField *> shown;
    std::vector<int> positions;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (TField *field = list.FindField(MessageModel->fieldOf(column))) {
            shown.push_back(field);
            positions.push_back(field->Index());
            field->SetWidth(header->sectionSize(column));
        }
    }
    // Only the indexes the shown columns already held are dealt out again, so hidden columns keep
    // theirs. With shown indexes 1, 4 and 6, dragging the last column to the front collects 6, 1,
    // 4; sorted, they give 1 to the dragged column and 4 and 6 to the other two.
    std::sort(positions.begin(), positions.end());
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->SetIndex(positions[i]);
    m_headerChanged = false;
}

QMenu *TMailForm::FieldsPM()
{
    if (!m_fieldsMenu) {
        m_fieldsMenu = new QMenu(this);
        m_fieldsMenu->setObjectName(QStringLiteral("FieldsPM"));
    }
    QMenu *menu = m_fieldsMenu;
    // The submenus of the last showing go with their entries.
    qDeleteAll(menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly));
    // clear() deletes the actions the menu owns but not its submenus, so those have to be deleted
    // separately or they would pile up with each showing.
    menu->clear();
    TFieldList &list = FMessageView->Fields();
    for (int i = 0; i < list.Count(); ++i) {
        TField *field = list.Get(i);
        // The entry keeps the position in the field list, which FieldsPMClick checks against the
        // list's length at the time of the click.
        QAction *item = menu->addAction(field->Name(), this, [this, i] { FieldsPMClick(i); });
        item->setCheckable(true);
        item->setChecked(field->Visible());
        item->setData(field->idField());
    }
    menu->addSeparator();
    if (FolderModel->allNodes().size() > 1) {
        QMenu *apply = menu->addMenu(LangText(txtApplyColumnsTo));
        apply->setObjectName(QStringLiteral("ApplyColumnsToSMI"));
        QAction *all =
            apply->addAction(LangText(txtAllFolders), this, [this] { ApplyColumnsClick(nullptr, false); });
        all->setObjectName(QStringLiteral("AllFoldersMI"));
        apply->addSeparator();
        // The function calls itself for child nodes, hence std::function. Capturing by reference
        // works because it runs only while the menu is built; the actions capture the node by
        // value.
        std::function<void(QMenu *, TTreeNode *)> addEntry = [&](QMenu *into, TTreeNode *node) {
            const QString caption = FolderNodeText(node);
            if (node->childCount() == 0) {
                into->addAction(caption, this, [this, node] { ApplyColumnsClick(node, false); });
                return;
            }
            QMenu *sub = into->addMenu(caption);
            sub->addAction(LangText(txtThisOnly), this, [this, node] { ApplyColumnsClick(node, false); });
            sub->addAction(LangText(txtThisAndBelow), this, [this, node] { ApplyColumnsClick(node, true); });
            sub->addSeparator();
            for (int c = 0; c < node->childCount(); ++c)
                addEntry(sub, node->child(c));
        };
        TTreeNode *root = FolderModel->root();
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->kind == fnkAccountOrFolder)
                addEntry(apply, root->child(i));
    }
    menu->addAction(LangText(txtResetColumns), this, &TMailForm::FieldsResetMIClick)
        ->setObjectName(QStringLiteral("FieldsResetMI"));
    return menu;
}

void TMailForm::FieldsPMClick(int FieldIndex)
{
    TFieldList &list = FMessageView->Fields();
    if (FieldIndex < 0 || FieldIndex >= list.Count())
        return;
    // The widths and order on screen must reach the fields before Store, or toggling a column
    // would lose a drag just made.
    saveHeaderLayout();
    TField *field = list.Get(FieldIndex);
    field->SetVisible(!field->Visible());
    // The whole layout as shown becomes the place's own, not only the one column.
    list.SetAllModified(true);
    list.Store();
    LoadMessages(false, QString(), true, false);
}

void TMailForm::FieldsResetMIClick()
{
    // There is no saveHeaderLayout here, since a reset has no use for the order and widths on
    // screen.
    FMessageView->Fields().Reset();
    LoadMessages(false, QString(), true, false);
}

// Writes the shown layout, with its sorting and grouping, as that of one node and on request of
// all nodes below it. A node with no folder or account behind it leaves parent at 0 and is not
// stored, but its children are still visited.
void TMailForm::storeLayoutFor(TTreeNode *Node, bool Recursive)
{
    qint64 parent = 0;
    if (Node->kind == fnkAccountOrFolder) {
        if (TMailFolder *folder = FolderOfRow(Node))
            parent = folder->idItem();
        else if (TMailAccount *account = AccountOfRow(Node))
            parent = account->idAccount();
    }
    if (parent != 0) {
        TMessageView target(FDB);
        target.Load(parent);
        target.SortFields() = FMessageView->SortFields();
        target.SetGroupBy(FMessageView->GroupBy());
        TFieldList &mine = FMessageView->Fields();
        // Columns are matched by field id. One the target lacks is skipped, and one only the
        // target has keeps its own settings.
        for (int i = 0; i < mine.Count(); ++i)
            if (TField *field = target.Fields().FindField(mine.Get(i)->idField())) {
                field->SetVisible(mine.Get(i)->Visible());
                field->SetWidth(mine.Get(i)->Width());
                field->SetIndex(mine.Get(i)->Index());
            }
        // Under its own container, every column written.
        target.SetidParent(parent);
        target.Store();
    }
    if (Recursive)
        for (int i = 0; i < Node->childCount(); ++i)
            storeLayoutFor(Node->child(i), true);
}

// A null Node stands for all places, and only then is the question asked; without an AskYesNo
// handler the copying goes ahead. A single place or branch is written at once.
void TMailForm::ApplyColumnsClick(TTreeNode *Node, bool Recursive)
{
    if (!FDB || !FDB->Connected())
        return;
    saveHeaderLayout();
    if (Node) {
        storeLayoutFor(Node, Recursive);
        return;
    }
    if (AskYesNo && !AskYesNo(LangText(txtApplyToAllQuestion)))
        return;
    // The focused place is where the layout comes from, so it is left out. The loop walks the
    // nodes itself and therefore asks for no recursion.
    TTreeNode *focused = focusedFolderNode();
    for (TTreeNode *node : FolderModel->allNodes())
        if (node != focused)
            storeLayoutFor(node, false);
}
