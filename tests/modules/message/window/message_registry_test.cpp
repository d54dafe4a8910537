// The message windows by message id: one window per stored message, message files that open
// windows of their own, the windows going with the database, and notices from other threads.

#include "tests/modules/message/window/message_window_fixture.h"

#include "db/db_events.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "ui/common/attachments_strip.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <thread>

namespace messagewindowtest {
namespace {

// Adds message files on disk to the message window fixture. They lie in a temporary folder that is
// removed together with the fixture, so tests may reuse names such as one.eml.
class MessageRegistryTest : public MessageWindowTest
{
protected:
    // Returns the full path for the window to open. The check is an EXPECT because a fatal one
    // cannot be used in a function that returns a value. The file is closed when the local QFile
    // goes, so the bytes are written out by the time the caller has the path.
    QString writeFile(const QString &Name, const QByteArray &Bytes)
    {
        const QString path = m_dir.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return path;
    }
    // Gives the stored message a new subject, as a body fetched by a worker would change it.
    void storeSubject(qint64 Id, const QString &Subject)
    {
        // Goes through a list of its own and not through an open window, which therefore still
        // shows the old subject until it is told to reload.
        TMessageList list(fresh.get());
        list.Load(QString::number(Id));
        ASSERT_EQ(list.Count(), 1);
        TMessage *message = list.Get(0);
        message->SetSourceText("From: sender@example.org\r\nTo: me@example.org\r\nSubject: " +
                               Subject.toUtf8() + "\r\n\r\nThe body.\r\n");
        message->Store(false, true, false);
    }

    QTemporaryDir m_dir;
};

// Both files in the two-window test hold these same bytes, Message-ID included, so nothing in the
// content tells their windows apart.
const QByteArray registryMail =
    "From: Ann <ann@example.org>\r\nTo: me@example.org\r\nSubject: From a file\r\n"
    "Message-ID: <file-1@example.org>\r\n\r\nWritten to a file.\r\n";

TEST_F(MessageRegistryTest, OneWindowPerStoredMessageAndAMinimisedOneIsRestored)
{
    TMessageForm *window = openWindow(idA, msg1);
    ASSERT_NE(window, nullptr);
    // The key of a stored message is its id written in decimal; lookups and repeated requests for
    // that message lead back to the same window.
    EXPECT_EQ(window->RegistryKey(), QString::number(msg1));
    EXPECT_EQ(window->Message()->idItem(), msg1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("first"));

    // Asking for an open message again must hand back the existing window, so the count stays at
    // 1.
    ShowMessageWindow(fresh.get(), idA, msg1);
    EXPECT_EQ(FindMessageWindow(msg1), window);
    EXPECT_EQ(openWindows().size(), 1);

    window->showMinimized();
    // Minimising goes through the window system and is not done when the call returns. Without the
    // wait the next request might meet a window that is not minimised yet, and prove nothing.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->isMinimized(); }));
    ShowMessageWindow(fresh.get(), idA, msg1);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !window->isMinimized() && window->isVisible(); }));
    EXPECT_EQ(openWindows().size(), 1);

    // Another message gets a window of its own.
    TMessageForm *second = openWindow(idA, msg2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, window);
    EXPECT_EQ(openWindows().size(), 2);
    EXPECT_EQ(FindMessageWindow(msg1), window);
    // A lookup only looks: it returns null for a message without a window and does not open one.
    EXPECT_EQ(FindMessageWindow(msg3), nullptr);
}

TEST_F(MessageRegistryTest, TwoFilesOfOneMessageOpenTwoWindowsNeverFoundById)
{
    const QString one = writeFile(QStringLiteral("one.eml"), registryMail);
    const QString two = writeFile(QStringLiteral("two.eml"), registryMail);
    // Windows opened from files cannot be looked up by id, so the new ones are found by comparing
    // with the list taken here.
    const QList<TMessageForm *> before = openWindows();
    EXPECT_TRUE(ShowMessageWindowFromFile(fresh.get(), one));
    EXPECT_TRUE(ShowMessageWindowFromFile(fresh.get(), two));
    const QList<TMessageForm *> opened = newWindows(before, 2);
    ASSERT_EQ(opened.size(), 2);
    for (TMessageForm *window : opened) {
        // The empty key is what keeps these windows apart from the stored ones: each request for a
        // file opens another window.
        EXPECT_TRUE(window->RegistryKey().isEmpty());
        // The field stays 0 for a message without an account, while AccountId() below falls back
        // to the default one.
        EXPECT_EQ(window->FidAccount, 0);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("From a file"));
        // Not stored: the window takes the default account.
        EXPECT_EQ(window->AccountId(), ReadDefaultMailAccountId(fresh.get()));
        EXPECT_FALSE(window->Message()->IsStored());
    }
    EXPECT_EQ(FindMessageWindow(opened[0]->Message()->idItem()), nullptr);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MessageRegistryTest, AFileAboveTheLimitIsRefusedWithAMessage)
{
    QByteArray big = registryMail;
    big.append(QByteArray(4096, 'x'));
    const QString path = writeFile(QStringLiteral("big.eml"), big);
    const QList<TMessageForm *> before = openWindows();
    // The file is more than 4096 bytes long, twice the limit given, so it is refused before a
    // window appears.
    EXPECT_FALSE(ShowMessageWindowFromFile(fresh.get(), path, 2048));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("big.eml"))) << notices[0].toStdString();
    // A "%s" still in the text would mean that the file name was never put into the message
    // template.
    EXPECT_FALSE(notices[0].contains(QStringLiteral("%s"))) << notices[0].toStdString();
    EXPECT_EQ(openWindows(), before);

    // At the limit it opens.
    EXPECT_TRUE(ShowMessageWindowFromFile(fresh.get(), path, big.size()));
    EXPECT_EQ(newWindows(before, 1).size(), 1);
    EXPECT_EQ(notices.size(), 1);

    // A file that is not there says so and opens nothing.
    EXPECT_FALSE(ShowMessageWindowFromFile(fresh.get(), m_dir.filePath(QStringLiteral("gone.eml"))));
    // The count covers the whole test: one notice for the file above the limit, one for the
    // missing file.
    EXPECT_EQ(notices.size(), 2);
}

TEST_F(MessageRegistryTest, ABrokenFileShowsWhatParses)
{
    // A multipart whose boundary never closes, a broken encoded word and binary junk.
    const QByteArray broken =
        "Subject: Half a message\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n"
        "From: =?utf-8?B?@@@\r\n\r\n--b1\r\nContent-Type: text/plain\r\n\r\nVisible part\r\n"
        "--b1\r\nContent-Type: application/octet-stream; name=\"a.bin\"\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n%%%%\x01\x02\xff\xfe";
    const QList<TMessageForm *> before = openWindows();
    // Damaged input still counts as opened. The encoded word in From has no closing "?=", yet the
    // Subject line before it must be read and become the title.
    EXPECT_TRUE(ShowMessageWindowFromFile(fresh.get(), writeFile(QStringLiteral("broken.eml"), broken)));
    const QList<TMessageForm *> opened = newWindows(before, 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0]->windowTitle(), QStringLiteral("Half a message"));

    // Nothing at all in the file: still a window, empty.
    EXPECT_TRUE(ShowMessageWindowFromFile(fresh.get(), writeFile(QStringLiteral("empty.eml"), QByteArray())));
    // The list was taken before the first file, so the 2 stands for the damaged message's window
    // and the empty one's together.
    EXPECT_EQ(newWindows(before, 2).size(), 2);
}

TEST_F(MessageRegistryTest, AnAttachedMessageFromAStreamShowsItsOwnParts)
{
    QByteArray mail =
        "From: ann@example.org\r\nTo: me@example.org\r\nSubject: Forwarded inside\r\n"
        "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"in\"\r\n\r\n"
        "--in\r\nContent-Type: text/plain\r\n\r\nInner text.\r\n"
        "--in\r\nContent-Type: text/plain; name=\"notes.txt\"\r\n"
        "Content-Disposition: attachment; filename=\"notes.txt\"\r\n\r\nSome notes.\r\n--in--\r\n";
    // QBuffer reads from the byte array it is pointed at and does not own it, so mail has to live
    // as long as the stream.
    QBuffer stream(&mail);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    // Whoever handed the stream over had read it already: the message starts at its beginning.
    stream.readAll();
    // The number of messages before the window opens, to be compared at the end: showing an
    // attached message must not add it to the database.
    const int stored = readInt(QStringLiteral("select count(*) from MessageView where idMessage<>:P0"), 0);
    const QList<TMessageForm *> before = openWindows();
    ShowMessageWindowFromStream(fresh.get(), stream);
    const QList<TMessageForm *> opened = newWindows(before, 1);
    ASSERT_EQ(opened.size(), 1);
    TMessageForm *window = opened[0];
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Forwarded inside"));
    EXPECT_TRUE(window->RegistryKey().isEmpty());
    ASSERT_EQ(window->Messages().Count(), 1);
    // The window shows the message held in its own list, the same object and not a second parse of
    // it.
    EXPECT_EQ(window->Message(), window->Messages().Get(0));
    EXPECT_FALSE(window->Message()->IsStored());
    // Its part is the window's attachment; nothing was stored in the database.
    ASSERT_EQ(window->Message()->Attachments().Count(), 1);
    EXPECT_EQ(window->Message()->Attachments().Get(0)->FileName(), QStringLiteral("notes.txt"));
    EXPECT_EQ(readInt(QStringLiteral("select count(*) from MessageView where idMessage<>:P0"), 0), stored);
}

TEST_F(MessageRegistryTest, StoredAttachmentsChangedElsewhereAreReadAgainByEveryWindow)
{
    const qint64 id = storedMessageWithFile();
    TMessageForm *window = openWindow(idA, id);
    ASSERT_NE(window, nullptr);
    // The starting point has to be one attachment, or the zero waited for below would be true from
    // the outset.
    ASSERT_EQ(window->AttachmFilesFrame1->GetAttachments().Count(), 1);
    {
        TMessageList list(fresh.get());
        list.Load(QString::number(id));
        ASSERT_EQ(list.Count(), 1);
        TAttachmentList &stored = list.Get(0)->Attachments();
        // The attachments are loaded before the deletion, because index 0 needs an entry to refer
        // to. The list is separate from the window's, so the window cannot notice the change by
        // itself.
        LoadAttachments(stored, false);
        ASSERT_EQ(stored.Count(), 1);
        DeleteAttachment(stored, 0, false);
    }
    // The notice names no message, so it is up to the open windows to read their attachments
    // again.
    NotifyMessageWindowsAttachmentsChanged();
    EXPECT_TRUE(
        qrvltest::waitUntil([&] { return window->AttachmFilesFrame1->GetAttachments().Count() == 0; }));
}

TEST_F(MessageRegistryTest, ClosingTheDatabaseClosesEveryWindow)
{
    // A QPointer turns null when its object is destroyed, so the checks below show that the
    // windows are really deleted and not merely hidden.
    QPointer<TMessageForm> one = openWindow(idA, msg1);
    QPointer<TMessageForm> two = openWindow(idA, msg2);
    ASSERT_TRUE(one && two);
    const QList<TMessageForm *> before = openWindows();
    ASSERT_TRUE(ShowMessageWindowFromFile(fresh.get(), writeFile(QStringLiteral("one.eml"), registryMail)));
    const QList<TMessageForm *> opened = newWindows(before, 1);
    ASSERT_EQ(opened.size(), 1);
    QPointer<TMessageForm> fromFile = opened[0];

    // The checks follow without a wait, so the windows must be gone when DoEvent returns: after
    // this event the database closes, and a window deleted later could still reach for it. The
    // window from a file has no key but has to go too.
    TDBEvents::DoEvent(dbeBeforeClose);
    EXPECT_FALSE(one);
    EXPECT_FALSE(two);
    EXPECT_FALSE(fromFile);
    EXPECT_EQ(FindMessageWindow(msg1), nullptr);

    // The registry comes back with the next window.
    TMessageForm *again = openWindow(idA, msg1);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(FindMessageWindow(msg1), again);
    // The direct call must leave the same state as the database event: no window is found for the
    // message.
    CloseMessageWindows();
    EXPECT_EQ(FindMessageWindow(msg1), nullptr);
}

TEST_F(MessageRegistryTest, ANoticeFromAWorkerThreadReloadsTheWindow)
{
    // Before any window, and for a message without one, a notice does nothing.
    CloseMessageWindows();
    NotifyMessageWindowChanged(msg1);
    TMessageForm *window = openWindow(idA, msg1);
    ASSERT_NE(window, nullptr);
    int loads = 0;
    // Connected after the window has been opened, so that the counter is about the reload the
    // notice brings.
    QObject::connect(window, &TMessageForm::messageLoaded, [&loads] { ++loads; });
    storeSubject(msg1, QStringLiteral("first, fetched"));

    // The first notice is for a message without a window and must not stop or mislead the second
    // one.
    std::thread worker([this] {
        NotifyMessageWindowChanged(msg3);
        NotifyMessageWindowChanged(msg1);
    });
    // This thread handles no events while it waits in join(). A notice that waited for the
    // window's thread to answer would hang here for good, so it may only leave word; the reload
    // happens in the wait below.
    worker.join();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return loads > 0; }));
    // The title and the message must both be the new ones, so the reload read the stored text
    // again instead of redrawing what it had.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("first, fetched"));
    EXPECT_EQ(window->Message()->Subject(), QStringLiteral("first, fetched"));
    EXPECT_EQ(FindMessageWindow(msg3), nullptr);
    EXPECT_EQ(openWindows().size(), 1);
}

TEST_F(MessageRegistryTest, AMessageGoneFromTheDatabaseClosesItsWindowOnReload)
{
    QPointer<TMessageForm> window = openWindow(idA, msg2);
    ASSERT_TRUE(window);
    {
        TMessageList list(fresh.get());
        list.Load(QString::number(msg2));
        ASSERT_EQ(list.Count(), 1);
        list.DeleteMessage(msg2);
    }
    NotifyMessageWindowChanged(msg2);
    // The window deletes itself during the reload, which is why it is held in a QPointer: the
    // condition becomes true when the object is gone.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !window; }));
    EXPECT_EQ(FindMessageWindow(msg2), nullptr);
}

} // namespace
} // namespace messagewindowtest
