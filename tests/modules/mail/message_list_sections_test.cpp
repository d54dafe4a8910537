// The message list model in its grouped shape: messages placed under their sections, captions
// of date sections on an injected day, the selection kept over a reorder, a section row going
// with its last message, and the moves that step over collapsed sections.

#include "modules/mail/core/message_sections.h"
#include "modules/mail/message_list_model.h"

#include "tests/items/english_texts.h"

#include "app/core/datetime.h"
#include "app/utils/date_texts.h"
#include "mail/model/message.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QTreeView>

#include <memory>

namespace {

// Six bare messages and a grouped model over them that Qt's model checker watches.
class ListSectionsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The index in `owned` and `messages` is the number that the expected layouts use for a
        // message.
        for (int i = 0; i < 6; ++i)
            owned.push_back(std::make_unique<TMessage>(nullptr));
        for (auto &m : owned)
            messages.push_back(m.get());
        // Two columns, so the tests can ask for an index in column 1 as well as in column 0.
        model.setColumns({706, 707}, {QStringLiteral("SUBJECT"), QStringLiteral("RECEIVED")});
        // In Fatal mode a broken model rule, such as a wrong parent or badly announced rows,
        // aborts the run at the change that caused it, even where no expectation follows.
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Sections named "S0", "S1" ...
    static std::vector<TMessageListSection> namedSections(int Count)
    {
        // The number given to a section equals its place in the vector, which is also how the
        // section lists passed to setGrouped refer to it.
        std::vector<TMessageListSection> sections;
        for (int n = 0; n < Count; ++n)
            sections.push_back({MailView::FieldSectionNodeKind, n, QStringLiteral("S%1").arg(n), false});
        return sections;
    }
    // Each section row's caption and its messages by their number in `messages`.
    QStringList layout() const
    {
        QStringList rows;
        for (int s = 0; s < model.rowCount(); ++s) {
            const QModelIndex section = model.index(s, 0);
            QStringList members;
            for (int r = 0; r < model.rowCount(section); ++r) {
                TMessage *m = model.messageAt(model.index(r, 0, section));
                // A pointer that is not in `messages`, null included, would show up as 6, the
                // distance to the end.
                members << QString::number(std::find(messages.begin(), messages.end(), m) - messages.begin());
            }
            rows << section.data().toString() + u':' + members.join(u',');
        }
        return rows;
    }

    // Fields are destroyed in reverse order: the tester goes before the model it watches, and the
    // model before the messages it holds plain pointers to.
    std::vector<std::unique_ptr<TMessage>> owned;
    std::vector<TMessage *> messages;
    TMessageListModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ListSectionsModelTest, MessagesStandUnderTheirSectionsInGivenOrder)
{
    struct Case
    {
        int Sections;
        // Entry i is the section of messages[i].
        std::vector<int> SectionOf;
        QStringList Layout;
    };
    // In the first case entries 1 and 4 are 0, so S0 holds messages 1 and 4. No entry is 3, so the
    // fourth section gets no row at all.
    const Case cases[] = {
        {4, {2, 0, 2, 1, 0, 2}, {"S0:1,4", "S1:3", "S2:0,2,5"}},
        {3, {0, 0, 0, 0, 0, 0}, {"S0:0,1,2,3,4,5"}},
        {6, {5, 4, 3, 2, 1, 0}, {"S0:5", "S1:4", "S2:3", "S3:2", "S4:1", "S5:0"}},
    };
    for (const Case &c : cases) {
        // The model is not cleared between cases, so each grouping also has to replace the one
        // before it.
        model.setGrouped(namedSections(c.Sections), messages, c.SectionOf);
        ASSERT_TRUE(model.grouped());
        EXPECT_EQ(layout(), c.Layout);
        for (TMessage *m : messages) {
            const QModelIndex index = model.indexOf(m, 1);
            ASSERT_TRUE(index.isValid());
            EXPECT_EQ(index.column(), 1);
            EXPECT_EQ(model.messageAt(index), m);
            EXPECT_TRUE(model.isSection(index.parent()));
            // rowOf counts messages down the whole list and leaves section rows out: in the first
            // case message 0 is at position 3, after 1, 4 and 3, though it is the first row under
            // S2.
            EXPECT_EQ(model.messageAt(model.rowOf(m)), m);
            EXPECT_EQ(model.sectionOfPosition(model.rowOf(m)), index.parent().row());
        }
        // A section row is told from a message row by its null message, and it can't be selected.
        EXPECT_EQ(model.messageAt(model.sectionIndex(0)), nullptr);
        EXPECT_FALSE(model.flags(model.sectionIndex(0)) & Qt::ItemIsSelectable);
        EXPECT_TRUE(model.flags(model.indexOf(messages[0])) & Qt::ItemIsSelectable);
    }
    // Clearing makes the list flat again: rows are messages.
    model.clear();
    model.append(messages);
    EXPECT_FALSE(model.grouped());
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.messageAt(model.index(3, 0)), messages[3]);
    EXPECT_FALSE(model.indexOf(messages[3]).parent().isValid());
}

TEST_F(ListSectionsModelTest, DateSectionsOnAnInjectedDay)
{
    EnglishTexts english;
    const int firstDay = DisplayFormats.FirstDay;
    // Takes the default locale as it is now, so it has to be made before setDefault below.
    const QLocale locale;
    // The first day and the default locale are shared by the whole process, hence the restore at
    // the end. The checks between are EXPECTs, which carry on after a failure, so the restore is
    // still reached.
    DisplayFormats.FirstDay = 0; // Monday
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Thursday 17 December 2026.
    const MailView::TDateSections dates(qrvl::EncodeDate(2026, 12, 17) + qrvl::EncodeTime(9, 0));
    const MailView::TFieldSections noFields;
    const TDateTime received[] = {
        qrvl::EncodeDate(2026, 12, 17) + qrvl::EncodeTime(8, 0),
        qrvl::EncodeDate(2026, 12, 5),
        qrvl::EncodeDate(2026, 12, 14),
        qrvl::EncodeDate(2026, 12, 16),
        qrvl::EncodeDate(2026, 12, 21), // next Monday: in the future, today's section
        qrvl::EncodeDate(2025, 1, 1),
    };
    std::vector<TMessageListSection> sections;
    // One section for each date section, empty ones too; only the five that receive a message
    // appear in the layout.
    for (int n = 0; n < MailView::DateSectionCount; ++n)
        sections.push_back(
            {MailView::DateSectionNodeKind + n, n,
             MailView::GroupHeaderCaption(MailView::DateSectionNodeKind + n, n, dates, noFields), false});
    std::vector<int> sectionOf;
    for (size_t i = 0; i < messages.size(); ++i) {
        // The date must be set first, because SectionOf works from the message.
        messages[i]->SetReceived(received[i]);
        sectionOf.push_back(dates.SectionOf(*messages[i]));
    }
    model.setGrouped(sections, messages, sectionOf);
    EXPECT_EQ(layout(), QStringList({"TODAY:0,4", "YESTERDAY:3", "MONDAY:2", "TWO WEEKS AGO:1", "OLDER:5"}));
    // Collapsed, a section tells how many rows it hides.
    model.setCollapsed(0, true);
    // Row 0 is TODAY with messages 0 and 4, hence the 2; the number goes away again on expanding.
    EXPECT_EQ(model.sectionIndex(0).data().toString(), QStringLiteral("TODAY (2)"));
    model.setCollapsed(0, false);
    EXPECT_EQ(model.sectionIndex(0).data().toString(), QStringLiteral("TODAY"));
    DisplayFormats.FirstDay = firstDay;
    QLocale::setDefault(locale);
}

TEST_F(ListSectionsModelTest, SelectionSurvivesAReorder)
{
    for (const bool grouped : {false, true}) {
        if (grouped)
            model.setGrouped(namedSections(2), messages, {0, 1, 0, 1, 0, 1});
        else {
            model.clear();
            model.append(messages);
        }
        // A new view for each shape, so no selection is carried over from the flat run to the
        // grouped one.
        QTreeView view;
        view.setModel(&model);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.expandAll();
        view.selectionModel()->setCurrentIndex(
            model.indexOf(messages[2]), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view.selectionModel()->select(model.indexOf(messages[5]),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const std::vector<TMessage *> reversed(messages.rbegin(), messages.rend());
        // The view's selection model holds persistent indexes, so the current row and the
        // selection follow their messages only if the model moves those indexes along with the
        // rows.
        model.reorder(reversed);
        EXPECT_EQ(model.messageAt(view.currentIndex()), messages[2]) << grouped;
        QList<TMessage *> selected;
        for (const QModelIndex &i : view.selectionModel()->selectedRows())
            selected << model.messageAt(i);
        // The order of selectedRows is not part of the check, so both lists are sorted by pointer
        // and compared as sets.
        std::sort(selected.begin(), selected.end());
        QList<TMessage *> expected{messages[2], messages[5]};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected, expected) << grouped;
        // Sections keep their places and only the order inside them changes: S0 goes from 0,2,4 to
        // 4,2,0.
        if (grouped)
            EXPECT_EQ(layout(), QStringList({"S0:4,2,0", "S1:5,3,1"}));
        else
            EXPECT_EQ(model.messages(), reversed);
    }
}

TEST_F(ListSectionsModelTest, RemovingTheLastMessageOfASectionRemovesItsRow)
{
    struct Case
    {
        int Removed;
        QStringList Layout;
    };
    // With message 3 gone S1 loses its row and S2 moves from row 1 + 1 to row 1, so the focused
    // message 0 gets a parent at another row.
    const Case cases[] = {
        {3, {"S0:1,4", "S2:0,2,5"}}, // alone in S1
        {1, {"S0:4", "S1:3", "S2:0,2,5"}},
        {5, {"S0:1,4", "S1:3", "S2:0,2"}},
    };
    for (const Case &c : cases) {
        // Grouping anew puts back the message that the previous case removed.
        model.setGrouped(namedSections(3), messages, {2, 0, 2, 1, 0, 2});
        QTreeView view;
        view.setModel(&model);
        view.expandAll();
        // A message of the last section, focused: still the same message after the removal.
        const TMessage *kept = messages[0];
        view.setCurrentIndex(model.indexOf(kept));
        // Only the row goes; `owned` still holds the message, so its pointer can be looked up
        // afterwards.
        model.removeRowOf(messages[size_t(c.Removed)]);
        EXPECT_EQ(layout(), c.Layout) << c.Removed;
        EXPECT_EQ(model.rowOf(messages[size_t(c.Removed)]), -1);
        EXPECT_EQ(model.messageAt(view.currentIndex()), kept) << c.Removed;
        EXPECT_EQ(model.count(), 5);
    }
}

TEST_F(ListSectionsModelTest, MovesStepOverCollapsedSections)
{
    // Positions: S0 = 0,1 (messages 1,4); S1 = 2 (message 3); S2 = 3,4,5 (messages 0,2,5).
    model.setGrouped(namedSections(3), messages, {2, 0, 2, 1, 0, 2});
    struct Case
    {
        std::vector<int> Collapsed;
        // From -1 with step 1 starts ahead of the first message.
        int From;
        int Step;
        // -1 when no message in an expanded section lies that way.
        int To;
    };
    // Collapsing does not renumber positions: with S1 collapsed, a step down from 1 passes over 2
    // and lands on 3, and a step up from 3 lands on 1.
    const Case cases[] = {
        {{}, 1, 1, 2},      {{1}, 1, 1, 3},  {{1, 2}, 1, 1, -1},  {{}, -1, 1, 0}, {{0}, -1, 1, 2},
        {{0, 1}, -1, 1, 3}, {{1}, 3, -1, 1}, {{0, 1}, 3, -1, -1}, {{}, 5, 1, -1}, {{}, 0, -1, -1},
    };
    for (const Case &c : cases) {
        // Each section is set either way, so nothing stays collapsed from the case before.
        for (int s = 0; s < 3; ++s)
            model.setCollapsed(s, std::find(c.Collapsed.begin(), c.Collapsed.end(), s) != c.Collapsed.end());
        EXPECT_EQ(model.nextVisiblePosition(c.From, c.Step), c.To) << c.From << " step " << c.Step;
    }
}

} // namespace
