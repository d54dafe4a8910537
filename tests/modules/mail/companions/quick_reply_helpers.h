#pragma once

// What the quick reply's tests of both windows set up alike: identities stored for an account, a
// plain message addressed to one of them, the files the panel's strip holds, and a fixture that
// records what the composer is handed (or lets the real composer take it).

#include "tests/common/wait_until.h"

#include "db/db_connection.h"
#include "items/core/attachments.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_identities.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/mail/quick_reply_panel.h"
#include "app/widgets/control_routines.h"
#include "modules/mail/core/quick_reply_logic.h"
#include "modules/message/core/editor_params.h"
#include "modules/message/message_edit_form.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLayout>
#include <QPointer>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace quickreplytest {

// A stored identity of the account; Default makes it the account's own.
inline qint32 storedIdentity(TMailAccount &Account, const QString &Name, const QString &Email, bool Default)
{
    TMailIdentity *identity = Account.Identities().AddNew();
    identity->SetUserName(Name);
    identity->SetEmail(Email);
    identity->Store(false);
    if (Default) {
        Account.SetidIdentity(identity->idIdentity());
        Account.Store(false);
    }
    return identity->idIdentity();
}

// A read message of the folder from carol@example.net to To; its Message-ID is
// "<Subject@example.net>" and its body the plain "The body of Subject.", or the page Html.
inline qint64 quickMessage(TDB *DB, TMailAccount &Account, qint64 Folder, const QString &Subject,
                           const QString &To, const QString &Html = QString())
{
    TMessageList list(DB);
    TMessage *message = list.AddNew();
    const QByteArray body =
        Html.isEmpty()
            ? "\r\nThe body of " + Subject.toUtf8() + ".\r\n"
            : "MIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n" + Html.toUtf8();
    message->SetSourceText("From: Carol <carol@example.net>\r\nTo: " + To.toUtf8() +
                           "\r\nSubject: " + Subject.toUtf8() + "\r\nMessage-ID: <" + Subject.toUtf8() +
                           "@example.net>\r\n" + body);
    message->SetidAccount(Account.idAccount());
    message->SetidFolder(qint32(Folder));
    message->SetUnread(false);
    message->SetStatus(msNew);
    list.Store(false);
    return message->idItem();
}

// The paths of the files in the panel's strip, in order.
inline QStringList stripFileNames(TQuickReplyPanel *Panel)
{
    QStringList names;
    TAttachmentList &list = Panel->QRAttachmFrame->GetAttachments();
    for (int i = 0; i < list.Count(); ++i)
        names << list.Get(i)->FileName();
    return names;
}

// Types Text into the panel's editor, as the user does.
inline void typeInto(TQuickReplyPanel *Panel, const QString &Text)
{
    Panel->QREditEd->RichViewEdit->setFocus();
    QTest::keyClicks(Panel->QREditEd->RichViewEdit, Text);
}

// Chooses the sender box's entry of the identity.
inline void selectSender(TQuickReplyPanel *Panel, qint32 Identity)
{
    QComboBox *box = Panel->QRSenderCB;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toInt() == Identity)
            box->setCurrentIndex(i);
}

// A composer window on the screen; null when none is.
inline TMessageEditForm *visibleComposer()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *composer = dynamic_cast<TMessageEditForm *>(top); composer && composer->isVisible())
            return composer;
    return nullptr;
}

// Resizes the window and waits until the new size reached its native window and its layout: a
// splitter dragged before would be laid out again after the drag. Size must fit the screen, which
// would otherwise cut the window back later.
inline bool resizedAndLaidOut(QWidget *Window, const QSize &Size)
{
    Window->resize(Size);
    return qrvltest::waitUntil([&] {
        if (Window->size() != Size || !Window->windowHandle() || Window->windowHandle()->size() != Size)
            return false;
        if (Window->layout())
            Window->layout()->activate();
        return true;
    });
}

// Drags the splitter's handle so that the panel would become Height high, then a little lower
// than the least useful height: the first height is taken, the second closes the panel, and
// Remembered (the height setting) follows each.
inline void expectSplitterDrags(QSplitter *Splitter, int Least, const int &Remembered)
{
    QSplitterHandle *handle = Splitter->handle(1);
    const auto dragTo = [&](int Height) {
        // The handle reads the drag in screen coordinates: a window the screen still moves (it was
        // just placed or resized) would shift the drag by that distance. Its place must hold over
        // a pass of the event loop first.
        QPoint placed(-1, -1);
        EXPECT_TRUE(qrvltest::waitUntil([&] {
            const QPoint now = handle->mapToGlobal(QPoint(0, 0));
            return std::exchange(placed, now) == now;
        }));
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        const int delta = Splitter->sizes().value(1) - Height;
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // One move: the handle follows it, and a second one would count from where it went.
        QTest::mouseMove(handle, grip + QPoint(0, delta));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, delta));
    };
    dragTo(Least + 30);
    EXPECT_EQ(Splitter->sizes().value(1), Least + 30);
    EXPECT_EQ(Remembered, Least + 30);
    dragTo(Least - 10);
    EXPECT_EQ(Splitter->sizes().value(1), 0);
    EXPECT_EQ(Remembered, 0);
}

// What the composer was handed.
struct TComposerCall
{
    int Account = 0;
    qint64 Id = 0;
    int Mode = 0;
    ComposerParams::TQuickReply Params;
};

// Base, a fixture with the fresh database and accounts A and B, with identities Ann (A's own),
// Bob (B's own) and Bob Work (me@example.org, of B); the composer records its calls, and a
// composer's message box fails the test. Kept drafts start and end empty.
template <class Base> class QuickReplyTestOn : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        MailQuickReply::QuickReplyDrafts().Clear();
        Settings::Mail.CheckForMissingAttachments = false;
        m_editor = MailServices::ShowMessageEditor;
        MailServices::ShowMessageEditor = [this](int Account, QObject *, qint64 Id, int Mode,
                                                 const QString &Params) {
            calls.push_back({Account, Id, Mode, ComposerParams::ParseQuickReply(Params)});
        };
        ComposerMessageBox() = [](QWidget *, const QString &Text, const QString &, unsigned) {
            ADD_FAILURE() << "unexpected message box: " << Text.toStdString();
            return int(IDCANCEL);
        };
        ASSERT_TRUE(m_files.isValid());
        TMailAccount &a = *this->accounts->FindAccount(this->idA);
        TMailAccount &b = *this->accounts->FindAccount(this->idB);
        ann = storedIdentity(a, QStringLiteral("Ann"), QStringLiteral("ann@example.org"), true);
        bob = storedIdentity(b, QStringLiteral("Bob"), QStringLiteral("bob@example.org"), true);
        bobWork = storedIdentity(b, QStringLiteral("Bob Work"), QStringLiteral("me@example.org"), false);
    }
    void TearDown() override
    {
        // A composer a test left open goes before the database; deleting one may take others.
        QList<QPointer<QWidget>> composers;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (dynamic_cast<TMessageEditForm *>(top))
                composers.append(top);
        for (const QPointer<QWidget> &composer : composers)
            delete composer.data();
        ComposerMessageBox() = nullptr;
        MailServices::ShowMessageEditor = m_editor;
        MailQuickReply::QuickReplyDrafts().Clear();
        Base::TearDown();
    }

    // The real composer takes what is handed over, without saving drafts on a timer.
    void realComposer()
    {
        Settings::Mail.AutoSaveAfter = 0;
        MailServices::ShowMessageEditor = [this](int Account, QObject *Owner, qint64 Message, int Mode,
                                                 const QString &Params) {
            ShowMessageEditor(this->fresh.get(), qobject_cast<QWidget *>(Owner), Account, 0, Message,
                              MessageEditMode(Mode), Params, true);
        };
    }
    qint64 quickMessage(TMailAccount &Account, qint64 Folder, const QString &Subject, const QString &To,
                        const QString &Html = QString())
    {
        return quickreplytest::quickMessage(this->fresh.get(), Account, Folder, Subject, To, Html);
    }
    // The sent message's To, From, Subject and In-Reply-To and its plain text, a line each, as
    // Python's own mail library reads them; empty when it could not.
    QString sentSummary(const QByteArray &Message)
    {
        const auto parsed = this->runPython(
            QStringLiteral("import sys, email\n"
                           "m = email.message_from_bytes(sys.stdin.buffer.read())\n"
                           "print(m['To']); print(m['From']); print(m['Subject']); print(m['In-Reply-To'])\n"
                           "for part in m.walk():\n"
                           "    if part.get_content_type() == 'text/plain':\n"
                           "        print(part.get_payload(decode=True).decode(part.get_content_charset() or "
                           "'utf-8'))\n"),
            Message);
        EXPECT_EQ(parsed.Code, 0) << parsed.Err.toStdString();
        return parsed.Code == 0 ? QString::fromUtf8(parsed.Out) : QString();
    }
    // A file of the test's own folder.
    QString file(const QString &Name)
    {
        const QString path = m_files.filePath(Name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("the contents of " + Name.toUtf8() + "\n");
        return path;
    }

    std::vector<TComposerCall> calls;
    qint32 ann = 0, bob = 0, bobWork = 0;
    QTemporaryDir m_files;

private:
    std::function<void(int, QObject *, qint64, int, const QString &)> m_editor;
};

} // namespace quickreplytest
