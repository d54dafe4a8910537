// The mail module window as a user meets it: its six layouts in the light and the dark look, a
// pass through folders, collapsing, renaming and dragging with the keyboard and the mouse, and a
// large folder whose fill is given up when the window hides.

#include "tests/modules/mail/mail_form_fixture.h"

#include "app/widgets/window_look.h"
#include "mail/model/message_view.h"
#include "tests/common/screenshot.h"
#include "ui/common/inplace_editors.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QSplitter>
#include <QTest>

using namespace mailviewtest;

namespace {

class MailFormWindowTest : public MailFormTest
{
protected:
    // Writes the flag through an account list of its own, straight to the database, so it has to
    // run before open() for the window to read it. The folder must exist, as the search result is
    // used at once.
    void makeFavourite(qint64 folder)
    {
        TMailAccountList list(fresh.get());
        list.Load(idA, true);
        list.LoadFolders();
        list.FindFolder(folder)->SetFavorite(true);
        list.FindFolder(folder)->Store(false);
    }
    // The point is in the coordinates of the tree's viewport, so mouse and drag events using it go
    // to viewport() and not to the tree itself.
    QPoint centreOf(TTreeNode *node) const
    {
        return form->FoldersVT->visualRect(form->FolderModel->indexOf(node)).center();
    }
    // What the folder tree shows: each visible row's name and counters.
    QString rowText(TTreeNode *node) const
    {
        // Name and counters are joined by one blank: "Work" with "2|||3" gives "Work 2|||3", and a
        // row without counters keeps the blank, as in "A ".
        const QModelIndex index = form->FolderModel->indexOf(node);
        return index.data().toString() + u' ' + form->FolderStaticText(node);
    }
};

TEST_F(MailFormWindowTest, LayoutsWithFavouritesLightAndDark)
{
    // Stored once, the favourite is there for all twelve windows opened below, six layouts in two
    // looks.
    makeFavourite(work);
    for (const bool dark : {false, true}) {
        ApplyProgramLook(dark);
        for (int view = 0; view <= 5; ++view) {
            Settings::Mail.View = view;
            open();
            ASSERT_TRUE(focusFolder(work));
            EXPECT_TRUE(form->Splitter1->isAncestorOf(form->MessagePan));
            // The preview lies below the list in 0, 1, 4 and 5, beside it in 2 and 3.
            const QRect list = form->MsgListPnl->geometry();
            // geometry() is relative to each panel's own parent, so both corners are mapped to the
            // form before they are compared; only the width and height are taken from it.
            const QPoint listAt = form->MsgListPnl->mapTo(form.get(), QPoint(0, 0));
            const QPoint previewAt = form->MessagePan->mapTo(form.get(), QPoint(0, 0));
            if (view == 2 || view == 3)
                EXPECT_GE(previewAt.x(), listAt.x() + list.width()) << view;
            else
                EXPECT_GE(previewAt.y(), listAt.y() + list.height()) << view;
            // View 2 is saved as mail_window_view2 in the light look and as mail_window_view2_dark
            // in the dark one.
            qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_window_view%1%2")
                                                     .arg(view)
                                                     .arg(dark ? QStringLiteral("_dark") : QString()));
            form.reset();
        }
    }
    // The look is set for the program and outlives the windows, so the light one is put back for
    // whatever runs next.
    ApplyProgramLook(false);
}

TEST_F(MailFormWindowTest, FoldersCollapseRenameAndDragWithMouseAndKeys)
{
    // With the count on, the part after the bars is the folder's total, which the checks below
    // rely on.
    Settings::Mail.ShowMessagesCount = true;
    open();
    QWidget *viewport = form->FoldersVT->viewport();

    // A click on a folder lists its messages.
    const int before = loads;
    // The load counter was read before the click, so the wait cannot be satisfied by a load that
    // open() caused.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOf(form->FindFolderNode(work)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > before && !form->Loading(); }));
    EXPECT_EQ(listedSubjects(),
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    EXPECT_EQ(rowText(form->FindFolderNode(work)), QStringLiteral("Work 2|||3"));

    // Collapsing the account with the keyboard sums its folders into its own row.
    TTreeNode *account = form->FindAccountNode(idA);
    form->FoldersVT->setFocus();
    form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(account));
    QTest::keyClick(form->FoldersVT, Qt::Key_Left);
    EXPECT_FALSE(form->FoldersVT->isExpanded(form->FolderModel->indexOf(account)));
    // The total of 4 is Work's 3 plus the Inbox's 1. Expanded again, the account's row drops the
    // sums, since the folders show their own.
    EXPECT_EQ(rowText(account), QStringLiteral("A \u25BC 3|||4"));
    QTest::keyClick(form->FoldersVT, Qt::Key_Right);
    EXPECT_EQ(rowText(account), QStringLiteral("A "));

    // Renaming in place: F2, a new name, Enter.
    ASSERT_TRUE(focusFolder(work));
    form->FoldersVT->setFocus();
    QTest::keyClick(form->FoldersVT, Qt::Key_F2);
    ASSERT_TRUE(form->FoldersVT->IsEditing());
    // An item view makes its editor a child of the viewport, so that is where the line edit is
    // looked for.
    auto *edit = form->FoldersVT->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Projects"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->FoldersVT->IsEditing(); }));
    EXPECT_EQ(rowText(form->FindFolderNode(work)), QStringLiteral("Projects 2|||3"));
    // Read from the database, because the tree could show the new name without having stored it.
    EXPECT_EQ(
        fresh->ReadFieldAsString(QStringLiteral("select Name from MailFolderView where idFolder=:P0"), work),
        QStringLiteral("Projects"));

    // Dragging the focused message onto the Inbox moves it there.
    QTest::mouseClick(
        form->MessagesVT->viewport(), Qt::LeftButton, {},
        form->MessagesVT->visualRect(form->MessageModel->indexOf(form->MessageModel->messageAt(0))).center());
    TMessage *dragged = form->FocusedMessage();
    ASSERT_NE(dragged, nullptr);
    // The id is copied before the drop, so the query afterwards need not go through a message that
    // has left the list.
    const qint64 draggedId = dragged->idItem();
    // The caller owns what mimeData() returns, and the drag events only point to it. One object
    // serves all four events, so it is deleted after the last of them.
    QMimeData *data = form->MessageModel->mimeData({form->MessagesVT->currentIndex()});
    const QPoint target = centreOf(form->FindFolderNode(inboxA));
    // A drag first enters the tree, which makes it the drag's target.
    QDragEnterEvent enter(target, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(target, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(move.isAccepted());
    // The folder shown refuses the drop.
    QDragMoveEvent onItself(centreOf(form->FindFolderNode(work)), Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &onItself);
    EXPECT_FALSE(onItself.isAccepted());
    QDropEvent drop(target, Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    delete data;
    EXPECT_EQ(readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), draggedId),
              inboxA);
    EXPECT_EQ(form->MessageNodeCount(), 2);
    EXPECT_EQ(form->FolderModel->indexOf(form->FindFolderNode(inboxA)).data().toString(),
              QStringLiteral("Inbox"));
    // One message moved: the Inbox goes from 1 to 2 and Work from 3 to 2.
    EXPECT_EQ(MailView::SplitCounterText(form->FolderStaticText(form->FindFolderNode(inboxA))).Total,
              QStringLiteral("2"));
    EXPECT_EQ(MailView::SplitCounterText(form->FolderStaticText(form->FindFolderNode(work))).Total,
              QStringLiteral("2"));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("mail_window_after_drop"));
}

TEST_F(MailFormWindowTest, HidingDuringALargeFillStopsItAndTheNextShowReloads)
{
    constexpr int Rows = 50000;
    {
        // The list lives in its own scope, so the 50000 message objects are gone before the window
        // loads the folder.
        TMessageList list(fresh.get());
        for (int i = 0; i < Rows; ++i) {
            TMessage *message = list.AddNew();
            message->SetSourceText("From: bulk@example.org\r\nSubject: bulk " + QByteArray::number(i) +
                                   "\r\n\r\nA message of the large folder.\r\n");
            message->SetidAccount(idB);
            message->SetidFolder(qint32(inboxB));
            message->SetUnread(false);
        }
        list.Store(false);
    }
    open();
    // With a slice of 0 ms the fill gives way to the event loop early, which lets the wait below
    // catch it half done.
    form->FillSliceMs = 0;
    TTreeNode *big = form->FindFolderNode(inboxB);
    form->FoldersVT->setCurrentIndex(form->FolderModel->indexOf(big));
    // True only in the middle of a fill, with some rows in and more to come. The window must be
    // hidden right after, before the fill can finish.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return form->FillRunning() && form->MessageNodeCount() > 0; }, 120000));
    form->hide();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
    // Fewer rows than the folder holds shows that the fill was stopped and did not simply end.
    EXPECT_LT(form->MessageNodeCount(), Rows);
    EXPECT_FALSE(form->FillRunning());

    const int before = loads;
    form->show();
    // A new load alone is not enough: rows still come in after it, so the end of the fill is
    // awaited before counting.
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return loads > before && !form->Loading() && !form->FillRunning(); }, 120000));
    EXPECT_EQ(form->MessageNodeCount(), Rows);
}

} // namespace

namespace {

TEST_F(MailFormWindowTest, DoubleClickOpensTheMessageWindow)
{
    QList<qint64> opened;
    // The hook is global and this lambda refers to a local list, so it is replaced again before
    // the test returns.
    MailServices::ShowMessageWindow = [&](qint64 id) { opened << id; };
    open();
    ASSERT_TRUE(focusFolder(work));
    const QModelIndex second = form->MessageModel->indexOf(form->MessageModel->messageAt(1));
    const QPoint at = form->MessagesVT->visualRect(second).center();
    // A double click is a click followed by the second press.
    QTest::mouseClick(form->MessagesVT->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->MessagesVT->viewport(), Qt::LeftButton, {}, at);
    MailServices::ShowMessageWindow = [](qint64) {};
    // Exactly one: the single click before the double click must not open a window.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], form->MessageModel->messageAt(1)->idItem());
}

} // namespace
