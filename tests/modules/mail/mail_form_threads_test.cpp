// Conversation threads in the mail window on a real database: the Inbox threaded (replies under
// their parents, a parent from another folder brought in and linked into the Inbox's
// conversations), a conversation closed and opened by keys and remembered, the arrow keys over a
// closed conversation, replies in another date section of a grouped list, the Threads command's
// steps, a folder change that stops a thread run, a deleted conversation reaching into Deleted
// Items, and a screenshot of a threaded list.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/mail_form_fixture.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "mail/model/message_view.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/message_card_delegate.h"
#include "modules/mail/message_list_delegate.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>

using namespace mailviewtest;

namespace {

class MailThreadsFormTest : public MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        TMailForm::CollapsedThreads().clear();
        // Oldest message on top, in the grid without sections.
        Settings::Mail.Threads = -1;
        Settings::Mail.View = 0;
    }
    void TearDown() override
    {
        TMailForm::CollapsedThreads().clear();
        MailFormTest::TearDown();
    }
    static TDateTime day(int Day) { return qrvl::EncodeDate(2020, 3, Day) + 0.5; }
    // Early today, Second seconds after midnight: after every test message, before the fixture's.
    static TDateTime today(int Second)
    {
        return std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime())) + Second / 86400.0;
    }
    // A message of account A received then, stored with its list later.
    TMessage *addMessage(TMessageList &List, qint64 Folder, const QByteArray &MessageID, TDateTime Received,
                         const QByteArray &InReplyTo = {})
    {
        TMessage *message = List.AddNew();
        QByteArray source = "From: Ann <ann@example.org>\r\nTo: me@example.org\r\nSubject: About " +
                            MessageID + "\r\nMessage-ID: <" + MessageID + ">\r\n";
        if (!InReplyTo.isEmpty())
            source += "In-Reply-To: <" + InReplyTo + ">\r\n";
        message->SetSourceText(source + "\r\nText\r\n");
        message->SetidAccount(idA);
        message->SetidFolder(qint32(Folder));
        message->SetStatus(msNew);
        message->SetReceived(Received);
        return message;
    }
    // Stored replies first: they keep parent id -1 until the window threads them. In the Inbox:
    // p <- pReply <- pReply2 and qReply, whose parent q lies in Work.
    void storeConversations()
    {
        TMessageList replies(fresh.get());
        TMessage *r2 = addMessage(replies, inboxA, "p-reply2@x", day(3), "p-reply@x");
        TMessage *r1 = addMessage(replies, inboxA, "p-reply@x", day(2), "p@x");
        TMessage *rq = addMessage(replies, inboxA, "q-reply@x", day(4), "q@x");
        replies.Store(false);
        TMessageList parents(fresh.get());
        TMessage *mp = addMessage(parents, inboxA, "p@x", day(1));
        TMessage *mq = addMessage(parents, work, "q@x", day(1));
        parents.Store(false);
        pReply2 = r2->idItem();
        pReply = r1->idItem();
        qReply = rq->idItem();
        p = mp->idItem();
        q = mq->idItem();
    }
    // The list again, sorted by date received, newest first.
    void sortByReceived()
    {
        form->MessageView().SetSortField(-MailView::mfReceived);
        ASSERT_TRUE(reloaded([&] { form->LoadMessages(false, QString(), false, false); }));
    }
    qint64 storedParent(qint64 idMessage)
    {
        return fresh->ReadFieldAsInt64(QStringLiteral("select idParent from MessageView where idMessage=:P0"),
                                       idMessage);
    }
    QModelIndex rowOf(qint64 id) const { return form->MessageModel->indexOf(listed(id)); }
    TMessage *focused() const { return form->MessageModel->messageAt(form->MessagesVT->currentIndex()); }
    bool reloaded(const std::function<void()> &Action)
    {
        const int before = loads;
        Action();
        return qrvltest::waitUntil(
            [&] { return loads > before && !form->Loading() && !form->FillRunning(); });
    }
    void focusRow(qint64 id)
    {
        form->MessagesVT->setFocus();
        form->MessagesVT->setCurrentIndex(rowOf(id));
    }

    qint64 p = 0, pReply = 0, pReply2 = 0, q = 0, qReply = 0;
};

TEST_F(MailThreadsFormTest, InboxShowsRepliesUnderParentsAndKeysWorkTheConversations)
{
    storeConversations();
    open();
    ASSERT_EQ(form->CurrentFolderType(), mftInbox);
    ASSERT_TRUE(form->ThreadsShown());
    sortByReceived();

    // Replies hang under what they answer; the parent from Work is loaded and joins the Inbox's
    // conversations for the next load.
    ASSERT_NE(listed(q), nullptr);
    EXPECT_EQ(rowOf(pReply).parent(), rowOf(p));
    EXPECT_EQ(rowOf(pReply2).parent(), rowOf(pReply));
    EXPECT_EQ(rowOf(qReply).parent(), rowOf(q));
    EXPECT_FALSE(rowOf(p).parent().isValid());
    EXPECT_EQ(storedParent(pReply), p);
    EXPECT_EQ(storedParent(pReply2), pReply);
    EXPECT_EQ(storedParent(qReply), q);
    EXPECT_EQ(
        readInt(QStringLiteral("select count(*) from IndexView where idItem=:P0 and idParent=%1").arg(inboxA),
                q),
        1);
    EXPECT_TRUE(form->MessagesVT->isExpanded(rowOf(p)));
    EXPECT_TRUE(form->MessagesVT->isExpanded(rowOf(pReply)));
    // The latest conversation first: p's reply to a reply is newer than q (direct replies of a
    // conversation's first message do not date it).
    QList<TMessage *> tops;
    for (int row = 0; row < form->MessageModel->rowCount(); ++row)
        tops << form->MessageModel->messageAt(form->MessageModel->index(row, 0));
    EXPECT_EQ(tops, (QList<TMessage *>{listed(inboxMsg), listed(p), listed(q)}));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_threads"));

    // The keypad's minus closes a conversation (the main keyboard's does not); it stays closed
    // when the list is listed again, and Down and Up step over its replies.
    focusRow(p);
    QTest::keyClick(form->MessagesVT, Qt::Key_Minus);
    EXPECT_TRUE(form->MessagesVT->isExpanded(rowOf(p)));
    QTest::keyClick(form->MessagesVT, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_FALSE(form->MessagesVT->isExpanded(rowOf(p)));
    EXPECT_TRUE(TMailForm::CollapsedThreads().contains(p));
    ASSERT_TRUE(reloaded([&] { form->LoadMessages(false, QString(), false, false); }));
    EXPECT_FALSE(form->MessagesVT->isExpanded(rowOf(p)));
    EXPECT_TRUE(form->MessagesVT->isExpanded(rowOf(q)));
    focusRow(p);
    QTest::keyClick(form->MessagesVT, Qt::Key_Down);
    EXPECT_EQ(focused(), listed(q));
    QTest::keyClick(form->MessagesVT, Qt::Key_Up);
    EXPECT_EQ(focused(), listed(p));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_threads_closed"));

    // Right opens it again and Down goes to its reply; Left on a reply goes back to its parent,
    // Left on an open conversation closes it; the keypad's plus opens it.
    QTest::keyClick(form->MessagesVT, Qt::Key_Right);
    EXPECT_TRUE(form->MessagesVT->isExpanded(rowOf(p)));
    EXPECT_FALSE(TMailForm::CollapsedThreads().contains(p));
    QTest::keyClick(form->MessagesVT, Qt::Key_Down);
    EXPECT_EQ(focused(), listed(pReply));
    QTest::keyClick(form->MessagesVT, Qt::Key_Down);
    EXPECT_EQ(focused(), listed(pReply2));
    QTest::keyClick(form->MessagesVT, Qt::Key_Left);
    EXPECT_EQ(focused(), listed(pReply));
    QTest::keyClick(form->MessagesVT, Qt::Key_Left);
    EXPECT_FALSE(form->MessagesVT->isExpanded(rowOf(pReply)));
    EXPECT_EQ(focused(), listed(pReply));
    QTest::keyClick(form->MessagesVT, Qt::Key_Left);
    EXPECT_EQ(focused(), listed(p));
    QTest::keyClick(form->MessagesVT, Qt::Key_Down);
    QTest::keyClick(form->MessagesVT, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(form->MessagesVT->isExpanded(rowOf(pReply)));
}

// A generated conversation as the window shows it, in either order of the replies: its first
// message on top, forks under the messages they answer, a reply to a message that never came
// under the nearest one its References name, a reply that names only References, replies to a
// first message that never came under the oldest of them, and a long exchange whose subjects
// stay in their column.
TEST_F(MailThreadsFormTest, AGeneratedConversationShowsItsShape)
{
    struct TMail
    {
        QByteArray ID;
        QByteArray References;
        QByteArray InReplyTo;
        int Day;
        QByteArray Parent; // the message it shows under; empty for a conversation's first
    };
    std::vector<TMail> mails = {
        {"r", "", "", 1, ""},
        {"a", "r", "r", 2, "r"},
        {"b", "r a", "a", 3, "a"},
        // c, the answer to b, never came.
        {"d", "r a b c", "c", 5, "b"},
        {"e", "r a", "a", 6, "a"},
        {"f", "r a e", "e", 7, "e"},
        {"g", "r a b c d", "d", 8, "d"},
        {"h", "r", "r", 9, "r"},
        {"i", "r h", "", 10, "h"},
        {"s", "", "", 4, ""},
        {"t", "s", "s", 11, "s"},
        // x, the first message of y and z, never came.
        {"y", "x", "x", 12, ""},
        {"z", "x", "x", 13, "y"},
    };
    // A long exchange: each message answers the one before; below the deepest level they stand
    // beside each other in their order.
    constexpr int exchange = 12;
    for (int k = 0; k < exchange; ++k) {
        QByteArray references;
        for (int j = 0; j < k; ++j)
            references += (j ? " p" : "p") + QByteArray::number(j);
        const int parent = std::min(k - 1, TMessageListModel::MaxThreadLevel - 1);
        mails.push_back({"p" + QByteArray::number(k), references, k ? "p" + QByteArray::number(k - 1) : "",
                         14 + k, k ? "p" + QByteArray::number(k == parent + 1 ? k - 1 : parent) : ""});
    }
    const auto at = [](const QByteArray &ID) { return ID + "@gen"; };
    const auto subjectOf = [](int Depth) {
        return QStringLiteral("Re: ").repeated(Depth) + QStringLiteral("Plan for the spring meeting");
    };
    // Stored in one batch in a shuffled order, as a server hands a folder over.
    std::vector<size_t> order(mails.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(211));
    TMessageList batch(fresh.get());
    std::map<QByteArray, TMessage *> stored;
    for (size_t i : order) {
        const TMail &mail = mails[i];
        TMessage *message = batch.AddNew();
        QByteArray source =
            "From: Ann <ann@example.org>\r\nTo: me@example.org\r\nSubject: " +
            subjectOf(int(mail.References.count(' ')) + (mail.References.isEmpty() ? 0 : 1)).toUtf8() +
            "\r\nDate: " +
            QDateTime(QDate(2020, 3, mail.Day), QTime(12, 0), Qt::UTC).toString(Qt::RFC2822Date).toLatin1() +
            "\r\nMessage-ID: <" + at(mail.ID) + ">\r\n";
        if (!mail.References.isEmpty()) {
            QByteArray references;
            for (const QByteArray &id : mail.References.split(' '))
                references += "<" + at(id) + "> ";
            source += "References: " + references.trimmed() + "\r\n";
        }
        if (!mail.InReplyTo.isEmpty())
            source += "In-Reply-To: <" + at(mail.InReplyTo) + ">\r\n";
        message->SetSourceText(source + "\r\nText\r\n");
        message->SetidAccount(idA);
        message->SetidFolder(qint32(inboxA));
        message->SetStatus(msNew);
        message->SetReceived(day(mail.Day));
        stored[mail.ID] = message;
    }
    batch.Store(false);
    open();
    ASSERT_TRUE(form->ThreadsShown());
    sortByReceived();
    const TMessageListModel &model = *form->MessageModel;
    const auto shownParent = [&](const QByteArray &ID) -> QByteArray {
        const QModelIndex above = rowOf(stored[ID]->idItem()).parent();
        TMessage *parent = model.messageAt(above);
        return parent ? parent->MessageID().toLatin1().chopped(4) : QByteArray();
    };
    const auto levelOf = [&](const QByteArray &ID) {
        int level = 0;
        for (QModelIndex i = rowOf(stored[ID]->idItem()).parent(); i.isValid(); i = i.parent())
            ++level;
        return level;
    };
    const auto expectedLevel = [&](const TMail &Mail) {
        int level = 0;
        for (QByteArray up = Mail.Parent; !up.isEmpty(); ++level)
            up = std::find_if(mails.begin(), mails.end(), [&](const TMail &m) { return m.ID == up; })->Parent;
        return level;
    };
    for (const int mode : {-1, 1}) {
        SCOPED_TRACE(mode);
        if (form->MessageView().ViewMode() != mode) {
            form->MessageView().SetViewMode(mode);
            ASSERT_TRUE(reloaded([&] { form->LoadMessages(true, QString(), false, true); }));
        }
        for (const TMail &mail : mails) {
            ASSERT_TRUE(rowOf(stored[mail.ID]->idItem()).isValid()) << mail.ID.constData();
            EXPECT_EQ(shownParent(mail.ID), mail.Parent) << mail.ID.constData();
            EXPECT_EQ(levelOf(mail.ID), expectedLevel(mail)) << mail.ID.constData();
            EXPECT_EQ(rowOf(stored[mail.ID]->idItem()).data(TMessageListModel::ThreadLevelRole).toInt(),
                      expectedLevel(mail))
                << mail.ID.constData();
        }
        // The conversations, latest first; the first message's replies in the mode's order.
        QList<QByteArray> tops;
        for (int row = 0; row < model.rowCount(); ++row)
            if (TMessage *top = model.messageAt(model.index(row, 0)); top != listed(inboxMsg))
                tops << top->MessageID().toLatin1().chopped(4);
        // Direct replies to a first message do not date its conversation (s stands by its own
        // date).
        EXPECT_EQ(tops, (QList<QByteArray>{"p0", "y", "r", "s"}));
        const QModelIndex r = rowOf(stored["r"]->idItem());
        ASSERT_EQ(model.rowCount(r), 2);
        EXPECT_EQ(model.messageAt(model.index(0, 0, r))->idItem(), stored[mode == 1 ? "h" : "a"]->idItem());
        // Below the deepest level the exchange stands in the order its messages answer each other.
        const QModelIndex deepest = rowOf(stored["p3"]->idItem());
        ASSERT_EQ(model.rowCount(deepest), exchange - TMessageListModel::MaxThreadLevel);
        for (int k = 0; k < model.rowCount(deepest); ++k)
            EXPECT_EQ(model.messageAt(model.index(k, 0, deepest))->idItem(),
                      stored["p" + QByteArray::number(TMessageListModel::MaxThreadLevel + k)]->idItem())
                << k;
    }
    // A subject deep in its exchange may be cut in its column; its hint shows it whole.
    int subject = -1;
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.fieldOf(column) == MailView::mfSubject)
            subject = column;
    ASSERT_GE(subject, 0);
    EXPECT_EQ(rowOf(stored["p11"]->idItem()).siblingAtColumn(subject).data(Qt::ToolTipRole).toString(),
              subjectOf(exchange - 1));
    form->MessageView().SetViewMode(-1);
    ASSERT_TRUE(reloaded([&] { form->LoadMessages(true, QString(), false, true); }));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_threads_generated"));
}

TEST_F(MailThreadsFormTest, GroupedByDateAReplyOfAnotherSectionStandsThere)
{
    storeConversations();
    // Today: t <- tReply; and v, received in 2020, answers t: it stands among the older ones.
    TMessageList replies(fresh.get());
    TMessage *v = addMessage(replies, inboxA, "v-reply@x", day(5), "t@x");
    TMessage *tReply = addMessage(replies, inboxA, "t-reply@x", today(2), "t@x");
    replies.Store(false);
    TMessageList parents(fresh.get());
    TMessage *t = addMessage(parents, inboxA, "t@x", today(1));
    parents.Store(false);
    Settings::Mail.View = 4;
    open();
    sortByReceived();
    ASSERT_TRUE(form->MessageModel->grouped());
    ASSERT_TRUE(form->ThreadsShown());
    const TMessageListModel &model = *form->MessageModel;
    auto captionAbove = [&](qint64 id) {
        const QModelIndex above = rowOf(id).parent();
        return model.isSection(above) ? model.section(above.row()).Caption : QString();
    };
    EXPECT_EQ(captionAbove(v->idItem()), QStringLiteral("OLDER"));
    EXPECT_EQ(storedParent(v->idItem()), t->idItem());
    EXPECT_EQ(rowOf(tReply->idItem()).parent(), rowOf(t->idItem()));
    EXPECT_EQ(captionAbove(t->idItem()), QStringLiteral("TODAY"));
    EXPECT_EQ(rowOf(pReply).parent(), rowOf(p));
    EXPECT_EQ(captionAbove(p), QStringLiteral("OLDER"));
    // t's conversation ends Today; p's opens Older.
    ASSERT_EQ(rowOf(t->idItem()).row() + 1, model.rowCount(rowOf(t->idItem()).parent()));
    ASSERT_EQ(rowOf(p).row(), 0);

    // Closed, t's reply is stepped over both ways, and no key lands on a section row.
    focusRow(t->idItem());
    QTest::keyClick(form->MessagesVT, Qt::Key_Minus, Qt::KeypadModifier);
    ASSERT_FALSE(form->MessagesVT->isExpanded(rowOf(t->idItem())));
    QTest::keyClick(form->MessagesVT, Qt::Key_Down);
    EXPECT_EQ(focused(), listed(p));
    QTest::keyClick(form->MessagesVT, Qt::Key_Up);
    EXPECT_EQ(focused(), listed(t->idItem()));
    // Left on a conversation's first message would reach its section row: it stays.
    QTest::keyClick(form->MessagesVT, Qt::Key_Left);
    EXPECT_EQ(focused(), listed(t->idItem()));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_threads_grouped"));
}

// A conversation of the Inbox whose first message was moved to Deleted Items after it joined
// the conversation: deleting the conversation would move the reply and remove that message for
// good, so it asks first, and a No keeps both where they are.
TEST_F(MailThreadsFormTest, DeletingAConversationReachingIntoDeletedItemsAsksFirst)
{
    storeConversations();
    open();
    ASSERT_TRUE(form->ThreadsShown());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return listed(q) != nullptr; }));
    ASSERT_EQ(storedParent(qReply), q);
    fresh->ExecWriteSQL(
        1, QStringLiteral("update MessageView set idFolder=%1 where idMessage=:P0").arg(trashA), q, false);
    ASSERT_TRUE(reloaded([&] { form->LoadMessages(true, QString(), false, true); }));
    ASSERT_NE(listed(q), nullptr);
    ASSERT_EQ(listed(q)->idFolder(), trashA);
    ASSERT_EQ(rowOf(qReply).parent(), rowOf(q));
    QStringList asked;
    bool answer = false;
    form->AskYesNo = [&](const QString &Text) {
        asked << Text;
        return answer;
    };
    qint64 now = 100000;
    form->DeleteClock = [&] { return now += 1000; };
    form->KeyboardModifiers = [] { return Qt::NoModifier; };
    const QString folderOf = QStringLiteral("select idFolder from MessageView where idMessage=:P0");
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        form->MessagesVT->setFocus();
        selectMessages({q}, q);
        answer = yes;
        asked.clear();
        form->DeleteConversationExecute();
        EXPECT_EQ(asked, QStringList{LangText(6012)});
        EXPECT_EQ(readInt(folderOf, qReply), yes ? trashA : inboxA);
        EXPECT_EQ(readInt(QStringLiteral("select count(*) from MessageView where idMessage=:P0"), q),
                  yes ? 0 : 1);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FillRunning(); }));
    }
}

TEST_F(MailThreadsFormTest, ThreadsCommandStepsThroughItsModes)
{
    storeConversations();
    // A second answer to p, newer than pReply: the two modes order p's replies.
    TMessageList fork(fresh.get());
    const TMessage *pFork = addMessage(fork, inboxA, "p-fork@x", day(5), "p@x");
    fork.Store(false);
    Settings::Mail.Threads = 0;
    open();
    QAction *threads = form->ThreadsAction();
    ASSERT_NE(threads, nullptr);
    ASSERT_NE(form->ViewMenu(), nullptr);
    EXPECT_TRUE(form->ViewMenu()->actions().contains(threads));
    EXPECT_FALSE(form->MessageModel->indexOf(listed(pReply)).parent().isValid());
    struct Step
    {
        int Mode;
        bool Checked;
        QString Caption;
        bool ReplyUnderParent;
        bool NewestReplyFirst;
    };
    // Either way the conversation's first message stands on top, its replies under it.
    const Step steps[] = {
        {1, true, QStringLiteral("Conversations \u2191"), true, true},
        {-1, true, QStringLiteral("Conversations \u2193"), true, false},
        {0, false, QStringLiteral("Conversations"), false, false},
    };
    for (const Step &step : steps) {
        ASSERT_TRUE(reloaded([&] { threads->trigger(); }));
        EXPECT_EQ(form->MessageView().ViewMode(), step.Mode);
        EXPECT_EQ(threads->isChecked(), step.Checked);
        EXPECT_EQ(threads->text(), step.Caption);
        EXPECT_EQ(rowOf(pReply).parent() == rowOf(p), step.ReplyUnderParent) << step.Mode;
        EXPECT_EQ(rowOf(pFork->idItem()).parent() == rowOf(p), step.ReplyUnderParent) << step.Mode;
        if (!step.ReplyUnderParent)
            continue;
        EXPECT_FALSE(rowOf(p).parent().isValid()) << step.Mode;
        EXPECT_EQ(rowOf(pReply2).parent(), rowOf(pReply)) << step.Mode;
        EXPECT_EQ(rowOf(pFork->idItem()).row() < rowOf(pReply).row(), step.NewestReplyFirst) << step.Mode;
    }
    // Special folders other than the Inbox list flat and hide the command.
    ASSERT_TRUE(reloaded([&] { threads->trigger(); }));
    ASSERT_TRUE(focusFolder(trashA));
    EXPECT_EQ(form->MessageView().ViewMode(), 0);
    EXPECT_FALSE(threads->isVisible());
    ASSERT_TRUE(focusFolder(work));
    EXPECT_EQ(form->MessageView().ViewMode(), 1);
    EXPECT_TRUE(threads->isVisible());
}

TEST_F(MailThreadsFormTest, FolderChangeStopsTheThreadRun)
{
    constexpr int pairs = 60;
    TMessageList replies(fresh.get());
    for (int i = 0; i < pairs; ++i)
        addMessage(replies, work, "r" + QByteArray::number(i) + "@x", day(20),
                   "p" + QByteArray::number(i) + "@x");
    replies.Store(false);
    TMessageList parents(fresh.get());
    for (int i = 0; i < pairs; ++i)
        addMessage(parents, work, "p" + QByteArray::number(i) + "@x", day(10));
    parents.Store(false);
    const qint64 firstReply = replies.Get(0)->idItem();
    const qint64 firstParent = parents.Get(0)->idItem();
    auto unthreaded = [&] {
        int count = 0;
        for (int i = 0; i < pairs; ++i)
            count += storedParent(replies.Get(i)->idItem()) == -1 ? 1 : 0;
        return count;
    };
    ASSERT_EQ(unthreaded(), pairs);
    open();

    // The run breaks off as often as it may; the load of another folder comes while it rests.
    form->FillSliceMs = 0;
    form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(form->FindFolderNode(work)));
    form->LoadMessages(true, QString(), false, false);
    ASSERT_TRUE(form->FillRunning());
    ASSERT_TRUE(form->Loading());
    const int before = loads;
    form->LoadMessages(true, QString(), false, false);
    EXPECT_TRUE(form->ReloadPending());
    form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(form->FindFolderNode(inboxA)));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return loads >= before + 2 && !form->Loading() && !form->FillRunning(); }));
    EXPECT_EQ(listedSubjects(), QStringList{QStringLiteral("welcome")});
    const int left = unthreaded();
    EXPECT_GT(left, 0);
    EXPECT_LT(left, pairs);

    // The next run of the folder threads the rest.
    form->FillSliceMs = 200;
    ASSERT_TRUE(focusFolder(work));
    EXPECT_EQ(unthreaded(), 0);
    EXPECT_EQ(rowOf(firstReply).parent(), rowOf(firstParent));
}

TEST_F(MailThreadsFormTest, AClosedConversationsCardUnderlinesItsFirstLineWhileAReplyIsUnread)
{
    storeConversations();
    Settings::Mail.View = 3;
    open();
    ASSERT_TRUE(form->ThreadsShown());
    listed(p)->SetUnread(false);
    focusRow(p);
    const struct
    {
        bool Closed;
        bool ReplyRead;
        bool Underlined;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const auto &c : cases) {
        listed(pReply)->SetUnread(!c.ReplyRead);
        listed(pReply2)->SetUnread(!c.ReplyRead);
        form->MessagesVT->setExpanded(rowOf(p), !c.Closed);
        ASSERT_EQ(form->MessageModel->threadCollapsed(form->MessageModel->rowOf(listed(p))), c.Closed);
        EXPECT_EQ(form->CardRowOf(listed(p)).UnreadBelow, c.Underlined)
            << "closed " << c.Closed << ", replies read " << c.ReplyRead;
    }
    // An unread first message is bold already, never underlined.
    listed(p)->SetUnread(true);
    listed(pReply2)->SetUnread(true);
    EXPECT_FALSE(form->CardRowOf(listed(p)).UnreadBelow);
}

TEST_F(MailThreadsFormTest, TheConversationMarkOfACardOpensAndClosesItByMouse)
{
    storeConversations();
    Settings::Mail.View = 3;
    open();
    ASSERT_TRUE(form->ThreadsShown());
    auto *cards = static_cast<TMessageListView *>(form->MessagesVT);
    ASSERT_TRUE(cards->cardMode());
    // Where a card's conversation mark lies now; empty for a card without replies.
    const auto markOf = [&](qint64 id) {
        const QModelIndex index = rowOf(id);
        cards->scrollTo(index);
        const QRect r = cards->visualRect(index);
        const TCardPaint card = cards->layoutCard(
            nullptr, QRect(0, r.top(), cards->viewport()->width(), r.height()), index, false);
        for (const TCardIconPlace &place : card.Icons)
            if (place.Icon == TCardIcon::Thread)
                return place.Rect;
        return QRect();
    };
    EXPECT_TRUE(markOf(pReply2).isEmpty()) << "a reply without replies has no mark";
    EXPECT_TRUE(markOf(qReply).isEmpty());
    focusRow(pReply2);
    const struct
    {
        qint64 Clicked;
        bool POpen, PReplyOpen;
    } clicks[] = {{p, false, true}, {p, true, true}, {pReply, true, false}, {pReply, true, true}};
    for (const auto &c : clicks) {
        const QRect mark = markOf(c.Clicked);
        ASSERT_FALSE(mark.isEmpty()) << c.Clicked;
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, mark.center());
        EXPECT_EQ(cards->isExpanded(rowOf(p)), c.POpen) << c.Clicked;
        EXPECT_EQ(cards->isExpanded(rowOf(pReply)), c.PReplyOpen) << c.Clicked;
        // Remembered as the keys' closing is; the focus does not follow the click.
        EXPECT_EQ(TMailForm::CollapsedThreads().contains(p), !c.POpen) << c.Clicked;
        EXPECT_EQ(TMailForm::CollapsedThreads().contains(pReply), !c.PReplyOpen) << c.Clicked;
        EXPECT_EQ(form->CardRowOf(listed(c.Clicked)).RepliesOpen, c.Clicked == p ? c.POpen : c.PReplyOpen);
        if (c.POpen && c.PReplyOpen)
            EXPECT_EQ(focused(), listed(pReply2)) << c.Clicked;
        if (&c == &clicks[0])
            qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_cards_thread_closed"));
    }
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_list_cards_threads"));
}

} // namespace
