// The translation bar over plain-text messages on a real database, with a fake translation service
// that answers when the test says: late, for another message, or empty.

#include "tests/common/screenshot.h"
#include "tests/modules/mail/companions/companion_fixture.h"
#include "tests/modules/mail/companions/translation_fake.h"

#include "app/widgets/window_look.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "modules/mail/core/companion_hooks.h"
#include "modules/mail/message_body_view.h"
#include "modules/mail/message_preview_pane.h"
#include "modules/mail/translation_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace mailviewtest {
namespace {

// The German word with the umlaut sits here as UTF-8 bytes, matching the charset and 8bit headers
// that storeTranslateMessage writes. Tests compare the outgoing text with this string trimmed, so
// the final line break goes but the CRLF after the greeting has to survive.
const char *const translateGermanBody = "Guten Tag,\r\nwir treffen uns morgen um zehn Uhr im Büro.\r\n";
// "Good day" is the marker by which the tests recognise the translated body and "Guten Tag" the
// marker for the original; neither text contains the other's marker, so a wait on one cannot be
// met by the other.
const char *const translateEnglishText = "Good day, we meet tomorrow at ten in the office.";

// Joins the mail window fixture with the fake service. Showing a message leaves a request in
// detects, the test answers it through Done and the bar appears; a click on the bar's button
// leaves a request in translations, which is answered the same way. Nothing is answered by itself,
// so a test decides when and in which order answers arrive.
class TranslationTest : public CompanionTest, public TTranslationFake
{
protected:
    // The base set-up comes first because storing a message needs its database, account and
    // folder. The hooks and both messages are in place before a test calls open, so the window
    // finds them from its first load.
    void SetUp() override
    {
        CompanionTest::SetUp();
        installTranslationFake();
        german = translateMessage(work, "Besprechung", translateGermanBody);
        german2 =
            translateMessage(work, "Rechnung", "Sehr geehrte Damen und Herren,\r\nanbei die Rechnung.\r\n");
    }
    void TearDown() override
    {
        // The installed hooks capture this fixture while the hook table outlives it, so they have
        // to be put back before the object goes; otherwise a later test would call into a
        // destroyed fixture.
        restoreTranslationHooks();
        CompanionTest::TearDown();
    }

    qint64 translateMessage(qint64 Folder, const char *Subject, const QByteArray &Body)
    {
        return storeTranslateMessage(*fresh, idA, Folder, Subject, Body);
    }

    // Focuses the message in its folder and waits until the preview shows it.
    bool showMessage(qint64 Id, qint64 Folder = 0)
    {
        // Folder 0 stands for the work folder, where SetUp puts both German messages; a message
        // stored elsewhere needs its own folder passed in.
        if (!focusFolder(Folder ? Folder : work))
            return false;
        TMessage *message = listed(Id);
        if (!message)
            return false;
        // Qt signals no change when this row is already the current one, and the wait below is
        // then met by the earlier display. Tests that need the same message displayed anew call
        // ShowFocusedMessage(true) instead.
        form->MessagesVT->setCurrentIndex(form->MessageModel->indexOf(message));
        return qrvltest::waitUntil([&] { return form->PreviewPane->ShownMessageId() == Id; });
    }
    QString bodyText() const { return form->PreviewPane->Body()->TextView()->toPlainText(); }
    // Dereferences the window, so this and the helpers built on it must not be called between
    // form.reset() and the next open.
    TTranslationBar &bar() const { return *form->TranslatePan; }
    // Asks whether the bar would show if the window did, so the answer does not depend on the test
    // window being on screen.
    bool barShown() const { return bar().isVisibleTo(form.get()); }
    QStringList comboCodes() const
    {
        QStringList codes;
        for (int i = 0; i < bar().TranslateCB->count(); ++i)
            codes << bar().TranslateCB->itemData(i).toString();
        return codes;
    }
    // The message shown with its detection answered.
    void showDetected(qint64 Id, const QString &Codes)
    {
        // A failed ASSERT leaves just this helper and the caller runs on. The message must have no
        // stored detection yet: one known from the database brings no request, and the wait for it
        // would fail.
        ASSERT_TRUE(showMessage(Id));
        TDetectCall *call = waitDetect(Id);
        ASSERT_NE(call, nullptr);
        call->Done(Id, Codes);
    }
    // The column name is put into the SQL text because a bound parameter cannot stand for a
    // column; callers pass literals, and the id is bound. Tests take an empty result to mean that
    // nothing was stored.
    QString storedField(const char *Field, qint64 Id)
    {
        return fresh->ReadFieldAsString(
            QStringLiteral("select %1 from MessagesTrans where idMessage=:P0").arg(QLatin1String(Field)), Id);
    }
    // Online (the list's folder syncs go to a held worker): the German message offered, shown
    // with its window, and its translation asked for.
    void askTranslation(const QString &Codes)
    {
        // The hold has to be in place before the program counts as online and before the window
        // opens, or the folder syncs would go to a real worker.
        holdServerActions({idA});
        MailServices::OfflineMode = false;
        open();
        showDetected(german, Codes);
        ASSERT_TRUE(barShown());
        QTest::mouseClick(bar().TranslateBtn, Qt::LeftButton);
        // Online, the click reaches the fake's hook before it returns, so the request can be
        // counted without waiting.
        ASSERT_EQ(translations.size(), 1u);
    }
    // Needs a request made by askTranslation, as front() on an empty vector is undefined. It
    // reports German to English for the first message, whatever the request held.
    void answerTranslation(const QString &Text)
    {
        translations.front().Done(german, QStringLiteral("de"), QStringLiteral("en"), Text);
    }
    // Offline as the fixture is, the question to go online is answered by going online; the list's
    // folder syncs go to a held worker then.
    void answerGoOnline(bool Agree)
    {
        // Agreeing changes both the return value and the offline flag, so code that looks at
        // either one finds the program online. Refused questions are counted too.
        MainWindowServices().CheckOnline = [this, Agree](QWidget *) {
            ++onlineQuestions;
            if (Agree)
                MailServices::OfflineMode = false;
            return Agree;
        };
    }

    qint64 german = 0, german2 = 0;
    int onlineQuestions = 0;
};

TEST_F(TranslationTest, OnlyTheTargetLanguageDetectedShowsNoBar)
{
    open();
    // The fake's target is "en", so an answer of "en" alone leaves no language worth translating
    // from.
    showDetected(german, QStringLiteral("en"));
    EXPECT_FALSE(barShown());
    // The answer is kept: the next display asks no more.
    EXPECT_EQ(storedField("detected", german), QStringLiteral("en"));
    const int asked = detectsFor(german);
    ASSERT_TRUE(showMessage(msg1));
    // The request for the other message shows that the display really moved away and that
    // detection still works, so the unchanged count below comes from the stored answer.
    ASSERT_NE(waitDetect(msg1), nullptr);
    ASSERT_TRUE(showMessage(german));
    EXPECT_EQ(detectsFor(german), asked);
    EXPECT_FALSE(barShown());
}

TEST_F(TranslationTest, GermanAndEnglishOfferGermanFirst)
{
    open();
    ASSERT_TRUE(showMessage(german));
    TDetectCall *call = waitDetect(german);
    ASSERT_NE(call, nullptr);
    // The body's text goes out, as the text view shows it.
    EXPECT_EQ(call->Text, QString::fromUtf8(translateGermanBody).trimmed());
    EXPECT_FALSE(barShown());
    // The space after the comma is deliberate variety: other tests answer "de,en", and both forms
    // must give the same two codes. With "en" as target, "de" leads the combo, followed by the
    // rest of the service's languages without a second "de".
    call->Done(german, QStringLiteral("de, en"));
    ASSERT_TRUE(barShown());
    // English is the target: not offered, but listed among the others by name.
    EXPECT_EQ(comboCodes(), QStringList({"de", "nl", "en", "fr", "pt", "pt-BR"}));
    EXPECT_EQ(bar().TranslateCB->currentText(), QStringLiteral("German"));
    EXPECT_EQ(bar().TranslateLab->text(), QStringLiteral("This message seems to be written in"));
    EXPECT_EQ(bar().TranslateBtn->text(), QStringLiteral("Translate"));
    EXPECT_EQ(bar().TranslateNeverBtn->text(), QStringLiteral("Never translate German"));
    // Another language in the combo: the never link names it.
    bar().TranslateCB->setCurrentIndex(3);
    // Index 3 in de, nl, en, fr, pt, pt-BR is French.
    EXPECT_EQ(bar().TranslateNeverBtn->text(), QStringLiteral("Never translate French"));
    bar().TranslateCB->setCurrentIndex(0);
    // Links a screen reader can press; the settings link only with the options to open.
    for (QWidget *control : std::initializer_list<QWidget *>{bar().TranslateBtn, bar().TranslateNeverBtn,
                                                             bar().TranslateCloseBtn, bar().TranslateCB}) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(control->isVisibleTo(form.get()));
        EXPECT_FALSE(control->accessibleName().isEmpty());
    }
    EXPECT_FALSE(bar().TranslateSettBtn->isVisibleTo(form.get()));
    EXPECT_EQ(bar().objectName(), QStringLiteral("TranslatePan"));
    form->resize(1100, 700);
    qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("mail_translation_offer"));
    // The dark look: the bar's colours follow.
    const QColor light = bar().palette().color(QPalette::Window);
    // The look applies to the whole program, so it is switched back below and the bar's colour
    // compared with the one saved before. Lightness runs from 0 to 255; a limit of 100 tells dark
    // from light without tying the test to a shade.
    ApplyProgramLook(true);
    EXPECT_TRUE(
        qrvltest::waitUntil([&] { return bar().palette().color(QPalette::Window).lightness() < 100; }));
    qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("mail_translation_offer_dark"));
    ApplyProgramLook(false);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return bar().palette().color(QPalette::Window) == light; }));
}

TEST_F(TranslationTest, NeverTranslatingGermanHidesTheBarAndTheNextGermanMessageShowsNone)
{
    // Starting from a list that already holds "fr" shows that the new code is appended: "fr"
    // becomes "fr,de" and the earlier choice is kept.
    Settings::Mail.TranslationNever = QStringLiteral("fr");
    open();
    showDetected(german, QStringLiteral("de"));
    ASSERT_TRUE(barShown());
    QTest::mouseClick(bar().TranslateNeverBtn, Qt::LeftButton);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(Settings::Mail.TranslationNever, QStringLiteral("fr,de"));
    // The second message is still sent for detection; it is the answer "de", checked against the
    // list, that keeps the bar away.
    showDetected(german2, QStringLiteral("de"));
    EXPECT_FALSE(barShown());
    // Shown again from the stored detection: still none.
    ASSERT_TRUE(showMessage(german));
    EXPECT_FALSE(barShown());
    EXPECT_EQ(Settings::Mail.TranslationNever, QStringLiteral("fr,de"));
}

TEST_F(TranslationTest, PortugueseOfBrazilOnTheNeverListDoesNotHidePortuguese)
{
    // Codes must be compared whole. A plain text search would find "pt" inside "pt-BR" and hide
    // the bar for both, while here "pt" is still offered and "pt-BR" is not.
    Settings::Mail.TranslationNever = QStringLiteral("pt-BR");
    open();
    showDetected(german, QStringLiteral("pt"));
    ASSERT_TRUE(barShown());
    EXPECT_EQ(bar().SelectedCode(), QStringLiteral("pt"));
    showDetected(german2, QStringLiteral("pt-BR"));
    EXPECT_FALSE(barShown());
}

TEST_F(TranslationTest, ClosingTheBarHidesItForThatMessageOnlyAlsoInANewWindow)
{
    open();
    showDetected(german, QStringLiteral("de"));
    ASSERT_TRUE(barShown());
    QTest::mouseClick(bar().TranslateCloseBtn, Qt::LeftButton);
    EXPECT_FALSE(barShown());
    // The closing is kept in the message's own database row, which is why it holds in a new window
    // and leaves the second message alone.
    EXPECT_EQ(readInt(QStringLiteral("select hidden from MessagesTrans where idMessage=:P0"), german), 1);
    showDetected(german2, QStringLiteral("de"));
    EXPECT_TRUE(barShown());
    ASSERT_TRUE(showMessage(german));
    EXPECT_FALSE(barShown());

    // The request lists belong to the fixture and not to the window, so counts taken before
    // form.reset() can be compared with those after the new window opens.
    const int germanAsked = detectsFor(german), german2Asked = detectsFor(german2);
    form.reset();
    open();
    ASSERT_TRUE(showMessage(german2));
    EXPECT_TRUE(barShown());
    ASSERT_TRUE(showMessage(german));
    EXPECT_FALSE(barShown());
    // Both were known from the database: no new detection.
    EXPECT_EQ(detectsFor(german), germanAsked);
    EXPECT_EQ(detectsFor(german2), german2Asked);
}

TEST_F(TranslationTest, TranslateBackAndAgainUsesTheStoredTranslation)
{
    // The click below takes the program online, so the folder syncs must be held beforehand even
    // though the test starts offline.
    holdServerActions({idA});
    answerGoOnline(true);
    open();
    showDetected(german, QStringLiteral("de,en"));
    ASSERT_TRUE(barShown());
    // Offline: the user is asked to go online, and the translation goes out at once.
    QTest::mouseClick(bar().TranslateBtn, Qt::LeftButton);
    EXPECT_EQ(onlineQuestions, 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return translations.size() == 1; }));
    // A copy, because a later request could make the vector move its elements and leave a
    // reference dangling.
    const TTranslateCall call = translations.front();
    EXPECT_EQ(call.Id, german);
    EXPECT_EQ(call.Source, QStringLiteral("de"));
    EXPECT_EQ(call.Target, QStringLiteral("en"));
    EXPECT_FALSE(call.Html);
    EXPECT_EQ(call.Text, QString::fromUtf8(translateGermanBody).trimmed());
    // One request at a time.
    EXPECT_FALSE(bar().TranslateBtn->isEnabled());
    call.Done(german, call.Source, call.Target, QString::fromUtf8(translateEnglishText));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bodyText().contains(QLatin1String("Good day")); }));
    ASSERT_TRUE(barShown());
    EXPECT_EQ(bar().TranslateLab->text(), QStringLiteral("This message was translated from German."));
    EXPECT_EQ(bar().TranslateBtn->text(), QStringLiteral("Show the original"));
    EXPECT_TRUE(bar().TranslateBtn->isEnabled());
    EXPECT_FALSE(bar().TranslateCB->isVisibleTo(form.get()));
    EXPECT_FALSE(bar().TranslateNeverBtn->isVisibleTo(form.get()));
    // The field joins source and target with an underscore: "de_en" while the translation shows,
    // and a bare "_" when both are empty and the original shows.
    EXPECT_EQ(storedField("curtrans", german), QStringLiteral("de_en"));
    qrvltest::saveScreenshot(form->PreviewPane, QStringLiteral("mail_translation_translated"));

    QTest::mouseClick(bar().TranslateBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bodyText().contains(QLatin1String("Guten Tag")); }));
    EXPECT_EQ(bar().TranslateBtn->text(), QStringLiteral("Translate"));
    EXPECT_TRUE(bar().TranslateCB->isVisibleTo(form.get()));
    EXPECT_EQ(storedField("curtrans", german), QStringLiteral("_"));

    // Offline again: the stored translation needs neither the service nor the question.
    MailServices::OfflineMode = true;
    // The translation fetched earlier was kept when the original came back, so the request count
    // stays at 1 and no second online question is asked.
    QTest::mouseClick(bar().TranslateBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bodyText().contains(QLatin1String("Good day")); }));
    EXPECT_EQ(translations.size(), 1u);
    EXPECT_EQ(onlineQuestions, 1);
    EXPECT_EQ(bar().TranslateBtn->text(), QStringLiteral("Show the original"));
}

TEST_F(TranslationTest, WithoutTheServiceOnlyATranslationFetchedBeforeCanBeShown)
{
    // Emptied before the window opens. With neither a service nor a stored translation the button
    // has nothing to do and is disabled, though the bar still appears for the detected language.
    MailCompanionHooks().Translate = {};
    open();
    showDetected(german, QStringLiteral("de"));
    ASSERT_TRUE(barShown());
    EXPECT_FALSE(bar().TranslateBtn->isEnabled());

    TMessage *message = listed(german);
    ASSERT_NE(message, nullptr);
    message->PutTranslation(QStringLiteral("de"), QStringLiteral("en"),
                            QString::fromUtf8(translateEnglishText));
    // With both ends cleared the original counts as the current text while the translation stays
    // stored, so the button has to offer it and the click has to bring it up.
    message->CurrTranslationFrom.clear();
    message->CurrTranslationTo.clear();
    message->StoreTranslations();
    // The message is already the current one, so it must be displayed again by force before the
    // bar takes notice of the stored translation.
    form->PreviewPane->ShowFocusedMessage(true);
    ASSERT_TRUE(bar().TranslateBtn->isEnabled());
    QTest::mouseClick(bar().TranslateBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bodyText().contains(QLatin1String("Good day")); }));
    EXPECT_EQ(bar().TranslateBtn->text(), QStringLiteral("Show the original"));
}

TEST_F(TranslationTest, StayingOfflineSendsNothing)
{
    answerGoOnline(false);
    open();
    showDetected(german, QStringLiteral("de"));
    QTest::mouseClick(bar().TranslateBtn, Qt::LeftButton);
    EXPECT_EQ(onlineQuestions, 1);
    // Shown again: the refused question left no translation waiting for the display.
    form->PreviewPane->ShowFocusedMessage(true);
    ASSERT_TRUE(showMessage(german));
    EXPECT_TRUE(translations.empty());
    EXPECT_TRUE(bodyText().contains(QLatin1String("Guten Tag")));
    EXPECT_TRUE(barShown());
}

TEST_F(TranslationTest, AStoredTranslationShowsInANewWindowAndFallsBackForAnotherTarget)
{
    int optionsOpened = 0;
    MailCompanionHooks().OpenTranslationOptions = [&](QWidget *) {
        ++optionsOpened;
        target = QStringLiteral("fr");
    };
    // The helper's own assertions would otherwise end just the helper and let the test continue
    // with no request to answer.
    ASSERT_NO_FATAL_FAILURE(askTranslation(QStringLiteral("de,en")));
    answerTranslation(QString::fromUtf8(translateEnglishText));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bodyText().contains(QLatin1String("Good day")); }));

    // The body is read before the stored state: the new window shows the translation all the same.
    const int asked = detectsFor(german);
    form.reset();
    open();
    ASSERT_TRUE(showMessage(german));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return bodyText().contains(QLatin1String("Good day")) && barShown(); }));
    EXPECT_EQ(bar().TranslateBtn->text(), QStringLiteral("Show the original"));

    // The settings change the target language: the English translation falls back to the original.
    ASSERT_TRUE(bar().TranslateSettBtn->isVisibleTo(form.get()));
    QTest::mouseClick(bar().TranslateSettBtn, Qt::LeftButton);
    EXPECT_EQ(optionsOpened, 1);
    // The body, the bar and the button's caption are waited for together, so a moment in which
    // just some of them have changed does not pass.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return bodyText().contains(QLatin1String("Guten Tag")) && barShown() &&
               bar().TranslateBtn->text() == QLatin1String("Translate");
    }));
    EXPECT_EQ(storedField("curtrans", german), QStringLiteral("_"));
    // Offered from the stored detection for French readers: German first, then English.
    EXPECT_EQ(comboCodes().mid(0, 2), QStringList({"de", "en"}));
    // Falling back needs no service: the original body and the stored detection are enough, so
    // neither count moves.
    EXPECT_EQ(translations.size(), 1u);
    EXPECT_EQ(detectsFor(german), asked);
}

TEST_F(TranslationTest, WithoutTheBarTheOriginalShowsAndTheTranslationWaits)
{
    ASSERT_NO_FATAL_FAILURE(askTranslation(QStringLiteral("de")));
    answerTranslation(QString::fromUtf8(translateEnglishText));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bodyText().contains(QLatin1String("Good day")); }));

    // Translation switched off: no bar, so no translation it could lead back from.
    Settings::Mail.TranslationEnabled = false;
    form->PreviewPane->ShowFocusedMessage(true);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bodyText().contains(QLatin1String("Guten Tag")); }));
    EXPECT_FALSE(barShown());
    // Switching translation off differs from pressing "Show the original", which stores "_". The
    // pair stays "de_en", and so the translation returns once the setting is on again.
    EXPECT_EQ(storedField("curtrans", german), QStringLiteral("de_en"));

    Settings::Mail.TranslationEnabled = true;
    form->PreviewPane->ShowFocusedMessage(true);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return bodyText().contains(QLatin1String("Good day")) && barShown(); }));
    EXPECT_EQ(bar().TranslateBtn->text(), QStringLiteral("Show the original"));
    EXPECT_EQ(translations.size(), 1u);
}

TEST_F(TranslationTest, NoDetectionForLongBodiesSpecialFoldersEncryptedMailOrWithTranslationOff)
{
    QByteArray longBody;
    // Lines of 100 bytes are added until the size passes 50000, which gives 501 lines or 50100
    // bytes. Even if a line break counts as one character, 501 times 99 is 49599, still over the
    // 49,000 the case names.
    while (longBody.size() <= 50000)
        longBody += QByteArray(98, 'w') + "\r\n";
    const qint64 longMessage = translateMessage(work, "Lang", longBody);
    TMailAccount *account = accounts->FindAccount(idA);
    const qint64 sent = account->GetSpecialFolders(mftSentItems);
    // The same German text is offered a detection in the work folder, so the folder alone makes
    // the difference in this case.
    const qint64 sentMessage = translateMessage(sent, "Gesendet", translateGermanBody);
    const qint64 encrypted =
        translateMessage(work, "Geheim",
                         "-----BEGIN PGP MESSAGE-----\r\n\r\nhQEMA0Tr4ZcD3bJwAQf/Y2h0\r\n"
                         "-----END PGP MESSAGE-----\r\n");
    open();
    const struct
    {
        const char *Name;
        qint64 Id, Folder;
        bool Enabled;
    } cases[] = {
        {"over 49,000 characters", longMessage, work, true},
        {"sent items", sentMessage, sent, true},
        {"encrypted", encrypted, work, true},
        {"translation off", german, work, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Mail.TranslationEnabled = c.Enabled;
        // The message is counted before it is shown, so the check compares with its own earlier
        // requests and does not depend on the order of the cases.
        const int asked = detectsFor(c.Id);
        ASSERT_TRUE(showMessage(c.Id, c.Folder));
        EXPECT_EQ(detectsFor(c.Id), asked);
        EXPECT_FALSE(barShown());
    }
    // The display asks synchronously: a message that qualifies is asked for at once.
    Settings::Mail.TranslationEnabled = true;
    const int asked = detectsFor(german2);
    ASSERT_TRUE(showMessage(german2));
    // This also backs the cases above: since the request is there as soon as showMessage returns,
    // an unchanged count there means none was made, not that the test looked too early.
    EXPECT_EQ(detectsFor(german2), asked + 1);
}

TEST_F(TranslationTest, AMessageShownAgainWhileItsLanguageIsAskedForIsNotAskedTwice)
{
    open();
    ASSERT_TRUE(showMessage(german));
    ASSERT_NE(waitDetect(german), nullptr);
    const int asked = detectsFor(german);
    form->PreviewPane->ShowFocusedMessage(true);
    form->PreviewPane->ShowFocusedMessage(true);
    EXPECT_EQ(detectsFor(german), asked);
    // An empty answer means the detection failed. It ends the pending request without settling the
    // language, so the next display may ask again.
    waitDetect(german)->Done(german, QString());
    EXPECT_FALSE(barShown());
    // The failed detection is asked again on the next display.
    form->PreviewPane->ShowFocusedMessage(true);
    EXPECT_EQ(detectsFor(german), asked + 1);
    // waitDetect returns the last matching request, so this answers the second one and not the one
    // already used up.
    waitDetect(german)->Done(german, QStringLiteral("de"));
    EXPECT_TRUE(barShown());
}

TEST_F(TranslationTest, LateAnswersForAnotherMessageAreDropped)
{
    holdServerActions({idA});
    MailServices::OfflineMode = false;
    open();
    ASSERT_TRUE(showMessage(german));
    TDetectCall *first = waitDetect(german);
    ASSERT_NE(first, nullptr);
    // The callback is copied because showing the next message adds to detects, which may move the
    // elements and leave the pointer dangling.
    const auto firstDone = first->Done;
    ASSERT_TRUE(showMessage(german2));
    ASSERT_NE(waitDetect(german2), nullptr);
    firstDone(german, QStringLiteral("de"));
    EXPECT_FALSE(barShown());
    EXPECT_TRUE(storedField("detected", german).isEmpty());

    // A translation answered after the focus moved on is neither shown nor stored.
    waitDetect(german2)->Done(german2, QStringLiteral("de"));
    ASSERT_TRUE(barShown());
    QTest::mouseClick(bar().TranslateBtn, Qt::LeftButton);
    ASSERT_EQ(translations.size(), 1u);
    const auto translated = translations.front().Done;
    // Moving the focus away before answering makes the translation late; coming back afterwards
    // must find the original text and a fresh offer.
    ASSERT_TRUE(showMessage(german));
    translated(german2, QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("Dear Sir or Madam"));
    ASSERT_TRUE(showMessage(german2));
    EXPECT_TRUE(bodyText().contains(QLatin1String("Sehr geehrte")));
    EXPECT_TRUE(storedField("translations", german2).isEmpty());
    EXPECT_EQ(bar().TranslateBtn->text(), QStringLiteral("Translate"));
}

TEST_F(TranslationTest, AnEmptyTranslationStoresNothingAndKeepsOffering)
{
    ASSERT_NO_FATAL_FAILURE(askTranslation(QStringLiteral("de")));
    answerTranslation(QString());
    EXPECT_TRUE(bodyText().contains(QLatin1String("Guten Tag")));
    EXPECT_TRUE(storedField("translations", german).isEmpty());
    // The detection was stored, so the row exists; "_" says that it points at no translation.
    EXPECT_EQ(storedField("curtrans", german), QStringLiteral("_"));
    ASSERT_TRUE(barShown());
    EXPECT_EQ(bar().TranslateBtn->text(), QStringLiteral("Translate"));
    // The empty answer also has to end the running request, or the button would stay disabled and
    // no new try would be possible.
    ASSERT_TRUE(bar().TranslateBtn->isEnabled());
    // Shown again, the body is still the original and the offer stands; a new try asks again.
    form->PreviewPane->ShowFocusedMessage(true);
    EXPECT_TRUE(bodyText().contains(QLatin1String("Guten Tag")));
    EXPECT_TRUE(barShown());
    QTest::mouseClick(bar().TranslateBtn, Qt::LeftButton);
    EXPECT_EQ(translations.size(), 2u);
}

TEST_F(TranslationTest, AnAnswerAfterTheWindowWentIsDropped)
{
    open();
    ASSERT_TRUE(showMessage(german));
    TDetectCall *call = waitDetect(german);
    ASSERT_NE(call, nullptr);
    const auto done = call->Done;
    // The callback outlives the window it was made for. Calling it must neither touch the
    // destroyed window nor write to the database, which the fixture keeps open for the check
    // below.
    form.reset();
    done(german, QStringLiteral("de"));
    EXPECT_TRUE(storedField("detected", german).isEmpty());
}

} // namespace
} // namespace mailviewtest
