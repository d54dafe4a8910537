// The message list model with conversations: replies under the messages they answer at any depth,
// flat and inside sections, a parent listed after its reply or not listed at all, a parent removed
// with its replies lifted into its place, a reorder that keeps every reply under its parent, and
// the moves and fonts of closed conversations. Qt's model checker watches every change.

#include "modules/mail/core/message_sections.h"
#include "modules/mail/message_list_model.h"

#include "mail/model/message.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFont>
#include <QTreeView>

#include <functional>
#include <map>
#include <memory>

namespace {

// Seven bare messages, numbered 0 to 6; ParentOf tells the model who answers whom.
class ListThreadsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 7; ++i)
            owned.push_back(std::make_unique<TMessage>(nullptr));
        for (auto &m : owned)
            messages.push_back(m.get());
        model.setColumns({706, 707}, {QStringLiteral("SUBJECT"), QStringLiteral("RECEIVED")});
        model.ThreadParent = [this](TMessage *m) {
            const auto found = parents.find(m);
            return found == parents.end() ? nullptr : found->second;
        };
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Parents[i]: the number of the message that message i answers, -1 for none.
    void answer(const std::vector<int> &Parents)
    {
        parents.clear();
        for (size_t i = 0; i < Parents.size(); ++i)
            if (Parents[i] >= 0)
                parents[messages[i]] = messages[size_t(Parents[i])];
    }
    std::vector<TMessage *> listOf(const std::vector<int> &Numbers) const
    {
        std::vector<TMessage *> list;
        for (int n : Numbers)
            list.push_back(messages[size_t(n)]);
        return list;
    }
    static std::vector<TMessageListSection> namedSections(int Count)
    {
        std::vector<TMessageListSection> sections;
        for (int n = 0; n < Count; ++n)
            sections.push_back({MailView::FieldSectionNodeKind, n, QStringLiteral("S%1").arg(n), false});
        return sections;
    }
    int number(const TMessage *m) const
    {
        return int(std::find(messages.begin(), messages.end(), m) - messages.begin());
    }
    // The rows below Parent as the model gives them: "0(1(2),3),4".
    QString rowsBelow(const QModelIndex &Parent) const
    {
        QStringList rows;
        for (int r = 0; r < model.rowCount(Parent); ++r) {
            const QModelIndex row = model.index(r, 0, Parent);
            QString text = QString::number(number(model.messageAt(row)));
            if (model.rowCount(row) > 0)
                text += u'(' + rowsBelow(row) + u')';
            rows << text;
        }
        return rows.join(u',');
    }
    // Flat: the rows; grouped: "S0:rows|S1:rows".
    QString layout() const
    {
        if (!model.grouped())
            return rowsBelow({});
        QStringList sections;
        for (int s = 0; s < model.rowCount(); ++s)
            sections << model.sectionIndex(s).data().toString() + u':' + rowsBelow(model.sectionIndex(s));
        return sections.join(u'|');
    }
    // Every listed message: found by its position and its index, its level and its parent's row as
    // the tree shows them, and its position in row order (a message before its replies).
    void expectConsistent(const char *Case) const
    {
        int previous = -1;
        std::vector<TMessage *> shown;
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int r = 0; r < model.rowCount(parent); ++r) {
                const QModelIndex row = model.index(r, 1, parent);
                shown.push_back(model.messageAt(row));
                walk(row.siblingAtColumn(0));
            }
        };
        for (int s = 0; s < (model.grouped() ? model.rowCount() : 1); ++s)
            walk(model.grouped() ? model.sectionIndex(s) : QModelIndex());
        ASSERT_EQ(int(shown.size()), model.count()) << Case;
        for (TMessage *m : shown) {
            const int position = model.rowOf(m);
            EXPECT_EQ(position, previous + 1) << Case << " message " << number(m);
            previous = position;
            EXPECT_EQ(model.messageAt(position), m) << Case;
            const QModelIndex index = model.indexOf(m, 1);
            EXPECT_EQ(model.messageAt(index), m) << Case;
            const int parent = model.parentPosition(position);
            EXPECT_EQ(index.data(TMessageListModel::ThreadLevelRole).toInt(), model.threadLevel(position))
                << Case;
            if (parent >= 0)
                EXPECT_EQ(index.parent(), model.indexOf(model.messageAt(parent)))
                    << Case << " message " << number(m);
            else
                EXPECT_FALSE(index.parent().isValid() && !model.isSection(index.parent())) << Case;
        }
    }

    std::vector<std::unique_ptr<TMessage>> owned;
    std::vector<TMessage *> messages;
    std::map<TMessage *, TMessage *> parents;
    TMessageListModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Replies stand under their parents; past MaxThreadLevel a reply stands beside the message it
// answers, right after it, so a long exchange never steps its subjects out of the column.
TEST_F(ListThreadsModelTest, RepliesStandUnderTheirParentsDownToTheDeepestLevel)
{
    static_assert(TMessageListModel::MaxThreadLevel == 4, "the layouts below step four levels in");
    struct Case
    {
        const char *Name;
        std::vector<int> Parents;
        std::vector<int> Listed;
        const char *Layout;
        int DeepestLevel;
    };
    const Case cases[] = {
        {"chain", {-1, 0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5, 6}, "0(1(2(3(4,5,6))))", 4},
        {"short chain", {-1, 0, 1, 2, 3, -1, -1}, {0, 1, 2, 3, 4, 5, 6}, "0(1(2(3(4)))),5,6", 4},
        // 6 answers 4, which 5 does not: beside 4 it still follows 4, before 5.
        {"fork past the deepest level",
         {-1, 0, 1, 2, 3, 3, 4},
         {0, 1, 2, 3, 4, 5, 6},
         "0(1(2(3(4,6,5))))",
         4},
        {"two threads", {-1, 0, 0, -1, 3, -1, 1}, {0, 3, 5, 1, 2, 4, 6}, "0(1(6),2),3(4),5", 2},
        // A parent listed after its reply never takes it: a loop could not be listed.
        {"parent later", {1, 0, -1, -1, -1, -1, -1}, {0, 1, 2, 3, 4, 5, 6}, "0(1),2,3,4,5,6", 1},
        // Message 6 is not listed: its replies are rows of their own.
        {"parent not listed", {-1, 6, 6, 1, -1, -1, -1}, {0, 1, 2, 3, 4, 5}, "0,1(3),2,4,5", 1},
        {"no replies", {-1, -1, -1, -1, -1, -1, -1}, {6, 5, 4, 3, 2, 1, 0}, "6,5,4,3,2,1,0", 0},
    };
    for (const Case &c : cases) {
        answer(c.Parents);
        model.setThreaded(listOf(c.Listed));
        EXPECT_FALSE(model.grouped()) << c.Name;
        EXPECT_EQ(layout(), QString::fromLatin1(c.Layout)) << c.Name;
        expectConsistent(c.Name);
        int deepest = 0;
        for (int p = 0; p < model.count(); ++p)
            deepest = std::max(deepest, model.threadLevel(p));
        EXPECT_EQ(deepest, c.DeepestLevel) << c.Name;
    }
    // Emptied, a list filled row by row is flat again, whatever stood there before.
    answer(cases[0].Parents);
    model.setThreaded(messages);
    model.clear();
    model.append(messages);
    EXPECT_EQ(layout(), QStringLiteral("0,1,2,3,4,5,6"));
    expectConsistent("appended");
    // Without a parent function the same messages stand flat.
    model.ThreadParent = nullptr;
    model.setThreaded(messages);
    EXPECT_EQ(layout(), QStringLiteral("0,1,2,3,4,5,6"));
    EXPECT_TRUE(model.threadParents().empty());
}

TEST_F(ListThreadsModelTest, ConversationsInsideSections)
{
    // 1 answers 0, 2 answers 0 from another section, 4 answers 1, 5 answers 3, 6 answers 2.
    answer({-1, 0, 0, -1, 1, 3, 2});
    const std::vector<int> sectionOf = {0, 0, 1, 1, 0, 1, 2};
    struct Case
    {
        bool JoinParentSection;
        const char *Layout;
    };
    const Case cases[] = {
        // A reply in another section stands there as a row of its own, with its own replies.
        {false, "S0:0(1(4))|S1:2,3(5)|S2:6"},
        // Or the whole conversation stands where its first message does.
        {true, "S0:0(1(4),2(6))|S1:3(5)"},
    };
    for (const Case &c : cases) {
        model.RepliesJoinParentSection = c.JoinParentSection;
        model.setGrouped(namedSections(3), messages, sectionOf);
        EXPECT_EQ(layout(), QString::fromLatin1(c.Layout)) << c.JoinParentSection;
        expectConsistent(c.JoinParentSection ? "joined" : "own sections");
        // Every message lies in its row's section: a reply in its parent's.
        for (TMessage *m : messages) {
            const QModelIndex above = model.indexOf(m).parent();
            const int section = model.isSection(above)
                                    ? above.row()
                                    : model.sectionOfPosition(model.rowOf(model.messageAt(above)));
            EXPECT_EQ(model.sectionOfPosition(model.rowOf(m)), section) << number(m);
        }
    }
    // A closed section still counts every message of its conversations.
    model.setCollapsed(0, true);
    EXPECT_EQ(model.sectionIndex(0).data().toString(), QStringLiteral("S0 (5)"));
}

TEST_F(ListThreadsModelTest, RemovingAParentLiftsItsRepliesIntoItsPlace)
{
    struct Case
    {
        bool Grouped;
        int Removed;
        const char *Layout;
    };
    // Flat: "0(1(2),3),4,5(6)"; grouped: S0 holds 0 to 4, S1 holds 5 and 6.
    const Case cases[] = {
        {false, 0, "1(2),3,4,5(6)"},      {false, 1, "0(2,3),4,5(6)"},      {false, 2, "0(1,3),4,5(6)"},
        {false, 5, "0(1(2),3),4,6"},      {true, 0, "S0:1(2),3,4|S1:5(6)"}, {true, 1, "S0:0(2,3),4|S1:5(6)"},
        {true, 5, "S0:0(1(2),3),4|S1:6"}, {true, 6, "S0:0(1(2),3),4|S1:5"},
    };
    answer({-1, 0, 1, 0, -1, -1, 5});
    for (const Case &c : cases) {
        if (c.Grouped)
            model.setGrouped(namedSections(2), messages, {0, 0, 0, 0, 0, 1, 1});
        else
            model.setThreaded(messages);
        QTreeView view;
        view.setModel(&model);
        view.expandAll();
        // The message the focus rests on stays focused, wherever its row moves.
        const TMessage *kept = messages[c.Removed == 2 ? 3 : 2];
        view.setCurrentIndex(model.indexOf(kept));
        view.selectionModel()->select(model.indexOf(messages[6]),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        model.removeRowOf(messages[size_t(c.Removed)]);
        EXPECT_EQ(layout(), QString::fromLatin1(c.Layout)) << c.Grouped << " removed " << c.Removed;
        EXPECT_EQ(model.rowOf(messages[size_t(c.Removed)]), -1);
        EXPECT_EQ(model.count(), 6);
        expectConsistent("removed");
        EXPECT_EQ(model.messageAt(view.currentIndex()), kept) << c.Removed;
        if (c.Removed != 6)
            EXPECT_TRUE(view.selectionModel()->isSelected(model.indexOf(messages[6]))) << c.Removed;
    }
}

TEST_F(ListThreadsModelTest, ReorderKeepsRepliesUnderTheirParents)
{
    answer({-1, 0, 0, -1, 3, -1, 1});
    for (const bool grouped : {false, true}) {
        if (grouped)
            model.setGrouped(namedSections(2), messages, {0, 0, 0, 1, 1, 0, 0});
        else
            model.setThreaded(messages);
        ASSERT_EQ(layout(), QString::fromLatin1(grouped ? "S0:0(1(6),2),5|S1:3(4)" : "0(1(6),2),3(4),5"));
        QTreeView view;
        view.setModel(&model);
        view.expandAll();
        view.setCurrentIndex(model.indexOf(messages[6]));
        // A sort puts the replies first: they stay below their parents, among themselves reversed.
        model.reorder(listOf({6, 5, 4, 3, 2, 1, 0}));
        EXPECT_EQ(layout(), QString::fromLatin1(grouped ? "S0:5,0(2,1(6))|S1:3(4)" : "5,3(4),0(2,1(6))"));
        expectConsistent("reordered");
        EXPECT_EQ(model.messageAt(view.currentIndex()), messages[6]);
        EXPECT_TRUE(view.isExpanded(model.indexOf(messages[1])));
    }
}

TEST_F(ListThreadsModelTest, ClosedConversationsAreSteppedOverAndMarkUnreadReplies)
{
    // Positions in row order: 0 = 0, 1 = 1, 2 = 6, 3 = 2, 4 = 3, 5 = 4, 6 = 5.
    answer({-1, 0, 0, -1, 3, -1, 1});
    model.setThreaded(messages);
    ASSERT_EQ(layout(), QStringLiteral("0(1(6),2),3(4),5"));
    struct Case
    {
        std::vector<int> Closed; // positions
        int From;
        int Step;
        int To;
    };
    const Case cases[] = {
        {{}, 0, 1, 1},   {{0}, 0, 1, 4}, {{1}, 1, 1, 3}, {{1}, 3, -1, 1},    {{0, 1}, 4, -1, 0},
        {{4}, 6, -1, 4}, {{4}, 3, 1, 4}, {{4}, 4, 1, 6}, {{0, 4}, -1, 1, 0}, {{}, 6, 1, -1},
    };
    for (const Case &c : cases) {
        for (int p = 0; p < model.count(); ++p)
            model.setThreadCollapsed(p, std::find(c.Closed.begin(), c.Closed.end(), p) != c.Closed.end());
        EXPECT_EQ(model.nextVisiblePosition(c.From, c.Step), c.To) << c.From << " step " << c.Step;
    }

    // A read message closed over an unread reply (however deep) is underlined; open, or with only
    // read replies, it is not; an unread message is bold whatever it hides.
    for (TMessage *m : messages)
        m->SetUnread(false);
    messages[6]->SetUnread(true);
    auto underlined = [&](int Number) {
        return model.indexOf(messages[size_t(Number)]).data(Qt::FontRole).value<QFont>().underline();
    };
    model.setThreadCollapsed(model.rowOf(messages[0]), true);
    EXPECT_TRUE(underlined(0));
    model.setThreadCollapsed(model.rowOf(messages[0]), false);
    EXPECT_FALSE(underlined(0));
    model.setThreadCollapsed(model.rowOf(messages[3]), true);
    EXPECT_FALSE(underlined(3));
    model.setThreadCollapsed(model.rowOf(messages[1]), true);
    messages[1]->SetUnread(true);
    EXPECT_FALSE(underlined(1));
    EXPECT_GT(model.indexOf(messages[1]).data(Qt::FontRole).value<QFont>().weight(), QFont::Normal);
}

TEST_F(ListThreadsModelTest, AReloadedParentKeepsItsReplies)
{
    answer({-1, 0, 1, -1, -1, -1, -1});
    model.setThreaded(listOf({0, 1, 2, 3}));
    QTreeView view;
    view.setModel(&model);
    view.expandAll();
    view.setCurrentIndex(model.indexOf(messages[2]));
    model.setThreadCollapsed(model.rowOf(messages[0]), true);
    // The reloaded object of message 1 takes its row; its reply stays below it and focused.
    TMessage reloaded(nullptr);
    model.replace(model.rowOf(messages[1]), &reloaded);
    EXPECT_EQ(model.rowOf(messages[1]), -1);
    EXPECT_EQ(model.indexOf(messages[2]).parent(), model.indexOf(&reloaded));
    EXPECT_EQ(model.messageAt(view.currentIndex()), messages[2]);
    EXPECT_TRUE(view.isExpanded(model.indexOf(&reloaded)));
    EXPECT_TRUE(model.threadCollapsed(model.rowOf(messages[0])));
    model.clear();
}

} // namespace
