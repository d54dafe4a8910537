// The transfer queue's bookkeeping: limits, refusals and what the end of an operation does. The
// start callback records which node would get a worker; nothing is sent.

#include "sync/dav/webdav/wd_queue.h"

#include "sync/dav/webdav/webdav.h"
#include "tests/sync/dav/webdav/wd_raised.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <vector>

namespace {

// A folder with six files, one more than the highest limit tried, so at least one operation has to
// wait. The pointers in the vector do not own the nodes; the tree under root does, and a pointer
// is good only while its node stays in the tree. Tests declare the tree before the queue, so that
// the queue is destroyed first.
struct WqtTree
{
    WqtTree() : root(QStringLiteral("https://dav.example.org/cloud"))
    {
        root.IsCollection = true;
        for (int i = 0; i < 6; ++i)
            files.push_back(&root.AddNewFile(QStringLiteral("f%1.db").arg(i)));
    }
    TWDObject root;
    std::vector<TWDObject *> files;
};

// The callback stands in for starting a worker and only notes the node, so an operation stays
// running until a test calls FinishOperation. The vector is declared before the queue and so
// outlives it. Because the callback holds the address of this object, a copy would write to the
// wrong vector.
struct WqtQueue
{
    WqtQueue() : queue([this](TWDObject &object) { started.push_back(&object); }) {}
    std::vector<TWDObject *> started;
    TWDQueue queue;
};

TEST(WDQueueTest, MaxThreadsAndTheSixthWaits)
{
    struct Case
    {
        quint16 set;
        quint16 limit;
    };
    // A limit of 0 is raised to 1, since with no worker allowed nothing queued could ever start.
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        WqtTree tree;
        WqtQueue q;
        EXPECT_EQ(q.queue.MaxThreads(), 10);
        q.queue.SetMaxThreads(c.set);
        EXPECT_EQ(q.queue.MaxThreads(), c.limit);
        QBuffer stream;
        for (TWDObject *file : tree.files)
            q.queue.Queue(*file, TWDOperation::Download, &stream, QVariant());
        ASSERT_EQ(q.started.size(), c.limit);
        // Pending means running and waiting together: with a limit of 2, two run, four wait and
        // the count is 6.
        EXPECT_EQ(q.queue.GetPendingCount(), 6);
        EXPECT_TRUE(q.queue.IsQueued(*tree.files[5]));
        EXPECT_FALSE(q.queue.IsRunning(*tree.files[5]));

        // Ending the first starts the next in order of request.
        q.queue.FinishOperation(*q.started.front(), QString());
        // With a limit of 2, f0 and f1 run; ending f0 starts f2 from within FinishOperation. That
        // makes three starts in all and leaves five pending.
        ASSERT_EQ(q.started.size(), size_t(c.limit) + 1);
        EXPECT_EQ(q.started.back(), tree.files[c.limit]);
        EXPECT_EQ(q.queue.GetPendingCount(), 5);
        // Only with a limit of 5 is the operation just started the sixth one, f5, which was seen
        // waiting above.
        if (c.limit == 5) {
            EXPECT_TRUE(q.queue.IsRunning(*tree.files[5]));
            EXPECT_EQ(q.queue.GetPendingCount(), 5);
        }
    }
}

TEST(WDQueueTest, RaisingTheLimitStartsWaitingOperations)
{
    WqtTree tree;
    WqtQueue q;
    q.queue.SetMaxThreads(1);
    for (TWDObject *file : tree.files)
        q.queue.Queue(*file, TWDOperation::Delete, nullptr, QVariant());
    ASSERT_EQ(q.started.size(), 1u);
    // The three extra starts happen inside this call, without any operation having to end first.
    // The last two files go on waiting.
    q.queue.SetMaxThreads(4);
    EXPECT_EQ(q.started.size(), 4u);
}

TEST(WDQueueTest, Refusals)
{
    WqtTree tree;
    WqtQueue q;
    QBuffer stream;
    // Each refusal comes before the node is touched, which the check on the first file's operation
    // confirms after the three calls.
    EXPECT_EQ(wdRaised([&] { q.queue.Queue(tree.root, TWDOperation::Download, &stream, {}); }),
              QStringLiteral("Can not download folder"));
    EXPECT_EQ(wdRaised([&] { q.queue.Queue(tree.root, TWDOperation::Upload, &stream, {}); }),
              QStringLiteral("Can not update folder"));
    EXPECT_EQ(wdRaised([&] { q.queue.QueueUploadNew(*tree.files[0], QStringLiteral("x"), &stream, {}); }),
              QStringLiteral("Can not upload new file to file"));
    EXPECT_EQ(tree.files[0]->Operation, TWDOperation::None);

    // With one worker the first file runs and the second waits, so the loop below covers a node in
    // either state.
    q.queue.SetMaxThreads(1);
    q.queue.Queue(*tree.files[0], TWDOperation::Upload, &stream, 7);
    q.queue.Queue(*tree.files[1], TWDOperation::Download, &stream, {});
    for (TWDObject *busy : {tree.files[0], tree.files[1]}) // running, then queued
        for (TWDOperation op : {TWDOperation::Download, TWDOperation::Upload, TWDOperation::Delete})
            EXPECT_EQ(wdRaised([&] { q.queue.Queue(*busy, op, &stream, {}); }),
                      QStringLiteral("Some operation is in progress"));
    // The refused requests came with other operations and empty data. The node must still hold
    // what the accepted upload gave it, or the running transfer would change under its worker.
    EXPECT_EQ(tree.files[0]->Operation, TWDOperation::Upload);
    EXPECT_EQ(tree.files[0]->Data, QVariant(7));
    EXPECT_EQ(tree.files[0]->Stream, &stream);
    // A folder can be deleted.
    EXPECT_EQ(wdRaised([&] { q.queue.Queue(tree.root, TWDOperation::Delete, &stream, {}); }), QString());
    // A delete transfers no content, so the stream passed with it is not kept on the node.
    EXPECT_EQ(tree.root.Stream, nullptr);
}

TEST(WDQueueTest, EndOfAnOperation)
{
    struct Case
    {
        const char *name;
        bool uploadNew;
        TWDOperation operation;
        const char *error;
        bool staysInTree;
    };
    // Only a node made for a new upload leaves the tree on failure, because it stands for a file
    // the server never stored. A failed or cancelled operation on an existing file leaves its node
    // in place, and cancelling is treated as an error like others.
    const Case cases[] = {
        {"queued delete", false, TWDOperation::Delete, "", true},
        {"failed download", false, TWDOperation::Download, "404 Not Found", true},
        {"cancelled upload", false, TWDOperation::Upload, "Cancelled", true},
        {"new file stored", true, TWDOperation::Upload, "", true},
        {"new file failed", true, TWDOperation::Upload, "507 Insufficient Storage", false},
        {"new file cancelled", true, TWDOperation::Upload, "Cancelled", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WqtTree tree;
        WqtQueue q;
        std::vector<QString> done;
        // The error text is already on the node when the callback runs, so a handler may read it
        // from either place.
        q.queue.OnDone = [&](TWDObject &object, const QString &error) {
            EXPECT_EQ(object.ErrorText, error);
            done.push_back(error);
        };
        QBuffer stream;
        // The node for a new file joins the tree when it is queued, not when the upload ends.
        TWDObject *object = c.uploadNew
                                ? &q.queue.QueueUploadNew(tree.root, QStringLiteral("new.db"), &stream, {})
                                : tree.files[2];
        if (!c.uploadNew)
            q.queue.Queue(*object, c.operation, &stream, {});
        EXPECT_EQ(object->IsNew, c.uploadNew);
        ASSERT_EQ(q.started.size(), 1u);
        // Counted after queueing, so a new file is included: 7 here, then 6 once its upload fails.
        // For the existing file it is 6 before and after.
        const int before = tree.root.GetChildCount();

        q.queue.FinishOperation(*object, QString::fromLatin1(c.error));
        EXPECT_EQ(done, std::vector<QString>{QString::fromLatin1(c.error)});
        EXPECT_EQ(q.queue.GetPendingCount(), 0);
        // Looked up by name and not through the object pointer, since the node may have been
        // removed by now. The pointer is used again only in the branch where the node stays.
        const bool inTree =
            tree.root.FindChild(c.uploadNew ? QStringLiteral("new.db") : QStringLiteral("f2.db"));
        EXPECT_EQ(inTree, c.staysInTree);
        EXPECT_EQ(tree.root.GetChildCount(), before - (c.staysInTree ? 0 : 1));
        if (c.staysInTree) {
            EXPECT_EQ(object->Operation, TWDOperation::None);
            EXPECT_EQ(object->Stream, nullptr);
            EXPECT_FALSE(object->IsNew);
            // Once per operation: a second end is ignored, and the node takes a new operation.
            q.queue.FinishOperation(*object, QStringLiteral("late"));
            EXPECT_EQ(done.size(), 1u);
            EXPECT_EQ(wdRaised([&] { q.queue.Queue(*object, TWDOperation::Download, &stream, {}); }),
                      QString());
        }
    }
}

// The queue's callbacks fill the gaps on a node when it is queued. A callback the node already has
// is kept and replaces the queue's for that node, so the two are not both called.
TEST(WDQueueTest, DefaultsGoOnlyToNodesWithoutTheirOwn)
{
    WqtTree tree;
    WqtQueue q;
    int queueDone = 0;
    int ownDone = 0;
    q.queue.OnDone = [&](TWDObject &, const QString &) { ++queueDone; };
    q.queue.OnProgress = [](TWDObject &, qint64, qint64, bool &) {};
    tree.files[1]->OnDone = [&](TWDObject &, const QString &) { ++ownDone; };
    q.queue.Queue(*tree.files[0], TWDOperation::Delete, nullptr, {});
    q.queue.Queue(*tree.files[1], TWDOperation::Delete, nullptr, {});
    EXPECT_TRUE(bool(tree.files[0]->OnProgress));
    // Neither the queue nor the node has set this one, so it stays empty.
    EXPECT_FALSE(bool(tree.files[0]->OnGetStream));
    q.queue.FinishOperation(*tree.files[0], QString());
    q.queue.FinishOperation(*tree.files[1], QString());
    EXPECT_EQ(queueDone, 1);
    EXPECT_EQ(ownDone, 1);
}

TEST(WDQueueTest, DroppedOperationsNeverStartOrReport)
{
    WqtTree tree;
    WqtQueue q;
    int done = 0;
    q.queue.OnDone = [&](TWDObject &, const QString &) { ++done; };
    q.queue.SetMaxThreads(2);
    QBuffer stream;
    for (TWDObject *file : tree.files)
        q.queue.Queue(*file, TWDOperation::Upload, &stream, {});
    // Two operations run and four wait. Only the waiting ones are dropped; their nodes return to
    // the idle state without a call to OnDone.
    q.queue.DropQueued();
    EXPECT_EQ(q.queue.GetPendingCount(), 2);
    EXPECT_EQ(tree.files[4]->Operation, TWDOperation::None);
    EXPECT_EQ(tree.files[4]->Stream, nullptr);
    q.queue.FinishOperation(*tree.files[0], QString());
    // Ending a running operation would normally start the next one. The count stays at 2 because
    // nothing is left to start.
    EXPECT_EQ(q.started.size(), 2u);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(q.queue.GetPendingCount(), 1);
}

TEST(WDQueueTest, AFreedNodeLeavesTheQueue)
{
    WqtTree tree;
    WqtQueue q;
    q.queue.SetMaxThreads(1);
    q.queue.Queue(*tree.files[0], TWDOperation::Delete, nullptr, {});
    q.queue.Queue(*tree.files[1], TWDOperation::Delete, nullptr, {});
    q.queue.Queue(*tree.files[2], TWDOperation::Delete, nullptr, {});
    // The node is removed while it waits, so the queue has to forget it: three pending become two.
    // An entry left behind would hand the start callback a dead node when the first delete ends.
    tree.files[1]->RemoveFromParent();
    EXPECT_EQ(q.queue.GetPendingCount(), 2);
    q.queue.FinishOperation(*tree.files[0], QString());
    ASSERT_EQ(q.started.size(), 2u);
    EXPECT_EQ(q.started[1], tree.files[2]);
}

} // namespace
