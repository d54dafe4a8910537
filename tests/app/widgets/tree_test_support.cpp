/*
 * Turns the tree notation into model rows and fake items, prints a model back in that notation and
 * selects rows by id, so tests can state trees as plain text. parseLevel and describeLevel mirror
 * each other, one call per nesting level. The list owns items and accounts while the rows only
 * point at them. Questions about ancestors are answered from the parent ids in the list, not from
 * the rows, so a test can catch the two getting out of step.
 */
#include "tree_test_support.h"

#include "app/core/language.h"
#include "app/widgets/tree_operations.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QTreeView>

namespace qrvltest {

void useEnglishTexts()
{
    ActivateLanguage(RegisterLanguageFile(sourceDir() + "/resources/languages/English.lng"));
}

void FakeItem::setIdParent(qint64 id)
{
    // As stored items do: never a cycle.
    if (id == m_id)
        return;
    // Refused silently, with the old parent kept: in 1[2], giving 1 the parent 2 does nothing,
    // because 2 already has 1 above it. An id without an item, such as 0 or an account's id,
    // passes and is stored.
    if (FakeItem *p = m_list->find(id); p && p->HasParent(m_id))
        return;
    m_parent = id;
}

// Counts the ancestors found in the list, so an item whose parent is 0 or an account is at level
// 0. The limit of 100 ends the walk in any case.
int FakeItem::Level() const
{
    int level = 0;
    for (const FakeItem *p = m_list->find(m_parent); p && level < 100; p = m_list->find(p->idParent()))
        ++level;
    return level;
}

// HasParent looks at every depth, so a read-only grandchild counts as well.
bool FakeItem::HasReadOnlyChild() const
{
    for (TTreeItem *i : m_list->items())
        if (i->ReadOnly() && i->HasParent(m_id))
            return true;
    return false;
}

bool FakeItem::HasParent(qint64 id) const
{
    int guard = 0;
    for (const FakeItem *p = m_list->find(m_parent); p && guard < 100;
         p = m_list->find(p->idParent()), ++guard)
        if (p->idItem() == id)
            return true;
    // The loop matches only ancestors that exist as items. This adds a direct parent id without an
    // item, such as an account's, and keeps 0 from matching as a parent.
    return m_parent == id && id != 0;
}

FakeItem *FakeItemList::find(qint64 id) const
{
    for (const auto &i : m_items)
        if (i->idItem() == id)
            return i.get();
    return nullptr;
}

FakeItem *FakeItemList::add(qint64 id, qint64 parent, bool readOnly)
{
    // Items sit behind unique_ptr, so the pointers handed out stay valid when the vector grows.
    m_items.push_back(std::make_unique<FakeItem>(this, id, parent, readOnly));
    return m_items.back().get();
}

FakeAccount *FakeItemList::addAccount(qint64 id)
{
    m_accounts.push_back(std::make_unique<FakeAccount>(id));
    return m_accounts.back().get();
}

std::vector<TTreeItem *> FakeItemList::items() const
{
    std::vector<TTreeItem *> out;
    for (const auto &i : m_items)
        out.push_back(i.get());
    return out;
}

void FakeItemList::remove(TTreeItem *item)
{
    std::erase_if(m_items, [&](const auto &i) { return i.get() == item; });
}

QString FakeItemList::parents(const QString &ids) const
{
    QStringList out;
    for (const QString &id : ids.split(u',')) {
        const FakeItem *i = find(id.toLongLong());
        out << id + u':' + (i ? QString::number(i->idParent()) : QStringLiteral("?"));
    }
    return out.join(u',');
}

namespace {

// All levels share pos. For "1[2,3]" the outer call reads 1, steps over "[" and calls itself with
// parent id 1; the inner call reads 2 and 3 and returns at "]" without consuming it, and the
// caller steps over it.
void parseLevel(TTreeModel &model, FakeItemList &list, const QString &text, int &pos, TTreeNode *parent,
                qint64 parentId)
{
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c == u']')
            return;
        if (c == u',') {
            ++pos;
            continue;
        }
        QString token;
        while (pos < text.size() && !QStringLiteral(",[]").contains(text.at(pos)))
            token += text.at(pos++);
        TTreeNode *node = nullptr;
        qint64 childParent = parentId;
        if (token.startsWith(u'#')) {
            node = model.addRow(parent, quint8(token.mid(1).toInt()));
            // Items below a section count as top level: in "#100[4]" item 4 gets parent id 0.
            childParent = 0;
        } else if (token.startsWith(u'a')) {
            node = model.addAccount(parent, list.addAccount(token.mid(1).toLongLong()));
            childParent = 0;
        } else {
            // Has to be read before the next line, which strips the mark from token itself.
            const bool readOnly = token.endsWith(u'!');
            const qint64 id = token.remove(u'!').toLongLong();
            node = model.addItem(parent, list.add(id, parentId, readOnly));
            childParent = id;
        }
        if (pos < text.size() && text.at(pos) == u'[') {
            ++pos;
            parseLevel(model, list, text, pos, node, childParent);
            ++pos; // ']'
        }
    }
}

QString describeLevel(const TTreeNode *parent)
{
    QStringList parts;
    for (const auto &c : parent->children) {
        QString s = c->account ? u'a' + QString::number(c->account->idAccount())
                    : c->item  ? QString::number(c->item->idItem()) + (c->item->ReadOnly() ? "!" : "")
                               : u'#' + QString::number(c->kind);
        if (c->childCount() > 0)
            s += u'[' + describeLevel(c.get()) + u']';
        parts << s;
    }
    return parts.join(u',');
}

} // namespace

void buildTree(TTreeModel &model, FakeItemList &list, const QString &notation)
{
    // Rows without an item compare as 0, so sections and accounts are equal to one another and
    // sort before items with positive ids.
    model.setCompare([](const TTreeNode &a, const TTreeNode &b) {
        const qint64 x = a.item ? a.item->idItem() : 0;
        const qint64 y = b.item ? b.item->idItem() : 0;
        return x < y ? -1 : x > y ? 1 : 0;
    });
    int pos = 0;
    parseLevel(model, list, notation, pos, model.root(), 0);
}

QString describeTree(const TTreeModel &model)
{
    return describeLevel(model.root());
}

void selectIds(QTreeView *tree, const QString &ids, const QString &focus)
{
    auto *model = TreeModelOf(tree);
    QItemSelectionModel *sel = tree->selectionModel();
    // clear() drops the current row along with the selection, so an empty focus leaves the tree
    // without one.
    sel->clear();
    auto nodeOf = [&](const QString &id) -> TTreeNode * {
        for (TTreeNode *n : model->allNodes()) {
            const QString name = n->account ? u'a' + QString::number(n->account->idAccount())
                                 : n->item  ? QString::number(n->item->idItem())
                                            : u'#' + QString::number(n->kind);
            if (name == id)
                return n;
        }
        // An id without a row marks the test as failed but does not stop it; the callers skip the
        // null.
        ADD_FAILURE() << "no row " << id.toStdString();
        return nullptr;
    };
    if (!ids.isEmpty())
        for (const QString &id : ids.split(u','))
            if (TTreeNode *n = nodeOf(id))
                sel->select(model->indexOf(n), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection, so the focus may lie outside
    // the selected rows.
    if (!focus.isEmpty())
        if (TTreeNode *n = nodeOf(focus))
            sel->setCurrentIndex(model->indexOf(n), QItemSelectionModel::NoUpdate);
}

} // namespace qrvltest
