// The printed form of a message as HTML: its header lines in order and escaped, the body as the
// preview prepares it, and whose remote pictures a print may load.

#include "tests/modules/mail/mail_view_fixture.h"

#include "app/start/settings.h"
#include "mail/model/mail_services.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/message_images.h"
#include "modules/mail/core/message_print.h"

namespace {

// Fixture for printed messages: a message list on a fresh database, with the shared mail settings,
// offline flag and address index reset after the test.
class MessagePrintFormTest : public mailviewtest::MailViewDatabaseTest
{
protected:
    void SetUp() override
    {
        MailViewDatabaseTest::SetUp();
        m_saved = Settings::Mail;
        InvalidateContactAddressIndex();
        messages = std::make_unique<TMessageList>(fresh.get());
    }
    void TearDown() override
    {
        // The list was made on the fixture's database, so it has to go before the base class takes
        // that down; left to the destructor, it would go after.
        messages.reset();
        Settings::Mail = m_saved;
        MailServices::OfflineMode = false;
        InvalidateContactAddressIndex();
        MailViewDatabaseTest::TearDown();
    }
    // Headers has to end with a line break, because the MIME-Version line is joined straight on.
    // Body goes on in the same header block, so it starts with its Content-Type line and brings
    // the blank line itself. The list keeps the message; the caller gets a reference.
    TMessage &message(const QByteArray &Headers, const QByteArray &Body)
    {
        TMessage *m = messages->AddNew();
        m->SetSourceText(Headers + "MIME-Version: 1.0\r\n" + Body);
        return *m;
    }

    std::unique_ptr<TMessageList> messages;

private:
    Settings::TMailSection m_saved;
};

// Carries its own title, a remote picture and a script, so one body shows that the title is
// replaced, the picture address rewritten or kept, and the script dropped.
const QByteArray PrintHtmlBody = "Content-Type: text/html; charset=utf-8\r\n\r\n"
                                 "<html><head><title>own</title></head><body><p>Hello</p>"
                                 "<img src=\"http://pictures.example.net/a.png\">"
                                 "<script>document.title='ran'</script></body></html>\r\n";

} // namespace

TEST_F(MessagePrintFormTest, HeaderLinesInOrderAndEscaped)
{
    TMessage &m = message("From: \"Eve & Co\" <eve@example.org>\r\nTo: a@example.org, b@example.org\r\n"
                          "Cc: c@example.org\r\nBcc: d@example.org\r\nSubject: <i>Sale</i> & more\r\n"
                          "Date: Tue, 15 Dec 2026 10:30:00 +0000\r\n",
                          PrintHtmlBody);
    const QString html = BuildMessagePrintDocument(m, true);
    // The print has its own order: the source names Subject before Date, the print after it, and
    // the body follows the last header line.
    const QStringList order{QStringLiteral("From: "),      QStringLiteral("To: "),
                            QStringLiteral("Cc: "),        QStringLiteral("Bcc: "),
                            QStringLiteral("Date: "),      QStringLiteral("Subject: "),
                            QStringLiteral("<p>Hello</p>")};
    qsizetype last = -1;
    for (const QString &part : order) {
        // Searching from one past the last hit makes a part that stands only earlier come back as
        // -1, which fails the check. The first search starts at 0.
        const qsizetype at = html.indexOf(part, last + 1);
        EXPECT_GT(at, last) << part.toStdString() << " out of order in " << html.toStdString();
        last = std::max(last, at);
    }
    EXPECT_TRUE(html.contains(QLatin1String("Subject: &lt;i&gt;Sale&lt;/i&gt; &amp; more<br><br>")));
    EXPECT_TRUE(html.contains(QLatin1String("<title>&lt;i&gt;Sale&lt;/i&gt; &amp; more</title>")));
    EXPECT_TRUE(html.contains(QLatin1String("Eve &amp; Co &lt;"))) << html.toStdString();
    EXPECT_EQ(html.count(QLatin1String("<title>")), 1) << "the printed title replaces the message's own";
    EXPECT_TRUE(html.contains(QLatin1String("a@example.org")) &&
                html.contains(QLatin1String("b@example.org")));
    EXPECT_FALSE(html.contains(QLatin1String("Attachments:")));
}

TEST_F(MessagePrintFormTest, BodyAsThePreviewShowsItTable)
{
    const QByteArray headers = "From: a@example.org\r\nTo: b@example.org\r\nSubject: s\r\n";
    // Blocking puts about:disabled_ before the picture address, while the script is dropped either
    // way; "ran" stands only inside the script, so its text must vanish with the tag. Plain text
    // is escaped and its inner line break becomes a break tag, and it gets a title from the
    // subject just as the HTML body does.
    const struct
    {
        const char *Name;
        QByteArray Body;
        bool Block;
        QStringList Present;
        QStringList Absent;
    } cases[] = {
        {"blocked pictures",
         PrintHtmlBody,
         true,
         {"about:disabled_http://pictures.example.net/a.png", "<p>Hello</p>"},
         {"<script", "ran"}},
        {"allowed pictures",
         PrintHtmlBody,
         false,
         {"src=\"http://pictures.example.net/a.png\""},
         {"about:disabled_", "<script"}},
        {"plain text",
         "Content-Type: text/plain; charset=utf-8\r\n\r\nOne <two>\r\nThree\r\n",
         true,
         {"One &lt;two&gt;<br>Three", "<title>s</title>"},
         {"<two>"}},
    };
    for (const auto &c : cases) {
        const QString html = BuildMessagePrintDocument(message(headers, c.Body), c.Block);
        for (const QString &part : c.Present)
            EXPECT_TRUE(html.contains(part))
                << c.Name << ": " << part.toStdString() << " in " << html.toStdString();
        for (const QString &part : c.Absent)
            EXPECT_FALSE(html.contains(part)) << c.Name << ": " << part.toStdString();
    }
}

TEST_F(MessagePrintFormTest, AMessageWithoutItsBodyIsNotPrinted)
{
    TMailAccount &account = storedAccount(QStringLiteral("A"));
    const qint64 id = storedMessage(account, account.GetSpecialFolders(mftInbox),
                                    QStringLiteral("headers only"), false, false);
    TMessageList list(fresh.get());
    list.Load(QString::number(id));
    ASSERT_EQ(list.Count(), 1);
    ASSERT_FALSE(list.Get(0)->FullLoaded());
    // An empty text is the answer for a message without its body. A null and an empty QString
    // compare equal, so this check accepts either.
    EXPECT_EQ(BuildMessagePrintDocument(*list.Get(0), true), QString());
}

TEST_F(MessagePrintFormTest, WhosePicturesAPrintMayLoadTable)
{
    TMailAccount &account = storedAccount(QStringLiteral("A"));
    // Zero means the account has no templates folder yet; the templates row below needs one to put
    // its message in, so it is made and its id stored with the account.
    if (account.GetSpecialFolders(mftTemplates) == 0) {
        account.SetSpecialFolders(mftTemplates,
                                  qint32(storedFolder(account, QStringLiteral("Templates")).idItem()));
        account.Store(false);
    }
    // Offline wins over the rest: the last row is a draft, allowed and with downloading on, and is
    // still blocked. Online, a message in drafts or templates passes even with downloading off,
    // while an inbox message then needs its own permission.
    const struct
    {
        const char *Name;
        int FolderType;
        bool Offline;
        bool DontDownload;
        bool Allowed;
        bool Blocked;
    } cases[] = {
        {"inbox, pictures not downloaded", mftInbox, false, true, false, true},
        {"inbox, this message allowed", mftInbox, false, true, true, false},
        {"inbox, pictures downloaded", mftInbox, false, false, false, false},
        {"drafts are the user's own", mftDrafts, false, true, false, false},
        {"templates are the user's own", mftTemplates, false, true, false, false},
        {"drafts while offline", mftDrafts, true, false, true, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        MailServices::OfflineMode = c.Offline;
        Settings::Mail.DontDownloadImages = c.DontDownload;
        Settings::Mail.ImagesCollected = false;
        const QString subject = QStringLiteral("case%1").arg(++n);
        const qint64 id = storedMessage(account, account.GetSpecialFolders(c.FolderType), subject, false);
        TMessageList list(fresh.get());
        list.Load(QString::number(id));
        ASSERT_EQ(list.Count(), 1) << c.Name;
        TMessage &m = *list.Get(0);
        if (c.Allowed)
            AllowImagesForMessage(m.MessageID());
        EXPECT_EQ(PrintBlocksImages(fresh.get(), m), c.Blocked) << c.Name;
    }
}
