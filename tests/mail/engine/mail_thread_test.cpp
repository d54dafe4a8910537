// The receive run's small parts without a peer: progress, captions, the proxy choice, status and
// state texts, readable error texts.

#include "mail/engine/mail_thread.h"

#include "app/core/ansi.h"
#include "app/core/progress_status.h"
#include "platform/line_connection.h"
#include "tests/items/english_texts.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

namespace {

// A run that is never started, for the state the activity window reads.
class TStateThread : public TMailThread
{
public:
    using TMailThread::TMailThread;
    // Writes the four counters straight into the fields, so a test can put Progress() before any
    // mix of bytes and messages without a transfer behind it.
    void setTotals(int bytesDone, int bytesTotal, int itemsDone, int itemsTotal)
    {
        FBytesDone = bytesDone;
        FBytesTotal = bytesTotal;
        FItemsDone = itemsDone;
        FItemsTotal = itemsTotal;
    }
    // The flags are set directly, while the error goes through setError(), so ErrorText() and
    // HasError() read what a real failure would have left behind.
    void setState(bool cancelled, bool finished, const QString &error)
    {
        FCancelled = cancelled;
        FFinished = finished;
        setError(error);
    }
    // Gives the thread the name that SetStatus() puts before a status bar line, as in "Home:
    // Connecting".
    void setName(const QString &name) { FAccountName = name; }
};

class MailThreadTest : public FreshDatabaseTest
{
protected:
    // Lives as long as the test, since captions and states are compared with English literals.
    EnglishTexts english;
};

// Each known total gives a fraction capped at 1, and the result is their average. 200 of 100 bytes
// with 1 of 4 messages gives (1 + 0.25) / 2 = 0.625. A total of zero leaves its part out, and with
// both totals zero the result is -1 rather than 0.
TEST_F(MailThreadTest, ProgressCombinesBytesAndMessages)
{
    struct Case
    {
        int bytesDone, bytesTotal, itemsDone, itemsTotal;
        float expected;
    } const cases[] = {
        {0, 0, 0, 0, -1.0f},    {0, 0, 1, 4, 0.25f},   {50, 100, 0, 0, 0.5f},
        {300, 100, 0, 0, 1.0f}, {50, 100, 1, 2, 0.5f}, {200, 100, 1, 4, 0.625f},
    };
    TStateThread thread(*fresh, 100, mtkReceive);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.bytesDone << "/" << c.bytesTotal << " " << c.itemsDone << "/" << c.itemsTotal);
        thread.setTotals(c.bytesDone, c.bytesTotal, c.itemsDone, c.itemsTotal);
        EXPECT_FLOAT_EQ(thread.Progress(), c.expected);
    }
}

// Kilobytes round up, so 100 bytes show as 1 KB and 1536 bytes as 2 KB. With no message received
// the size is left out even when 5000 bytes have come in, and there is no larger unit than KB.
TEST_F(MailThreadTest, ReceiveCaptionRoundsToKilobytes)
{
    EXPECT_EQ(ReceiveCaption(0, 0), QStringLiteral("Receiving mail: 0"));
    EXPECT_EQ(ReceiveCaption(0, 5000), QStringLiteral("Receiving mail: 0"));
    EXPECT_EQ(ReceiveCaption(2, 100), QStringLiteral("Receiving mail: 2 (1 KB)"));
    EXPECT_EQ(ReceiveCaption(3, 1536), QStringLiteral("Receiving mail: 3 (2 KB)"));
    EXPECT_EQ(ReceiveCaption(1, 10 * 1024 * 1024), QStringLiteral("Receiving mail: 1 (10240 KB)"));
}

// Type 3 gives SOCKS 5 and type 2 SOCKS 4; the other types here, and a SOCKS type without a host,
// give no proxy. A missing name or password still leaves the proxy in use.
TEST_F(MailThreadTest, ProxyOnlyForSocksTypesWithAHost)
{
    struct Case
    {
        int type;
        const char *host, *user, *password;
        TSocksVersion version;
        bool credentials;
    } const cases[] = {
        {3, "proxy", "u", "p", TSocksVersion::Socks5, true},
        {2, "proxy", "u", "p", TSocksVersion::Socks4, true},
        {3, "proxy", "u", "", TSocksVersion::Socks5, false},
        {3, "proxy", "", "p", TSocksVersion::Socks5, false},
        {3, "", "u", "p", TSocksVersion::None, false},
        {1, "proxy", "u", "p", TSocksVersion::None, false},
        {-1, "proxy", "", "", TSocksVersion::None, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const TSocksProxy proxy = MailProxy(c.type, QString::fromLatin1(c.host), 1080,
                                            QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        EXPECT_EQ(proxy.Version, c.version);
        EXPECT_EQ(!proxy.Username.isEmpty() && !proxy.Password.isEmpty(), c.credentials);
        // Host and port are compared only where a proxy results; for None the test asks nothing of
        // them.
        if (c.version != TSocksVersion::None) {
            EXPECT_EQ(proxy.Host, QStringLiteral("proxy"));
            EXPECT_EQ(proxy.Port, 1080);
        }
    }
}

TEST_F(MailThreadTest, StateTextFollowsErrorCancelAndEnd)
{
    struct Case
    {
        bool cancelled, finished;
        const char *error;
        QString expected;
    } const cases[] = {
        {false, false, "", QStringLiteral("Checking for new messages")},
        {true, false, "", QStringLiteral("Cancelling...")},
        {true, true, "", QStringLiteral("Cancelled")},
        {false, true, "", QStringLiteral("Completed")},
        {false, true, "refused", QStringLiteral("refused")},
    };
    TStateThread thread(*fresh, 100, mtkReceive);
    // Set once before the loop: the cases change only the flags and the error, so the same status
    // stands behind each of them.
    thread.SetStatus(LangText(6033));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        thread.setState(c.cancelled, c.finished, QString::fromLatin1(c.error));
        EXPECT_EQ(thread.ErrorText(), c.expected);
        // An empty C string starts with its terminating zero, so only "refused" counts as an
        // error; a cancelled run does not.
        EXPECT_EQ(thread.HasError(), *c.error != 0);
    }
}

TEST_F(MailThreadTest, StatusBarLines)
{
    QStringList lines;
    // The hook captures the local list by reference, so it has to be taken out again before the
    // test returns.
    StatusbarTextHook = [&](quintptr, const QString &text, bool mail) {
        EXPECT_TRUE(mail);
        lines.append(text.isEmpty() ? QStringLiteral("<removed>") : text);
    };
    TStateThread thread(*fresh, 100, mtkReceive);
    thread.setName(QStringLiteral("Home"));
    thread.SetStatus(LangText(8667));
    thread.SetStatus(LangText(8667)); // the same text again: nothing
    thread.SetStatus(LangText(8670)); // shown as 8667
    thread.SetStatus(LangText(8669)); // shown as 8670
    thread.SetStatus(LangText(6053)); // removes, and is not kept as the status
    thread.SetStatus(LangText(8668)); // removes
    StatusbarTextHook = nullptr;
    // Six calls give five lines, because only the exact repeat is dropped. The third call shows
    // "Connecting" a second time, since its own text differs from the status before it.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Home: Connecting"), QStringLiteral("Home: Connecting"),
                                  QStringLiteral("Home: Opening the connection"), QStringLiteral("<removed>"),
                                  QStringLiteral("<removed>")}));
    EXPECT_EQ(thread.Status(), LangText(8668));
}

TEST_F(MailThreadTest, ErrorTextsReadAsUTF8WhenTheyWere)
{
    // "Grüße" as UTF-8 bytes read one character per byte of the 8-bit code page.
    const QString mojibake = FromAnsi(QStringLiteral("Grüße").toUtf8());
    // The characters are turned back into bytes, and if those are valid UTF-8 they are decoded. In
    // a Latin code page a proper "ü" is the single byte 0xFC, which cannot begin a UTF-8 sequence,
    // so correct text is left alone.
    EXPECT_EQ(ReadableErrorText(mojibake), QStringLiteral("Grüße"));
    EXPECT_EQ(ReadableErrorText(QStringLiteral("plain text")), QStringLiteral("plain text"));
    // Proper text stays: not valid UTF-8 as bytes, or not of the 8-bit code page at all.
    EXPECT_EQ(ReadableErrorText(QStringLiteral("Grüße")), QStringLiteral("Grüße"));
    EXPECT_EQ(ReadableErrorText(QStringLiteral("日本")), QStringLiteral("日本"));
}

} // namespace
