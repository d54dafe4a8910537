// The message window's tag strip on a real database: removing and adding tags stores them and
// queues the message's whole flag list for the server (held by a worker that takes nothing), a chip
// opens the tag explorer, the order follows the sort setting and many long tags are squeezed into a
// third of the header beside the subject.

#include "tests/modules/message/companions/message_companion_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/mail/engine/scripted_worker.h"

#include "app/start/settings.h"
#include "mail/engine/imap_thread_manager.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_services.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/mail/preview_header_panel.h"
#include "modules/message/message_header_panel.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QToolButton>

namespace {

using messagecompaniontest::MessageCompanionTest;

class MessageTagsTest : public MessageCompanionTest
{
protected:
    void SetUp() override
    {
        MessageCompanionTest::SetUp();
        // Folder Work as the server keeps it, so that its changes are queued.
        TMailAccount *account = accounts->FindAccount(idA);
        account->LoadFolders();
        TMailFolder *folder = account->FindFolder(work);
        folder->SetSyncType(1);
        folder->Store(false);
        holdServerActions({idA});
    }
    void TearDown() override
    {
        MailModuleHooks().ChooseTags = nullptr;
        MailModuleHooks().OpenTagExplorer = nullptr;
        MailServices::OfflineMode = true;
        MessageCompanionTest::TearDown();
    }

    void setTags(qint64 idMessage, const QString &Tags)
    {
        // The tests' own constants, without quotes.
        fresh->ExecWriteSQL(1,
                            QStringLiteral("update MessageView set Tags='%1' where idMessage=:P0").arg(Tags),
                            idMessage, false);
    }
    QString storedTags(qint64 idMessage)
    {
        return fresh->ReadFieldAsUTF8String(
            QStringLiteral("select Tags from MessageView where idMessage=:P0"), idMessage);
    }
    // The flag lists queued for the message, in the order queued, once Count are there (or the wait
    // gave up). Each replaces the server's whole list.
    QStringList tagFlagsQueued(qint64 idMessage, int Count)
    {
        QStringList lists;
        qrvltest::waitUntil([&] {
            lists.clear();
            TMailAccount *account = accounts->FindAccount(idA);
            if (HasThreadManager(idA))
                for (const TIMAPActionData &a : QueuedAndTakenActions(*AccountManager(*account, false)))
                    if (a.Action == iaChangeFlags && a.Arg1 == QString::number(idMessage) &&
                        a.Arg3 == QStringLiteral("-1"))
                        lists << a.Arg2;
            return lists.size() >= Count;
        });
        return lists;
    }
    static QStringList chips(TMessageForm *Window)
    {
        QStringList tags;
        for (int i = 0; i < Window->AllHeadersPan->TagsPnl->ChipCount(); ++i)
            tags << Window->AllHeadersPan->TagsPnl->Chip(i)->toolTip();
        return tags;
    }
    // A click with the server reachable.
    static void clickOnline(QAbstractButton *Button)
    {
        ASSERT_NE(Button, nullptr);
        ASSERT_TRUE(Button->isEnabled());
        MailServices::OfflineMode = false;
        QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(Button->width() / 2, Button->height() / 2));
        MailServices::OfflineMode = true;
    }
};

TEST_F(MessageTagsTest, RemoveAndAddStoreTheTagsAndQueueTheFlags)
{
    setTags(msg1, QStringLiteral("home,work"));
    TMessageForm *window = openWindow(idA, msg1);
    ASSERT_NE(window, nullptr);
    TPreviewTagChips *strip = window->AllHeadersPan->TagsPnl;
    ASSERT_EQ(chips(window), (QStringList{QStringLiteral("home"), QStringLiteral("work")}));
    // Without the tag chooser the add button is disabled; removing needs no other window.
    EXPECT_FALSE(strip->AddButton()->isEnabled());
    EXPECT_TRUE(strip->RemoveButton(0)->isEnabled());

    clickOnline(strip->RemoveButton(0));
    EXPECT_EQ(storedTags(msg1), QStringLiteral("work"));
    EXPECT_EQ(chips(window), QStringList{QStringLiteral("work")});
    QStringList queued = tagFlagsQueued(msg1, 1);
    ASSERT_EQ(queued.size(), 1);
    EXPECT_TRUE(queued[0].split(u' ').contains(QStringLiteral("work"))) << queued[0].toStdString();
    EXPECT_FALSE(queued[0].contains(QStringLiteral("home"))) << queued[0].toStdString();

    // The chooser at the add button, given the tags as a plain list.
    QString offered;
    QPoint at;
    QString chosen = QStringLiteral("work,travel");
    MailModuleHooks().ChooseTags = [&](QWidget *, QPoint Point, QString &Tags) {
        offered = Tags;
        at = Point;
        Tags = chosen;
        return true;
    };
    window->BuildTagsPanel();
    ASSERT_TRUE(strip->AddButton()->isEnabled());
    const QRect add(strip->AddButton()->mapToGlobal(QPoint()), strip->AddButton()->size());
    clickOnline(strip->AddButton());
    EXPECT_EQ(offered, QStringLiteral("work"));
    EXPECT_LE(std::abs(at.x() - add.left()), 1);
    EXPECT_LE(std::abs(at.y() - add.bottom()), 2);
    EXPECT_EQ(storedTags(msg1), QStringLiteral("work,travel"));
    EXPECT_EQ(chips(window), (QStringList{QStringLiteral("work"), QStringLiteral("travel")}));
    queued = tagFlagsQueued(msg1, 2);
    ASSERT_EQ(queued.size(), 2);
    EXPECT_TRUE(queued[1].split(u' ').contains(QStringLiteral("travel"))) << queued[1].toStdString();

    // The same tags chosen again: nothing stored, nothing queued.
    clickOnline(strip->AddButton());
    EXPECT_EQ(tagFlagsQueued(msg1, 0).size(), 2);
}

TEST_F(MessageTagsTest, ChipsFollowTheSortSettingAndOpenTheExplorer)
{
    setTags(msg2, QStringLiteral("zeta,alpha,Mid"));
    const struct
    {
        bool Sort;
        QStringList Chips;
    } cases[] = {
        {false, {QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("Mid")}},
        {true, {QStringLiteral("alpha"), QStringLiteral("Mid"), QStringLiteral("zeta")}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.Sort);
        Settings::Tags.Sort = row.Sort;
        TMessageForm *window = openWindow(idA, msg2);
        ASSERT_NE(window, nullptr);
        window->LoadMessage();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !window->ShowBodyTimer.isActive(); }));
        EXPECT_EQ(chips(window), row.Chips);
    }
    QStringList explored;
    MailModuleHooks().OpenTagExplorer = [&](const QString &Tags, const QString &Tag) {
        explored << Tags << Tag;
    };
    TMessageForm *window = FindMessageWindow(msg2);
    window->BuildTagsPanel();
    QAbstractButton *chip = window->AllHeadersPan->TagsPnl->Chip(1);
    ASSERT_TRUE(chip->isEnabled());
    QTest::mouseClick(chip, Qt::LeftButton, {}, QPoint(4, chip->height() / 2));
    EXPECT_EQ(explored, (QStringList{QStringLiteral("zeta,alpha,Mid"), QStringLiteral("Mid")}));
}

TEST_F(MessageTagsTest, ManyLongTagsAreSqueezedBesideTheSubject)
{
    QStringList tags;
    for (const char *word : {"quarterly planning review", "customer escalations team", "travel and expenses",
                             "waiting for an answer"})
        tags << QLatin1String(word);
    setTags(msg3, tags.join(u','));
    TMessageForm *window = openWindow(idA, msg3);
    ASSERT_NE(window, nullptr);
    window->resize(900, 560);
    TMessageHeaderPanel *header = window->AllHeadersPan;
    TPreviewTagChips *strip = header->TagsPnl;
    ASSERT_TRUE(qrvltest::waitUntil([&] { return header->width() > 850 && strip->isVisible(); }));
    ASSERT_EQ(strip->ChipCount(), 4);
    // Where a subject's text ends in the subject line.
    const auto subjectEndOf = [&](const QString &Text) {
        QLineEdit *subject = header->SubjectEd;
        const int frame = subject->hasFrame()
                              ? subject->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, subject)
                              : 0;
        return subject->textMargins().left() + frame + 2 + subject->fontMetrics().horizontalAdvance(Text);
    };
    const auto subjectEnd = [&] { return subjectEndOf(header->SubjectEd->text()); };
    const auto checkRoom = [&] {
        EXPECT_LE(strip->width(), header->width() / 3 + 1);
        // The whole subject stays in sight left of the strip.
        EXPECT_GE(strip->x(), subjectEnd());
        EXPECT_EQ(strip->x() + strip->width(), header->SubjectEd->width());
        // Each chip narrower than its tag's text would need.
        QFont font = strip->Chip(0)->font();
        for (int i = 0; i < strip->ChipCount(); ++i)
            EXPECT_LT(strip->Chip(i)->width(), QFontMetrics(font).horizontalAdvance(tags.at(i))) << i;
    };
    checkRoom();
    qrvltest::saveScreenshot(window, QStringLiteral("message_tags_squeezed"));

    // A long subject leaves less: the strip gives way to it.
    const int wide = strip->width();
    // Edited, not saved: the window closes without storing it.
    window->AskSaveSubject = [](const QString &) { return 0; };
    // Less than a third of the header left, yet room for the squeezed chips.
    QString longer = QStringLiteral("A subject that needs its room");
    while (header->SubjectEd->width() - subjectEndOf(longer) > 240)
        longer += QStringLiteral(" and more");
    header->SubjectEd->setText(longer);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return strip->width() < wide; }));
    checkRoom();
    qrvltest::saveScreenshot(window, QStringLiteral("message_tags_squeezed_long_subject"));
}

} // namespace
