/*
 * Checks the helpers that decide how mail is translated, from handling lists of language codes to
 * choosing what to show. Detection text is cut from a body, the detected codes are filtered
 * against target, never list and known languages, and what remains leads the combo box. Further
 * tables cover the step taken on display, on a click of the link and on an answer from the
 * service. Codes are matched whole and without regard to case. The functions work on plain values,
 * and transKnown gives the language tests a common list.
 */
#include "modules/mail/core/translation_logic.h"

#include "mail/model/mail_folders.h"

#include <gtest/gtest.h>

using namespace MailTranslate;

namespace {

// Holds both pt and pt-BR, so a match by beginning instead of by whole code gives itself away in
// the tests that use it.
std::vector<TTranslateLanguage> transKnown()
{
    // Sorted by name as the service gives them.
    return {{"nl", "Dutch"},  {"en", "English"},    {"fr", "French"},
            {"de", "German"}, {"pt", "Portuguese"}, {"pt-BR", "Portuguese (Brazil)"},
            {"es", "Spanish"}};
}

QStringList transCodes(const std::vector<TTranslateLanguage> &Languages)
{
    QStringList codes;
    for (const TTranslateLanguage &l : Languages)
        codes << l.Code;
    return codes;
}

TEST(TranslationLogicTest, NeverListHoldsWholeCodesOnly)
{
    // Commas, spaces and tabs all separate entries, and an empty code matches nothing, not even
    // the gaps in ",,". An entry counts only as a whole: "pt-BR" does not hold pt, and "zh" does
    // not cover zh-hans.
    const struct
    {
        const char *Never, *Code;
        bool Has;
    } cases[] = {
        {"pt-BR", "pt", false},  {"pt-BR", "pt-br", true},   {"de,fr", "fr", true},
        {"de, fr", "FR", true},  {" de ,\tfr ", "de", true}, {"de fr", "fr", true},
        {"german", "de", false}, {"de", "d", false},         {"", "de", false},
        {",,", "", false},       {"de", "", false},          {"zh-Hant,zh", "zh-hans", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Never) + " / " + c.Code);
        EXPECT_EQ(NeverListHas(QString::fromUtf8(c.Never), QString::fromUtf8(c.Code)), c.Has);
    }
}

TEST(TranslationLogicTest, NeverListAppendsWithACommaAndOnlyOnce)
{
    // A code that is already listed leaves the text untouched, its spacing included: "fr, de" with
    // DE stays "fr, de". A blank list gives the bare code without a leading comma.
    const struct
    {
        const char *Never, *Code, *After;
    } cases[] = {
        {"", "de", "de"},           {"  ", "de", "de"}, {"fr", "de", "fr,de"}, {"pt-BR", "pt", "pt-BR,pt"},
        {"fr, de", "DE", "fr, de"}, {"fr", "", "fr"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Never) + " + " + c.Code);
        EXPECT_EQ(NeverListWith(QString::fromUtf8(c.Never), QString::fromUtf8(c.Code)),
                  QString::fromUtf8(c.After));
    }
}

TEST(TranslationLogicTest, ServiceCodesAreCleanedBeforeTheyAreKept)
{
    // An entry with a foreign character is dropped whole and not trimmed, so "fr;drop" does not
    // leave fr. DE goes as a repeat of de, the blanks around entries are cut off, and three codes
    // remain.
    EXPECT_EQ(CleanCodes(QStringLiteral(" de , en,,DE,x_y,fr;drop,<b>,pt-BR ")),
              QStringLiteral("de,en,pt-BR"));
    EXPECT_EQ(CleanCodes(QString()), QString());
    EXPECT_TRUE(IsLanguageCode(QStringLiteral("zh-Hant")));
    EXPECT_FALSE(IsLanguageCode(QStringLiteral("de_en")));
    // Sixteen letters are too many for a code. The test does not fix where exactly the limit lies.
    EXPECT_FALSE(IsLanguageCode(QStringLiteral("abcdefghijklmnop")));
    EXPECT_FALSE(IsLanguageCode(QString()));
}

TEST(TranslationLogicTest, QualifyingLanguagesAndTheComboOrder)
{
    // A detected code is left out when it is the target, on the never list, unknown or a repeat.
    // The rest keep the detected order and take the spelling of the known list, so "PT-br" comes
    // back as pt-BR.
    const struct
    {
        const char *Name, *Detected, *Target, *Never;
        QStringList Qualifying;
    } cases[] = {
        {"target only", "en", "en", "", {}},
        {"target in other case", "EN", "en", "", {}},
        {"German and English", "de,en", "en", "", {"de"}},
        {"detected order kept", "fr,de,en", "en", "", {"fr", "de"}},
        {"never German", "de,en", "en", "de", {}},
        {"never list of others", "de", "en", "pt-BR,fr", {"de"}},
        {"pt not hidden by pt-BR", "pt", "en", "pt-BR", {"pt"}},
        {"unknown to the service", "xx,de", "en", "", {"de"}},
        {"spelt as known", "PT-br", "en", "", {"pt-BR"}},
        {"repeat", "de,DE", "en", "", {"de"}},
        {"nothing detected", "", "en", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList qualifying =
            QualifyingLanguages(QString::fromUtf8(c.Detected), QString::fromUtf8(c.Target),
                                QString::fromUtf8(c.Never), transKnown());
        EXPECT_EQ(qualifying, c.Qualifying);
        // Qualifying first, the rest of the known languages by name after them, each once.
        const QStringList combo = transCodes(ComboLanguages(qualifying, transKnown()));
        // Asserted first, as the slices below compare halves of this list. With fr and de
        // qualifying, it reads fr, de, nl, en, pt, pt-BR, es.
        ASSERT_EQ(combo.size(), int(transKnown().size()));
        EXPECT_EQ(combo.mid(0, qualifying.size()), qualifying);
        // Removing the qualifying codes leaves the expected order only because transKnown is
        // already sorted by name.
        QStringList rest = transCodes(transKnown());
        for (const QString &code : qualifying)
            rest.removeAll(code);
        EXPECT_EQ(combo.mid(qualifying.size()), rest);
    }
}

TEST(TranslationLogicTest, TheOthersAreSortedByNameWhateverOrderTheyCameIn)
{
    // Out of order on purpose, with one name in lower case. The names must be compared without
    // regard to case, or "french" would end up behind "German".
    const std::vector<TTranslateLanguage> known = {
        {"es", "Spanish"}, {"de", "German"}, {"fr", "french"}, {"nl", "Dutch"}};
    EXPECT_EQ(transCodes(ComboLanguages({QStringLiteral("es")}, known)),
              QStringList({"es", "nl", "fr", "de"}));
}

TEST(TranslationLogicTest, NamesAndTheTarget)
{
    EXPECT_EQ(LanguageName(transKnown(), QStringLiteral("DE")), QStringLiteral("German"));
    // An unknown code serves as its own name, so there is still something to display.
    EXPECT_EQ(LanguageName(transKnown(), QStringLiteral("xx")), QStringLiteral("xx"));
    // The search returns a pointer into the list it is given, so the list is kept in a variable. A
    // temporary from transKnown would be gone before the pointer is read.
    const std::vector<TTranslateLanguage> known = transKnown();
    const TTranslateLanguage *pt = FindTranslateLanguage(known, QStringLiteral("PT"));
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(pt->Code, QStringLiteral("pt"));
    EXPECT_EQ(FindTranslateLanguage(known, QStringLiteral("pt-br"))->Code, QStringLiteral("pt-BR"));
    EXPECT_EQ(FindTranslateLanguage(known, QStringLiteral("p")), nullptr);
    // The first argument wins once trimmed, then the second, and with neither the target is
    // English.
    EXPECT_EQ(TargetLanguageOf(QStringLiteral(" de "), QStringLiteral("fr")), QStringLiteral("de"));
    EXPECT_EQ(TargetLanguageOf(QString(), QStringLiteral("fr")), QStringLiteral("fr"));
    EXPECT_EQ(TargetLanguageOf(QString(), QString()), QStringLiteral("en"));
}

TEST(TranslationLogicTest, DetectionSendsTheStartOfBodiesUpToTheLimit)
{
    const QString small = QStringLiteral("Guten Tag");
    const QString atLimit(DetectLengthLimit, u'a');
    // One character over the limit means that nothing is sent, not a shortened sample. At the
    // limit itself the sample is still sent.
    const QString overLimit(DetectLengthLimit + 1, u'a');
    const struct
    {
        const char *Name;
        QString Plain;
        int Length;
        int Sent; // characters sent, 0: none
    } cases[] = {
        {"small", small, int(small.size()), int(small.size())},
        {"at the limit", atLimit, int(atLimit.size()), DetectSampleLength},
        {"over the limit", overLimit, int(overLimit.size()), 0},
        {"blank", QStringLiteral(" \r\n "), 4, 0},
        {"empty", QString(), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString sent = DetectionText(c.Plain, c.Length);
        EXPECT_EQ(sent.size(), c.Sent);
        // What is sent must be the beginning of the body and not some other part. An empty result
        // passes as well, so this holds for the rows that send nothing.
        EXPECT_TRUE(c.Plain.startsWith(sent));
    }
}

TEST(TranslationLogicTest, TheLimitCountsTheTextOfAnHtmlBody)
{
    // Tags and style do not count; a long text in a short HTML does.
    const QString style = QStringLiteral("<style>") + QString(60000, u'x') + QStringLiteral("</style>");
    // The style alone has 60000 characters and the visible text is one word, so the bound of 100
    // fails as soon as style is counted.
    EXPECT_LT(BodyTextLength(true, QString(),
                             QStringLiteral("<html><head>") + style +
                                 QStringLiteral("</head><body><p>Hallo</p></body></html>")),
              100);
    EXPECT_GT(BodyTextLength(true, QString(),
                             QStringLiteral("<p>") + QString(DetectLengthLimit + 10, u'w') +
                                 QStringLiteral("</p>")),
              DetectLengthLimit);
    // For a body that is not HTML only the plain text counts, however long the HTML passed beside
    // it.
    EXPECT_EQ(BodyTextLength(false, QStringLiteral("abc"), QStringLiteral("<p>") + QString(60000, u'w')), 3);
}

TEST(TranslationLogicTest, TheStepsOfADisplay)
{
    // What rules translation out comes first: a message in Sent Items gives None although it has a
    // current translation, and an encrypted one although its language is known. After that a
    // current translation goes before a detected language, and detection runs only when neither is
    // there.
    const struct
    {
        const char *Name;
        bool Enabled;
        int FolderType;
        bool Encrypted, HasCurrent;
        // A blank value counts as nothing detected, so the row with a single space still asks for
        // detection.
        const char *Detected;
        TDisplayStep Step;
    } cases[] = {
        {"off", false, mftInbox, false, true, "de", TDisplayStep::None},
        {"current translation", true, mftInbox, false, true, "de", TDisplayStep::ShowTranslated},
        {"detected before", true, mftInbox, false, false, "de", TDisplayStep::ShowDetected},
        {"nothing known", true, mftInbox, false, false, "", TDisplayStep::Detect},
        {"ordinary folder", true, OrdinaryFolderType, false, false, " ", TDisplayStep::Detect},
        {"encrypted", true, mftInbox, true, false, "", TDisplayStep::None},
        {"encrypted, detected before", true, mftInbox, true, false, "de", TDisplayStep::None},
        {"outbox", true, mftOutbox, false, false, "", TDisplayStep::None},
        {"sent", true, mftSentItems, false, true, "de", TDisplayStep::None},
        {"deleted", true, mftDeletedItems, false, false, "de", TDisplayStep::None},
        {"drafts", true, mftDrafts, false, false, "", TDisplayStep::None},
        {"templates", true, mftTemplates, false, false, "", TDisplayStep::None},
        {"spam", true, mftSpam, false, false, "", TDisplayStep::None},
        {"archive", true, mftArchive, false, false, "", TDisplayStep::Detect},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(
            DisplayStepFor(c.Enabled, c.FolderType, c.Encrypted, c.HasCurrent, QString::fromUtf8(c.Detected)),
            c.Step);
    }
}

TEST(TranslationLogicTest, ACurrentTranslationForAnotherTargetFallsBack)
{
    // FallBack needs a stored translation whose target differs from the one wanted now, as with de
    // to en when fr is set. Without a source language or a stored text there is nothing to fall
    // back from, and the step is None.
    const struct
    {
        const char *From, *To;
        bool Stored;
        const char *Target;
        TTranslatedStep Step;
    } cases[] = {
        {"de", "en", true, "en", TTranslatedStep::ShowTranslated},
        {"de", "EN", true, "en", TTranslatedStep::ShowTranslated},
        {"de", "en", true, "fr", TTranslatedStep::FallBack},
        {"de", "en", false, "en", TTranslatedStep::None},
        {"", "en", true, "en", TTranslatedStep::None},
        {"", "", false, "en", TTranslatedStep::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.From) + "_" + c.To + " -> " + c.Target);
        EXPECT_EQ(TranslatedStepFor(QString::fromUtf8(c.From), QString::fromUtf8(c.To), c.Stored,
                                    QString::fromUtf8(c.Target)),
                  c.Step);
    }
}

TEST(TranslationLogicTest, TheTranslateLinkGoesBackAndForth)
{
    // A translation on screen leads back to the original whatever else is set. Otherwise a stored
    // one is used even offline, and only without it does being online decide between requesting
    // and asking to go online. With no source language nothing can be requested.
    const struct
    {
        bool TranslatedShown;
        const char *Source;
        bool Stored, Online;
        TTranslateAction Action;
    } cases[] = {
        {true, "de", true, true, TTranslateAction::ShowOriginal},
        {true, "", false, false, TTranslateAction::ShowOriginal},
        {false, "de", true, true, TTranslateAction::UseStored},
        {false, "de", true, false, TTranslateAction::UseStored},
        {false, "de", false, true, TTranslateAction::Request},
        {false, "de", false, false, TTranslateAction::AskOnline},
        {false, "", false, true, TTranslateAction::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.TranslatedShown << c.Source << c.Stored << c.Online);
        EXPECT_EQ(TranslateActionFor(c.TranslatedShown, QString::fromUtf8(c.Source), c.Stored, c.Online),
                  c.Action);
    }
}

TEST(TranslationLogicTest, AnswersForOtherMessagesAreDroppedAndEmptyOnesFail)
{
    // Whether the answer belongs to the focused message is settled before its text is looked at: 7
    // and 8 with no text is Drop, so a message left behind reports no failure. An id of 0 does not
    // match even itself, and text of only white space counts as empty.
    const struct
    {
        qint64 Focused, Answer;
        const char *Text;
        TAnswerUse Use;
    } cases[] = {
        {7, 7, "Hello", TAnswerUse::Use},  {7, 8, "Hello", TAnswerUse::Drop},
        {0, 0, "Hello", TAnswerUse::Drop}, {7, 8, "", TAnswerUse::Drop},
        {7, 7, "", TAnswerUse::Failed},    {7, 7, " \n", TAnswerUse::Failed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Focused << "/" << c.Answer << "/" << c.Text);
        EXPECT_EQ(AnswerUseFor(c.Focused, c.Answer, QString::fromUtf8(c.Text)), c.Use);
    }
}

} // namespace
