/*
 * Steps a preview pane through three stored messages with a clock the test moves by hand. A test
 * changes which message has the focus, tells the pane, then advances the time: after 100 ms of
 * steady focus the message is shown, and after the set delay with the main window active it is
 * marked read. The results are checked both in the pane and in the database. No real time has to
 * pass, so the limits can be tested to the millisecond.
 */
#include "modules/mail/message_preview_pane.h"

#include "tests/common/wait_until.h"
#include "tests/modules/mail/mail_view_fixture.h"
#include "tests/modules/mail/manual_preview_clock.h"

#include "app/start/settings.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/preview_logic.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/preview_header_panel.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

namespace {

} // namespace

// The pane asks for the focused message and the window's state through hooks that read the members
// here, so a test only sets a member to change the answer.
class MessagePreviewPaneTest : public mailviewtest::MailViewDatabaseTest
{
protected:
    void SetUp() override
    {
        MailViewDatabaseTest::SetUp();
        // The catalogue's defaults (the preview shown), whichever test ran before in this process.
        ResetSettings();
        m_savedMarkRead = Settings::Mail.MarkReadAfter;
        // Counted in seconds, while the clock counts milliseconds: 3 here is the advance of 3000
        // in the tests.
        Settings::Mail.MarkReadAfter = 3;
        TMailAccount &account = storedAccount(QStringLiteral("Work"));
        const qint64 folder = storedFolder(account, QStringLiteral("Projects")).idItem();
        QStringList ids;
        // Stored as unread, the state that each test expects to change or to stay.
        for (const char *subject : {"first", "second", "third"}) {
            const qint64 id = storedMessage(account, folder, QString::fromLatin1(subject), true);
            ids.append(QString::number(id));
            messageIds.append(id);
        }
        list = std::make_unique<TMessageList>(fresh.get());
        list->Load(ids.join(u','));
        ASSERT_EQ(list->Count(), 3);
        // The pane takes ownership of the clock. The plain pointer is kept to move the time and is
        // valid only as long as the pane lives.
        auto owned = std::make_unique<mailviewtest::ManualPreviewClock>();
        clock = owned.get();
        pane = std::make_unique<TMessagePreviewPane>(fresh.get(), nullptr, std::move(owned));
        pane->FocusedMessage = [this] { return focused; };
        pane->MainWindowActive = [this] { return active; };
        pane->OnMarkedRead = [this](TMessage &m) { markedRead.append(m.idItem()); };
        pane->resize(720, 480);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }
    // The pane goes before the list whose messages it shows, and both go before the base class
    // ends the database.
    void TearDown() override
    {
        pane.reset();
        list.reset();
        Settings::Mail.MarkReadAfter = m_savedMarkRead;
        MailViewDatabaseTest::TearDown();
    }
    // Finds a message by ID, so the tests do not depend on the order in which the list loaded
    // them. Returns null for an ID that is not in the list.
    TMessage *byId(qint64 id)
    {
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->idItem() == id)
                return list->Get(i);
        return nullptr;
    }
    // The user moves the list's focus to a message.
    void focus(int index)
    {
        // Set before the notice, because the pane learns the focused message only by asking for
        // it.
        focused = byId(messageIds[index]);
        pane->FocusChanged();
    }
    // Reads the stored value, not the message object, so the tests see whether the read state
    // really reached the database.
    int storedUnread(int index)
    {
        return readInt(QStringLiteral("select Unread from MessageView where idMessage=:P0"),
                       messageIds[index]);
    }

    QList<qint64> messageIds, markedRead;
    std::unique_ptr<TMessageList> list;
    std::unique_ptr<TMessagePreviewPane> pane;
    mailviewtest::ManualPreviewClock *clock = nullptr;
    TMessage *focused = nullptr;
    bool active = true;

private:
    int m_savedMarkRead = 3;
};

TEST_F(MessagePreviewPaneTest, GoingThroughThreeMessagesShowsEachAndMarksItRead)
{
    const char *subjects[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        focus(i);
        // One step short of the limit: at 99 ms the message must not be shown, at 100 ms it must.
        clock->advance(99);
        EXPECT_NE(pane->ShownMessageId(), messageIds[i]) << "shown before the focus settled";
        clock->advance(1);
        ASSERT_EQ(pane->ShownMessageId(), messageIds[i]);
        EXPECT_EQ(pane->Subject()->text(), QString::fromLatin1(subjects[i]));
        EXPECT_EQ(pane->Header()->RowAddresses(TPreviewHeaderPanel::hrFrom),
                  QStringList{QStringLiteral("sender@example.org")});
        EXPECT_EQ(pane->Header()->RowAddresses(TPreviewHeaderPanel::hrTo),
                  QStringList{QStringLiteral("me@example.org")});
        EXPECT_EQ(pane->Body()->Shown(), TMessageBodyView::TShown::Text);
        EXPECT_TRUE(pane->Body()->TextView()->toPlainText().contains(
            QStringLiteral("The body of the message %1").arg(QLatin1String(subjects[i]))));
        EXPECT_EQ(storedUnread(i), 1);
        clock->advance(3000);
        EXPECT_EQ(storedUnread(i), 0) << subjects[i];
    }
    EXPECT_EQ(markedRead, messageIds);
}

// The focus changes at 0, 60 and 120 ms, so neither of the first two messages keeps it for 100 ms.
// The third is shown at 220 ms and is the only one marked read, however long the clock runs on.
TEST_F(MessagePreviewPaneTest, MovingOnQuicklyShowsOnlyTheMessageThatKeepsTheFocus)
{
    focus(0);
    clock->advance(60);
    focus(1);
    clock->advance(60);
    focus(2);
    clock->advance(100);
    EXPECT_EQ(pane->ShownMessageId(), messageIds[2]);
    clock->advance(10000);
    EXPECT_EQ(markedRead, QList<qint64>{messageIds[2]});
    EXPECT_EQ(storedUnread(0), 1);
    EXPECT_EQ(storedUnread(1), 1);
}

TEST_F(MessagePreviewPaneTest, ReadStateWaitsForTheMainWindowAndRespectsAManualToggle)
{
    active = false;
    focus(0);
    // Long enough to show the message and to mark it read, had the main window been active.
    clock->advance(100 + 3000);
    EXPECT_EQ(storedUnread(0), 1) << "another application was in front";
    active = true;
    clock->advance(3000);
    EXPECT_EQ(storedUnread(0), 0);

    // After this notice the next message shown stays unread, even when it is displayed for far
    // longer than the delay.
    pane->ReadStateToggled();
    focus(1);
    clock->advance(100 + 10000);
    EXPECT_EQ(storedUnread(1), 1) << "shown right after the user switched a read state";

    // Re-focusing the message shown does nothing; a forced display rebuilds it.
    const int before = pane->Body()->TextView()->document()->revision();
    pane->ShowFocusedMessage(false);
    EXPECT_EQ(pane->Body()->TextView()->document()->revision(), before);
    pane->ShowFocusedMessage(true);
    EXPECT_NE(pane->Body()->TextView()->document()->revision(), before);
}

TEST_F(MessagePreviewPaneTest, AHiddenPreviewLoadsNothingAndShowsAgainWhenBack)
{
    const bool saved = Settings::Mail.ShowPreview;
    Settings::Mail.ShowPreview = false;
    focus(0);
    clock->advance(100 + 10000);
    // Zero is the answer while no message is shown.
    EXPECT_EQ(pane->ShownMessageId(), 0);
    EXPECT_TRUE(pane->Body()->TextView()->toPlainText().isEmpty());
    EXPECT_EQ(storedUnread(0), 1) << "nothing shown, nothing read";
    Settings::Mail.ShowPreview = true;
    focus(0);
    clock->advance(100);
    EXPECT_EQ(pane->ShownMessageId(), messageIds[0]);
    Settings::Mail.ShowPreview = saved;
}
