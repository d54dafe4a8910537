// The translation bar of the message window on a real database, with the fake translation service
// of the mail window's tests: languages offered in order, the never-list, a closed bar, a stored
// translation shown again offline, and the folders whose messages never get a bar.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/companions/translation_fake.h"
#include "tests/modules/message/companions/message_companion_fixture.h"

#include "mail/model/mail_folders.h"
#include "mail/model/mail_services.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/translation_bar.h"
#include "ui/common/main_window_services.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace mailviewtest;

// Stored with CRLF line ends and a trailing break. The service is expected to get it with the ends
// trimmed and the inner break kept, which is why the tests compare with trimmed().
const char *const msgTransGerman = "Guten Tag,\r\nwir treffen uns morgen um zehn Uhr im Büro.\r\n";
const char *const msgTransEnglish = "Good day, we meet tomorrow at ten in the office.";

// Joins the real-database message fixture with the fake service. Detection and translation
// requests are recorded as calls whose Done the test invokes itself, so a test can look at the
// window before the answer, after it, and after a failed one.
class MessageTranslationTest : public messagecompaniontest::MessageCompanionTest, public TTranslationFake
{
protected:
    void SetUp() override
    {
        // The base comes first: germanMessage below needs the database, the account and the folder
        // it sets up.
        MessageCompanionTest::SetUp();
        installTranslationFake();
        m_savedCheckOnline = MainWindowServices().CheckOnline;
        // Refuses to go online and counts the asking, so a test can prove that a step got by
        // without the question.
        MainWindowServices().CheckOnline = [this](QWidget *) {
            ++onlineQuestions;
            return false;
        };
        german = germanMessage(work, "Besprechung");
    }
    void TearDown() override
    {
        // Windows go first, while the hooks and the database they work with are still in place.
        // The CheckOnline lambda captures this fixture, so it must not stay installed after the
        // test.
        CloseMessageWindows();
        MainWindowServices().CheckOnline = m_savedCheckOnline;
        // Set back here rather than in the test that goes online, because a failed ASSERT leaves
        // that test early.
        MailServices::OfflineMode = true;
        restoreTranslationHooks();
        MessageCompanionTest::TearDown();
    }
    // An idAccount of 0 stands for idA. Folder has to belong to the account chosen, so a folder of
    // idB needs idB passed along.
    qint64 germanMessage(qint64 Folder, const char *Subject, qint32 idAccount = 0)
    {
        return storeTranslateMessage(*fresh, idAccount ? idAccount : idA, Folder, Subject, msgTransGerman);
    }
    static TTranslationBar &bar(TMessageForm *Window) { return *Window->TranslatePan; }
    // Asks whether the bar would show if its window did, so the result does not depend on the
    // window itself being on screen.
    static bool barShown(TMessageForm *Window) { return Window->TranslatePan->isVisibleTo(Window); }
    static QString bodyText(TMessageForm *Window) { return Window->Body->TextView()->toPlainText(); }
    // The window of the message with its detection answered.
    TMessageForm *openDetected(qint64 Id, const QString &Codes)
    {
        TMessageForm *window = openWindow(idA, Id);
        TDetectCall *call = window ? waitDetect(Id) : nullptr;
        // ASSERT_NE cannot be used in a function that returns a value. The failure is recorded
        // here and the null result makes the caller's own ASSERT stop the test.
        EXPECT_NE(call, nullptr);
        if (!call)
            return nullptr;
        // Callers check the bar right after this returns, so the answer has to take effect within
        // the call.
        call->Done(Id, Codes);
        window->resize(900, 600);
        return window;
    }
    // Clicks the link and waits until the window shows its message again.
    static bool clickAndReload(TMessageForm *Window, QWidget *Link)
    {
        int shown = 0;
        // Connected before the click, so that a reload finishing during the click is counted too.
        const QMetaObject::Connection connection =
            QObject::connect(Window, &TMessageForm::bodyShown, Window, [&shown] { ++shown; });
        QTest::mouseClick(Link, Qt::LeftButton);
        const bool reloaded = qrvltest::waitUntil([&] { return shown > 0; });
        // The lambda writes to the local counter by reference; left connected, a later bodyShown
        // would write to a variable that is gone.
        QObject::disconnect(connection);
        return reloaded;
    }

    std::function<bool(QWidget *)> m_savedCheckOnline;
    qint64 german = 0;
    int onlineQuestions = 0;
};

TEST_F(MessageTranslationTest, GermanAndEnglishOfferGermanFirstThenTheOthersByName)
{
    TMessageForm *window = openWindow(idA, german);
    ASSERT_NE(window, nullptr);
    TDetectCall *call = waitDetect(german);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Text, QString::fromUtf8(msgTransGerman).trimmed());
    // No bar may appear on a guess: it waits for the detection answer.
    EXPECT_FALSE(barShown(window));
    call->Done(german, QStringLiteral("de, en"));
    ASSERT_TRUE(barShown(window));
    QStringList codes;
    for (int i = 0; i < bar(window).TranslateCB->count(); ++i)
        codes << bar(window).TranslateCB->itemData(i).toString();
    // The first detected language leads and the rest follow by display name, not by code: nl
    // (Dutch) stands before en (English). English was detected as well but gets no place at the
    // front.
    EXPECT_EQ(codes, QStringList({"de", "nl", "en", "fr", "pt", "pt-BR"}));
    EXPECT_EQ(bar(window).TranslateCB->currentText(), QStringLiteral("German"));
    EXPECT_EQ(bar(window).TranslateNeverBtn->text(), QStringLiteral("Never translate German"));
    // The answer came as "de, en"; the message keeps the list without the blank.
    EXPECT_EQ(window->Message()->DetectedLangs, QStringLiteral("de,en"));
    // The first bar over the body.
    EXPECT_LT(bar(window).mapTo(window, QPoint()).y(), window->Body->mapTo(window, QPoint()).y());
    window->resize(900, 600);
    qrvltest::saveScreenshot(window, QStringLiteral("message_translation_offer"));
}

// The never-list holds whole codes: Brazilian Portuguese on it leaves Portuguese offered.
TEST_F(MessageTranslationTest, TheNeverListHoldsWholeCodes)
{
    // Codes are compared whole after trimming. "pt-BR" contains "pt", so a plain text search would
    // wrongly hide the bar in the first row. In the last row the never-list is empty, yet English
    // gets no bar because it is the language translated into.
    const struct
    {
        const char *Name;
        QString Never, Detected;
        bool Shown;
    } cases[] = {
        {"pt-BR on the list, pt detected", "pt-BR", "pt", true},
        {"pt on the list, pt-BR detected", "pt", "pt-BR", true},
        {"de on the list, de detected", "fr,de", "de", false},
        {"de among blanks", " fr , de ", "de", false},
        {"only the target detected", "", "en", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Mail.TranslationNever = c.Never;
        // A new message for each row, so that no detection result or bar state kept for an earlier
        // one can decide the outcome. The never-list is set before the answer arrives.
        TMessageForm *window = openDetected(germanMessage(work, c.Name), c.Detected);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(barShown(window), c.Shown);
        if (c.Shown)
            EXPECT_EQ(bar(window).SelectedCode(), c.Detected);
    }
    // The never link adds the shown language and hides the bar; the next German message has none.
    Settings::Mail.TranslationNever = QStringLiteral("fr");
    TMessageForm *window = openDetected(german, QStringLiteral("de"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(barShown(window));
    QTest::mouseClick(bar(window).TranslateNeverBtn, Qt::LeftButton);
    EXPECT_FALSE(barShown(window));
    // The code is appended to what the list already held, separated by a comma without a blank.
    EXPECT_EQ(Settings::Mail.TranslationNever, QStringLiteral("fr,de"));
    TMessageForm *next = openDetected(germanMessage(work, "Rechnung"), QStringLiteral("de"));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(barShown(next));
}

TEST_F(MessageTranslationTest, AClosedBarStaysClosedAfterTheWindowOpensAgain)
{
    TMessageForm *window = openDetected(german, QStringLiteral("de"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(barShown(window));
    QTest::mouseClick(bar(window).TranslateCloseBtn, Qt::LeftButton);
    EXPECT_FALSE(barShown(window));
    window->close();
    // The window may outlive close() for a moment. Opening the message again before it is gone
    // could find the old window instead of building one from the database.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindMessageWindow(german) == nullptr; }));
    EXPECT_EQ(readInt(QStringLiteral("select hidden from MessagesTrans where idMessage=:P0"), german), 1);

    // Counted after the first window has had its detection, so an unchanged number later means the
    // reopened window sent no request.
    const int asked = detectsFor(german);
    // Not openDetected, which waits for a detection request and would fail here, where none is
    // expected.
    window = openWindow(idA, german);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(barShown(window));
    // Known from the database: not asked again.
    EXPECT_EQ(detectsFor(german), asked);
    EXPECT_TRUE(window->Message()->TransIsHidden);
}

TEST_F(MessageTranslationTest, AStoredTranslationIsShownAgainOfflineWithoutTheService)
{
    MailServices::OfflineMode = false;
    TMessageForm *window = openDetected(german, QStringLiteral("de,en"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(barShown(window));
    QTest::mouseClick(bar(window).TranslateBtn, Qt::LeftButton);
    ASSERT_EQ(translations.size(), 1u);
    // A copy, so the first request's values stay at hand after the second click adds another call
    // to the list.
    const TTranslateCall call = translations.front();
    EXPECT_EQ(call.Id, german);
    EXPECT_EQ(call.Source, QStringLiteral("de"));
    EXPECT_EQ(call.Target, QStringLiteral("en"));
    EXPECT_FALSE(call.Html);
    EXPECT_EQ(call.Text, QString::fromUtf8(msgTransGerman).trimmed());
    // Disabled while the request is under way, so a second click cannot send it twice. The empty
    // result below counts as a failure and enables it again.
    EXPECT_FALSE(bar(window).TranslateBtn->isEnabled());
    // A failed request stores nothing and keeps the offer.
    call.Done(german, call.Source, call.Target, QString());
    EXPECT_TRUE(bar(window).TranslateBtn->isEnabled());
    EXPECT_FALSE(window->Message()->HasTranslation(QStringLiteral("de"), QStringLiteral("en")));
    QTest::mouseClick(bar(window).TranslateBtn, Qt::LeftButton);
    ASSERT_EQ(translations.size(), 2u);
    translations.back().Done(german, call.Source, call.Target, QString::fromUtf8(msgTransEnglish));
    // The body is shown with a delay through ShowBodyTimer, so the text counts only once the timer
    // has stopped. The window is looked up anew in each round.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TMessageForm *now = FindMessageWindow(german);
        return now && !now->ShowBodyTimer.isActive() && bodyText(now).contains(QLatin1String("Good day"));
    }));
    ASSERT_TRUE(barShown(window));
    EXPECT_EQ(bar(window).TranslateLab->text(), QStringLiteral("This message was translated from German."));
    EXPECT_EQ(bar(window).TranslateBtn->text(), QStringLiteral("Show the original"));
    EXPECT_FALSE(bar(window).TranslateCB->isVisibleTo(window));
    qrvltest::saveScreenshot(window, QStringLiteral("message_translation_translated"));

    // The same button switches back. The body is loaded again for this, so the text can be checked
    // only after bodyShown.
    ASSERT_TRUE(clickAndReload(window, bar(window).TranslateBtn));
    EXPECT_TRUE(bodyText(window).contains(QLatin1String("Guten Tag")));
    EXPECT_EQ(bar(window).TranslateBtn->text(), QStringLiteral("Translate"));

    // Offline, in a window opened again: the stored pair needs neither the service nor the question.
    window->close();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return FindMessageWindow(german) == nullptr; }));
    MailServices::OfflineMode = true;
    window = openWindow(idA, german);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(barShown(window));
    // The reopened window starts with the original and the offer; the click then brings up the
    // stored translation.
    ASSERT_TRUE(clickAndReload(window, bar(window).TranslateBtn));
    EXPECT_TRUE(bodyText(window).contains(QLatin1String("Good day")));
    EXPECT_EQ(bar(window).TranslateBtn->text(), QStringLiteral("Show the original"));
    // Still the two requests from before, the failed one and the successful one; the offline click
    // added none.
    EXPECT_EQ(translations.size(), 2u);
    EXPECT_EQ(onlineQuestions, 0);
}

TEST_F(MessageTranslationTest, NoBarInTheFoldersOfOutgoingDeletedDraftAndTemplateMailButInSpam)
{
    // The POP3 account keeps every special folder locally.
    TMailAccount *account = accounts->FindAccount(idB);
    const struct
    {
        const char *Name;
        int Type;
        bool Offered;
    } cases[] = {
        {"Outbox", mftOutbox, false},
        {"Sent Items", mftSentItems, false},
        {"Deleted Items", mftDeletedItems, false},
        {"Drafts", mftDrafts, false},
        {"Templates", mftTemplates, false},
        {"Spam", mftSpam, true},
    };
    for (const auto &c : cases) {
        // Names the folder in a failure message, since all rows share the same checks.
        SCOPED_TRACE(c.Name);
        // A kind of folder the new account lacks is made for it.
        if (account->GetSpecialFolders(c.Type) == 0) {
            // The id must be set on the account before a message is stored there: the folder
            // counts as special by this assignment, and 0 means the account has none of that kind.
            account->SetSpecialFolders(c.Type,
                                       qint32(storedFolder(*account, QString::fromLatin1(c.Name)).idItem()));
            account->Store(false);
        }
        const qint64 folder = account->GetSpecialFolders(c.Type);
        ASSERT_NE(folder, 0);
        const qint64 id = germanMessage(folder, c.Name, idB);
        TMessageForm *window = openWindow(idB, id);
        ASSERT_NE(window, nullptr);
        // The display asks at once for a message that qualifies.
        EXPECT_EQ(detectsFor(id), c.Offered ? 1 : 0);
        // For Spam the detection request is left unanswered, so its bar is not up yet and only the
        // request is checked.
        if (!c.Offered)
            EXPECT_FALSE(barShown(window));
    }
    // The same text in an ordinary folder is asked for.
    const qint64 inbox = germanMessage(inboxB, "Inbox", idB);
    // The counterpart to the zeros above: the same account and text do get a request, so it is the
    // kind of folder that held them back.
    ASSERT_NE(openWindow(idB, inbox), nullptr);
    EXPECT_EQ(detectsFor(inbox), 1);
}

} // namespace
