#pragma once

// A small item list and a text notation of trees for the list tests: "1[2,3],#100[4],a7" is item 1
// with children 2 and 3, a section row of kind 100 holding item 4, and account 7. Items get their
// parent from where they stand; "!" after an id marks a read-only item.

#include "app/widgets/tree_model.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QTreeView;

namespace qrvltest {

class FakeItemList;

class FakeItem : public TTreeItem
{
public:
    FakeItem(FakeItemList *list, qint64 id, qint64 parent, bool readOnly)
        : m_list(list), m_id(id), m_parent(parent), m_readOnly(readOnly)
    {
    }
    qint64 idItem() const override { return m_id; }
    qint64 idParent() const override { return m_parent; }
    void setIdParent(qint64 id) override;
    int Level() const override;
    void setIndex(int index) override { m_index = index; }
    bool ReadOnly() const override { return m_readOnly; }
    bool HasReadOnlyChild() const override;
    bool HasParent(qint64 id) const override;
    QString Link() const override { return QStringLiteral("qrvl://notes/%1").arg(m_id); }
    void StoreLinkToStream(QByteArray &stream) const override { stream += Link().toUtf8() + '\n'; }

    int index() const { return m_index; }

private:
    FakeItemList *m_list;
    qint64 m_id;
    qint64 m_parent;
    bool m_readOnly;
    int m_index = -1;
};

class FakeAccount : public TTreeAccount
{
public:
    explicit FakeAccount(qint64 id) : m_id(id) {}
    qint64 idAccount() const override { return m_id; }

private:
    qint64 m_id;
};

class FakeItemList
{
public:
    FakeItem *find(qint64 id) const;
    FakeItem *add(qint64 id, qint64 parent, bool readOnly);
    FakeAccount *addAccount(qint64 id);
    std::vector<TTreeItem *> items() const;
    void remove(TTreeItem *item);
    // "2:1,3:0": the parent id of each listed item.
    QString parents(const QString &ids) const;

private:
    std::vector<std::unique_ptr<FakeItem>> m_items;
    std::vector<std::unique_ptr<FakeAccount>> m_accounts;
};

// Activates the English texts again: other tests switch languages or release the tables.
void useEnglishTexts();

// Fills the model from the notation; the compare function orders rows by item id.
void buildTree(TTreeModel &model, FakeItemList &list, const QString &notation);
QString describeTree(const TTreeModel &model);
// Selects the rows of the ids (given in the notation's id form) and makes focus the current row.
void selectIds(QTreeView *tree, const QString &ids, const QString &focus = QString());

} // namespace qrvltest

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
