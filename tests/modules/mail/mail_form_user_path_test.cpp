// One user's way through the list on a real database: a typed query, the Unread quick filter, the
// Delete key and emptying Deleted Items through its question.

#include "tests/modules/mail/mail_form_fixture.h"

#include "modules/mail/core/message_filters.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

namespace mailviewtest {
namespace {

class MailFormUserPathTest : public MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        MailView::QuickFilters() = {};
    }
    void TearDown() override
    {
        MailView::QuickFilters() = {};
        MailFormTest::TearDown();
    }
    qint64 folderOfMessage(qint64 idMessage)
    {
        return readInt(QStringLiteral("select idFolder from MessageView where idMessage=:P0"), idMessage);
    }
    int messagesIn(qint64 idFolder)
    {
        return readInt(QStringLiteral("select count(*) from MessageView where idFolder=:P0"), idFolder);
    }
    // Runs a step that rebuilds the list and waits for the rebuild to end.
    void rebuiltBy(const std::function<void()> &Step)
    {
        const int before = loads;
        Step();
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return loads > before && !form->Loading() && !form->FillRunning(); }));
    }
};

TEST_F(MailFormUserPathTest, QueryUnreadFilterDeleteAndEmptyDeletedItems)
{
    TMailAccount &a = *accounts->FindAccount(idA);
    const qint64 march = storedMessage(a, work, QStringLiteral("Invoice March"), true);
    storedMessage(a, work, QStringLiteral("Invoice paid in full"), true);
    storedMessage(a, work, QStringLiteral("Invoice April"), false);
    storedMessage(a, work, QStringLiteral("Lunch on Friday"), true);
    open();
    QStringList questions;
    form->AskYesNo = [&](const QString &Text) {
        questions << Text;
        return true;
    };
    ASSERT_TRUE(focusFolder(work));

    // The search words are typed as a user types them; the list follows each keystroke.
    form->FindCB->setFocus();
    QTest::keyClicks(form->FindCB, QStringLiteral("invoice NOT paid"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading() && !form->FillRunning(); }));
    EXPECT_EQ(listedSubjects(),
              QStringList({QStringLiteral("Invoice April"), QStringLiteral("Invoice March")}));
    auto *found = form->findChild<QLabel *>(QStringLiteral("FindLbl"));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->isVisible());
    EXPECT_TRUE(found->text().contains(QLatin1Char('2'))) << found->text().toStdString();

    QAction *unread = form->QuickFilterButton(MailView::qfUnread);
    ASSERT_NE(unread, nullptr);
    rebuiltBy([&] { unread->trigger(); });
    EXPECT_TRUE(unread->isChecked());
    ASSERT_EQ(listedSubjects(), QStringList({QStringLiteral("Invoice March")}));

    // The one message left (under its date section) is focused and deleted with the Delete key:
    // outside Deleted Items nothing is asked and the message moves there.
    form->MessagesVT->setFocus();
    form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(form->MessageModel->messages().front()));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EditAction("Delete")->isEnabled(); }));
    QTest::keyClick(form->MessagesVT, Qt::Key_Delete);
    EXPECT_EQ(folderOfMessage(march), trashA);
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'|').toStdString();
    EXPECT_TRUE(form->MessageModel->messages().empty());

    // Another folder: the find box is emptied and the quick filter cleared, so Deleted Items
    // shows all it holds; emptying it asks once and removes every message.
    ASSERT_TRUE(focusFolder(trashA));
    EXPECT_TRUE(form->FindCB->text().isEmpty());
    EXPECT_FALSE(unread->isChecked());
    ASSERT_EQ(listedSubjects(), QStringList({QStringLiteral("Invoice March")}));
    // The folder menu as the right mouse button opens it over the focused folder.
    QMenu *menu = form->FoldersPM();
    menu->popup(form->FoldersVT->viewport()->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return menu->isVisible(); }));
    QAction *empty = form->findChild<QAction *>(QStringLiteral("EmptyDelItems"));
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(menu->actions().contains(empty));
    ASSERT_TRUE(empty->isVisible() && empty->isEnabled());
    menu->hide();
    empty->trigger();
    ASSERT_EQ(questions.size(), 1) << questions.join(u'|').toStdString();
    EXPECT_TRUE(questions.first().contains(QLatin1String("Deleted Items")))
        << questions.first().toStdString();
    EXPECT_EQ(messagesIn(trashA), 0);
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from MessageView where idMessage=:P0"), march), 0);
}

} // namespace
} // namespace mailviewtest
