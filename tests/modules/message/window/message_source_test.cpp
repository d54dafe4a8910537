// The message source window: what it shows, and its place kept per screen size.

#include "modules/message/message_form.h"

#include "tests/common/screenshot.h"
#include "tests/modules/message/window/message_window_fixture.h"
#include "tests/modules/message/window/source_window_probe.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"

#include "app/core/language.h"
#include "app/start/settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Opens the window over Owner and runs Body on it (see withSourceWindow).
bool srcTestWithWindow(QWidget *Owner, const QString &Text, const std::function<void(QDialog &)> &Body)
{
    return messagewindowtest::withSourceWindow([&] { ViewMessageSource(Owner, Text); }, Body);
}

// The settings are global and outlast a single test. An empty rectangle and a cleared flag make
// the source window open at its default place, whatever an earlier test left behind.
struct MessageSourceTest : ::testing::Test
{
    EnglishTexts english;
    void SetUp() override
    {
        Settings::MainForm.MsgSrc = QRect();
        Settings::MainForm.MsgSrcMaximized = false;
    }
};

} // namespace

TEST(MessageSourceWindow, ShowsTheWholeSourceAndClosesOnEscape)
{
    const QString source = QStringLiteral("From: a@example.org\r\nSubject: Hello\r\n\r\nBody line");
    QString shown;
    const bool closed = srcTestWithWindow(nullptr, source, [&](QDialog &window) {
        shown = messagewindowtest::sourceWindowText(window);
        // Closed from code here; the Escape key is tried in the test that follows.
        window.close();
    });
    EXPECT_TRUE(closed);
    // The text box ends its lines with "\n" alone, so the expected text is converted. The copy is
    // needed because replace() changes the string it is called on.
    EXPECT_EQ(shown, QString(source).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TEST_F(MessageSourceTest, ReadOnlyMonospaceCaptionedAndEscapeCloses)
{
    bool escaped = false;
    ASSERT_TRUE(srcTestWithWindow(nullptr, QStringLiteral("Subject: Hi\r\n\r\nText"), [&](QDialog &window) {
        auto *memo = window.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        EXPECT_TRUE(memo->isReadOnly());
        // QFontInfo describes the font that was really found on this system, while QFont would
        // only repeat what was asked for.
        EXPECT_TRUE(QFontInfo(memo->font()).fixedPitch());
        EXPECT_EQ(window.windowTitle(), LangText(6063));
        memo->setFocus();
        // The key goes to the text box, which has the focus in daily use, so the box must let
        // Escape through to the window.
        QTest::keyClick(memo, Qt::Key_Escape);
        escaped = qrvltest::waitUntil([] { return messagewindowtest::openSourceWindow() == nullptr; }, 5000);
    }));
    EXPECT_TRUE(escaped);
}

TEST(MessageSourceText, UTF8WhereValidElseLatin1PerLine)
{
    // Some literals are split before an "e" because a hex escape takes in as many hex digits as
    // follow: "\x9f" and "e" written together would be read as one number.
    const struct
    {
        QByteArray raw;
        QString text;
    } cases[] = {
        {QByteArray("Subject: plain\r\n\r\nbody"), QStringLiteral("Subject: plain\r\n\r\nbody")},
        {QByteArray("Subject: Gr\xc3\xbc\xc3\x9f"
                    "e\n"),
         QStringLiteral("Subject: Grüße\n")},
        // One line in Latin-1 leaves its UTF-8 neighbours as they are.
        {QByteArray("A: Gr\xc3\xbc\xc3\x9f"
                    "e\r\nB: Gr\xfc\xdf"
                    "e\r\nC: \xe2\x82\xac"),
         QStringLiteral("A: Grüße\r\nB: Grüße\r\nC: €")},
        {QByteArray("\xff"), QStringLiteral("ÿ")},
        {QByteArray(), QString()},
        {QByteArray("end\n\xe9\n"), QStringLiteral("end\né\n")},
    };
    // Each line is judged alone. In the third case the bytes fc df are not valid UTF-8, so that
    // line is read as Latin-1 and gives "üß", while c3 bc c3 9f in the line above is valid and
    // gives the same letters. The bytes are printed in hex, as raw ones could not be read in a
    // failure.
    for (const auto &c : cases)
        EXPECT_EQ(MessageSourceText(c.raw), c.text) << c.raw.toHex().constData();
}

TEST_F(MessageSourceTest, MaximisedStateKeptApartFromTheOwnersAndRestored)
{
    QWidget owner;
    owner.resize(500, 400);
    owner.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    // The windows of messages keep their own place apart.
    Settings::MainForm.MsgEdit = QRect(10, 20, 700, 500);
    // Set to values that differ from the source window's, so that writing to the wrong pair of
    // settings shows up at the end.
    Settings::MainForm.MsgEditMaximized = true;

    // A maximised owner leaves the source window as it was last time: not maximised.
    bool firstMaximised = true;
    // The variable starts out as the opposite of what is expected, so a body that never ran cannot
    // pass for a good result.
    ASSERT_TRUE(srcTestWithWindow(&owner, QStringLiteral("x"), [&](QDialog &window) {
        firstMaximised = window.isMaximized();
        window.showMaximized();
        // The state must be reached before the body ends, because what the window is at closing
        // decides how it opens next time.
        EXPECT_TRUE(qrvltest::waitUntil([&] { return window.isMaximized(); }, 5000));
    }));
    EXPECT_FALSE(firstMaximised);
    EXPECT_TRUE(Settings::MainForm.MsgSrcMaximized);

    // Maximised when closed: maximised next time, whatever the owner is now.
    owner.showNormal();
    bool secondMaximised = false;
    // Owner and setting now disagree: the owner is back to normal and the flag says maximised. The
    // flag has to win. Leaving maximised mode inside the body then clears it again.
    ASSERT_TRUE(srcTestWithWindow(&owner, QStringLiteral("x"), [&](QDialog &window) {
        secondMaximised = window.isMaximized();
        window.showNormal();
        EXPECT_TRUE(qrvltest::waitUntil([&] { return !window.isMaximized(); }, 5000));
    }));
    EXPECT_TRUE(secondMaximised);
    EXPECT_FALSE(Settings::MainForm.MsgSrcMaximized);
    EXPECT_EQ(Settings::MainForm.MsgEdit, QRect(10, 20, 700, 500));
    EXPECT_TRUE(Settings::MainForm.MsgEditMaximized);
}

TEST_F(MessageSourceTest, SizeBeyondTheScreenByMoreThanSixPixelsIsNotKept)
{
    bool ran = false;
    ASSERT_TRUE(srcTestWithWindow(nullptr, QStringLiteral("x"), [&](QDialog &window) {
        ASSERT_NE(window.screen(), nullptr);
        const QSize screen = window.screen()->size();
        // First the default place: 640 x 480.
        EXPECT_EQ(window.size(), QSize(640, 480));
        // The allowance is 6 pixels in each direction. On a 1920 x 1080 screen 1926 x 1086 is
        // kept, but 1927 x 1080 and 1920 x 1087 are not. The small size comes last because it is
        // the one the window must reopen with.
        const struct
        {
            QSize size;
            bool kept;
        } cases[] = {
            {QSize(700, 500), true},       {screen + QSize(6, 6), true}, {screen + QSize(7, 0), false},
            {screen + QSize(0, 7), false}, {QSize(600, 450), true},
        };
        for (const auto &c : cases) {
            // Taken before the resize: a size that is refused has to leave the whole earlier
            // rectangle in place, not reset it.
            const QRect saved = Settings::MainForm.MsgSrc;
            window.resize(c.size);
            // The settings are read while the window is still open, so a new size must be kept as
            // it is reached and not only at closing.
            ASSERT_TRUE(qrvltest::waitUntil([&] { return window.size() == c.size; }, 5000))
                << c.size.width() << "x" << c.size.height() << " is " << window.width() << "x"
                << window.height();
            if (c.kept)
                EXPECT_EQ(Settings::MainForm.MsgSrc.size(), c.size)
                    << c.size.width() << "x" << c.size.height();
            else
                EXPECT_EQ(Settings::MainForm.MsgSrc, saved) << c.size.width() << "x" << c.size.height();
        }
        // A fatal check in the lambda ends just the lambda. This flag tells the test outside that
        // the table was gone through to the end.
        ran = true;
    }));
    EXPECT_TRUE(ran);
    // Opened again at the kept size.
    QSize reopened;
    const QString source = QStringLiteral(
        "Return-Path: <jane@example.org>\r\nFrom: \"Doe, Jane\" <jane@example.org>\r\nTo: "
        "rick@example.org\r\n"
        "Subject: Budget review\r\nDate: Tue, 15 Dec 2026 09:30:00 +0000\r\nMIME-Version: 1.0\r\n"
        "Content-Type: text/plain; charset=utf-8\r\n\r\nHello Rick,\r\n\r\nthe figures are attached.\r\n");
    ASSERT_TRUE(srcTestWithWindow(nullptr, source, [&](QDialog &window) {
        reopened = window.size();
        qrvltest::saveScreenshot(&window, QStringLiteral("message_source_window"));
    }));
    EXPECT_EQ(reopened, QSize(600, 450));
}

// ---- from the message window

namespace messagewindowtest {
namespace {

using MessageSourceFromWindowTest = MessageWindowTest;

TEST_F(MessageSourceFromWindowTest, SourceOverAMaximisedWindowKeepsItsOwnState)
{
    // This fixture does not reset the source window's settings, so the flag is cleared here.
    Settings::MainForm.MsgSrcMaximized = false;
    TMessageForm *window = openWindow(idA, msg1);
    ASSERT_NE(window, nullptr);
    window->showMaximized();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->isMaximized(); }, 5000));
    QString shown;
    bool maximised = true;
    QWidget *owner = nullptr;
    const bool seen = messagewindowtest::withSourceWindow(
        [&] { window->SourceMIClick(); },
        [&](QDialog &source) {
            shown = messagewindowtest::sourceWindowText(source);
            // Read before the body maximises the window itself, so it holds the state the window
            // opened with, over an owner that is maximised.
            maximised = source.isMaximized();
            owner = source.parentWidget();
            source.showMaximized();
            qrvltest::waitUntil([&] { return source.isMaximized(); }, 5000);
            source.close();
        });
    ASSERT_TRUE(seen);
    EXPECT_FALSE(maximised) << "the message window's state is its own";
    EXPECT_EQ(owner, window);
    EXPECT_TRUE(shown.contains(QStringLiteral("Subject: first"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("The body of the message first."))) << shown.toStdString();
    // The source has "\r\n" line ends, and none of the "\r" may be left in the text on show.
    EXPECT_FALSE(shown.contains(u'\r'));
    EXPECT_TRUE(Settings::MainForm.MsgSrcMaximized);
    // The source window's state is not the message window's either.
    EXPECT_TRUE(window->isMaximized());
}

} // namespace
} // namespace messagewindowtest
