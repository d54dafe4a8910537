/*
 * Checks how a mail is handed over: recipients are parsed from free text, then the message goes
 * either to the registered composer services or, when there is no account, to the desktop's mail
 * client. Fake handlers record what arrives in place of a real mail program. On the desktop route,
 * attachments held in memory become files first and an HTML body becomes plain text. The handler,
 * the services and TempFolder are global, so the tests put them back after use.
 */
#include "app/widgets/mail_handoff.h"

#include "app/core/program_folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TEST(MailHandoff, RecipientAddresses)
{
    // Commas and semicolons separate recipients, but not inside quotes or parentheses: "Smith,
    // Carl" stays one name and (Dave, at work) is dropped as a comment. An address in angle
    // brackets wins over one inside the quoted name, and pieces without an address yield nothing.
    struct Case
    {
        QString text;
        QStringList addresses;
    } cases[] = {
        {"ann@example.org", {"ann@example.org"}},
        {"Ann <ann@example.org>, bob@example.org; \"Smith, Carl\" <carl@example.org>",
         {"ann@example.org", "bob@example.org", "carl@example.org"}},
        {"dave@example.org (Dave, at work)", {"dave@example.org"}},
        {"\"x@y <z>\" <real@example.org>", {"real@example.org"}},
        {"not an address, , ;", {}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseRecipientAddresses(c.text), c.addresses) << c.text.toStdString();
}

TEST(MailHandoff, DesktopArgumentsNeverTurnAddressesIntoOptions)
{
    // The second recipient contains an @ but begins with dashes, and it is absent from the
    // expected arguments, where a mail program could take it for an option. The subject "-subject"
    // may stay, since it follows --subject as its value.
    const TDesktopMailMessage m{
        "-subject", "body", {"ann@example.org", "--attach=/etc/passwd@x"}, {"/tmp/a b.pdf"}};
    EXPECT_EQ(DesktopMailArguments(m), QStringList({"--utf8", "--subject", "-subject", "--body", "body",
                                                    "--attach", "/tmp/a b.pdf", "ann@example.org"}));
    // Empty fields add no option, so an empty message leaves just the fixed first argument.
    EXPECT_EQ(DesktopMailArguments({}), QStringList{"--utf8"});
}

TEST(MailHandoff, WithoutAccountAttachmentsReachTheDesktopClient)
{
    QTemporaryDir dir;
    const QString savedTemp = TempFolder;
    TempFolder = dir.path() + "/Temp/";
    const QString onDisk = dir.path() + "/on disk.txt";
    QFile f(onDisk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("disk");
    f.close();

    QList<TDesktopMailMessage> sent;
    SetDesktopMailHandler([&](const TDesktopMailMessage &m) {
        sent << m;
        return true;
    });
    // Each entry pairs a name with its data. With data, a copy is written under that name; with
    // empty data, the name is the path of an existing file. The missing file is dropped, so four
    // entries give three files.
    const TMailAttachmentFiles attachments = {
        {"notes.txt", "from the database"},
        {onDisk, {}},
        {dir.path() + "/missing.txt", {}},
        {"..", "odd name"},
    };
    SendMailThroughMAPI(nullptr, "Subject", "Body", &attachments, "Ann <ann@example.org>", true);
    // The handler refers to the local list, so it is removed before a failing ASSERT below can
    // leave the test.
    SetDesktopMailHandler(nullptr);
    TempFolder = savedTemp;

    ASSERT_EQ(sent.size(), 1);
    const TDesktopMailMessage &m = sent[0];
    EXPECT_EQ(m.Subject, "Subject");
    EXPECT_EQ(m.Recipients, QStringList{"ann@example.org"});
    ASSERT_EQ(m.Files.size(), 3);
    EXPECT_EQ(QFileInfo(m.Files[0]).fileName(), "notes.txt");
    EXPECT_TRUE(m.Files[0].startsWith(dir.path() + "/Temp/mail-"));
    QFile copy(m.Files[0]);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "from the database");
    // A file that is already on disk is passed by its own path, without a copy.
    EXPECT_EQ(m.Files[1], onDisk);
    // A stored name never leads out of the copy folder.
    EXPECT_EQ(QFileInfo(m.Files[2]).dir(), QFileInfo(m.Files[0]).dir());
}

TEST(MailHandoff, WithAccountTheComposerTakesOver)
{
    struct Call
    {
        qint64 account, item;
        QString subject, recipients;
        // -1 records that no attachment list came along, which keeps that case apart from an empty
        // list with size 0.
        int attachments;
        bool sendAtOnce;
        bool html = false;
    };
    QList<Call> calls;
    bool desktopCalled = false;
    SetDesktopMailHandler([&](const TDesktopMailMessage &) { return desktopCalled = true; });
    // The account service reads this variable by reference, so assigning it later switches the
    // route: 3 leads to the composer, 0 to the desktop client.
    qint64 account = 0;
    SetMailHandoffServices({
        [&](TDB *) { return account; },
        [&](qint64 a, const QString &s, const QString &, qint64 item, const QString &r) {
            calls << Call{a, item, s, r, -1, false};
        },
        [&](qint64 a, const QString &s, const QString &, const TMailAttachmentFiles *att, const QString &r,
            bool now, bool html) { calls << Call{a, 0, s, r, att ? int(att->size()) : -1, now, html}; },
        [&](TDB *, qint64 item) {
            return TMailAttachmentFiles{{QString("item%1.txt").arg(item), "x"}};
        },
    });

    account = 3;
    ComposeMail(nullptr, "Hello", "", 77, "bob@example.org");
    const TMailAttachmentFiles one{{"a.txt", "a"}};
    SendMailThroughMAPI(nullptr, "Invite", "", &one, "carl@example.org", true);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].account, 3);
    EXPECT_EQ(calls[0].item, 77);
    EXPECT_EQ(calls[1].attachments, 1);
    EXPECT_TRUE(calls[1].sendAtOnce);
    EXPECT_FALSE(calls[1].html);
    SendMailThroughMAPI(nullptr, "Notes", "<p>Hi</p>", nullptr, QString(), false, true);
    ASSERT_EQ(calls.size(), 3);
    EXPECT_TRUE(calls[2].html) << "the composer learns that the body is HTML";
    // Back to two recorded calls, so the later size check shows that the desktop route adds none.
    calls.removeLast();
    EXPECT_FALSE(desktopCalled);

    // No account: the item's attachments are loaded here and go to the desktop client.
    account = 0;
    // Its address merely serves as a database pointer other than null; the fake services never
    // look through it.
    char token;
    QList<TDesktopMailMessage> sent;
    SetDesktopMailHandler([&](const TDesktopMailMessage &m) {
        sent << m;
        return true;
    });
    ComposeMail(reinterpret_cast<TDB *>(&token), "Hello", "", 77, "bob@example.org");
    ASSERT_EQ(sent.size(), 1);
    ASSERT_EQ(sent[0].Files.size(), 1);
    // The name comes from the fake loader, which builds it from the item id 77, so the attachment
    // was fetched by id.
    EXPECT_EQ(QFileInfo(sent[0].Files[0]).fileName(), "item77.txt");
    EXPECT_EQ(calls.size(), 2);
    // The desktop's client gets an HTML body as its text.
    SendMailThroughMAPI(reinterpret_cast<TDB *>(&token), "Notes", "<p>Fish &amp; <b>chips</b></p>", nullptr,
                        QString(), false, true);
    ASSERT_EQ(sent.size(), 2);
    // The tags are removed and &amp; is decoded, so the client receives readable text.
    EXPECT_EQ(sent[1].Body, "Fish & chips");
    // The services hold references to locals of this test and must not outlive it.
    SetMailHandoffServices({});
    SetDesktopMailHandler(nullptr);
}
