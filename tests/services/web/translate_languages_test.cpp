/*
 * Checks the process-wide list of translation languages: its built-in 52 entries, the look-ups by
 * code and by language file, and its replacement by a list fetched from the local peer. Readers
 * get their own copies, so the tests hold a copy across a refresh and compare it with the list
 * afterwards. A replacement has to contain languages; otherwise the present list stays. As the
 * list and the settings are shared state, both fixtures load the built-in list before and after
 * each test.
 */
#include "services/web/translate_languages.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "services/web/web_services.h"
#include "tests/common/wait_until.h"
#include "tests/services/web/web_peer_test.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QUrlQuery>

#include <optional>
#include <set>

// The list of target languages: the copy kept in the program, the look-ups, the choice of the
// target language, and the refresh from the local peer, which must never leave readers with an
// empty or half-replaced list.

namespace translate_languages_test {
namespace {

// Keeps the order of the list, so comparing the result checks the sorting as well as the content.
QStringList codesOf(const std::vector<TATLanguage> &languages)
{
    QStringList codes;
    for (const TATLanguage &language : languages)
        codes.append(language.Code);
    return codes;
}

class TranslateLanguagesList : public ::testing::Test
{
protected:
    void SetUp() override { LoadDefaultTranslateLanguages(); }
    // The setting and the interface language file are cleared too, because both feed the choice of
    // the target language and would carry over into the next test.
    void TearDown() override
    {
        LoadDefaultTranslateLanguages();
        Settings::Mail.TranslationLanguage.clear();
        CurrentLanguageFile.clear();
    }
};

TEST_F(TranslateLanguagesList, TheKeptCopyHoldsTheFiftyTwoLanguagesByNativeName)
{
    const std::vector<TATLanguage> languages = TranslateLanguages();
    ASSERT_EQ(languages.size(), 52u);
    // Starts at 1 to compare each entry with the one before it. The strict comparison also rules
    // out two equal native names. It goes by character code and not by locale, so names in Arabic
    // script come after the Latin ones.
    for (size_t i = 1; i < languages.size(); ++i)
        EXPECT_LT(QString::compare(languages[i - 1].NativeName, languages[i].NativeName, Qt::CaseSensitive),
                  0)
            << languages[i].Code.toStdString();
    std::set<QString> rightToLeft;
    for (const TATLanguage &language : languages) {
        EXPECT_FALSE(language.Name.isEmpty()) << language.Code.toStdString();
        EXPECT_FALSE(language.NativeName.isEmpty()) << language.Code.toStdString();
        // LocalNames is one string of "code=name" pairs split by commas, so 51 commas mean 52
        // names. A comma inside a name would upset this count.
        EXPECT_EQ(language.LocalNames.count(u',') + 1, 52) << language.Code.toStdString();
        if (language.RightToLeft)
            rightToLeft.insert(language.Code);
    }
    EXPECT_EQ(rightToLeft, (std::set<QString>{"ar", "he", "fa"}));
    // Service codes outside the allowed set are left out.
    EXPECT_FALSE(FindTranslateLanguage(QStringLiteral("yue")).has_value());
    EXPECT_FALSE(FindTranslateLanguage(QStringLiteral("bn")).has_value());
}

TEST_F(TranslateLanguagesList, LookUpsIgnoreLetterCase)
{
    const std::optional<TATLanguage> chinese = FindTranslateLanguage(QStringLiteral("ZH-HANS"));
    ASSERT_TRUE(chinese.has_value());
    // The entry comes back with its stored spelling, not with that of the search.
    EXPECT_EQ(chinese->Code, QStringLiteral("zh-Hans"));
    EXPECT_FALSE(FindTranslateLanguage(QStringLiteral("xx")).has_value());
    EXPECT_FALSE(FindTranslateLanguage(QString()).has_value());

    const std::optional<TATLanguage> english = FindTranslateLanguage(QStringLiteral("en"));
    ASSERT_TRUE(english.has_value());
    // An interface code that has no local name, or an empty code, falls back to Name: both "xx"
    // and "" give "English".
    const struct
    {
        QString Interface, Name;
    } names[] = {
        {"de", "Englisch"}, {"DE", "Englisch"}, {"en", "English"}, {"xx", "English"}, {"", "English"}};
    for (const auto &c : names)
        EXPECT_EQ(english->GetLocalName(c.Interface), c.Name) << c.Interface.toStdString();
    const std::optional<TATLanguage> german = FindTranslateLanguage(QStringLiteral("de"));
    ASSERT_TRUE(german.has_value());
    EXPECT_EQ(german->GetLocalName(QStringLiteral("en")), QStringLiteral("German"));
    EXPECT_EQ(german->GetLocalName(QStringLiteral("de")), QStringLiteral("Deutsch"));

    // Built by hand for a case of its own: "de=" is present but has no name after it. It counts as
    // missing, so Name is returned, while "fr=" in the same string still works.
    TATLanguage emptyName{QStringLiteral("Dutch"), QStringLiteral("nl"), QStringLiteral("Nederlands"),
                          QStringLiteral("de=,fr=néerlandais"), false};
    EXPECT_EQ(emptyName.GetLocalName(QStringLiteral("de")), QStringLiteral("Dutch"));
    EXPECT_EQ(emptyName.GetLocalName(QStringLiteral("fr")), QStringLiteral("néerlandais"));
}

TEST_F(TranslateLanguagesList, LanguageFilesNameTheirTargetLanguage)
{
    // The folder is cut at either kind of slash, the extension is optional and letter case is
    // ignored. "/x.y/German" has its dot in the folder: cutting at the last dot first would leave
    // "/x" instead of "German". Names without an entry, and the empty one, give "en".
    const struct
    {
        QString File, Code;
    } cases[] = {
        {"/usr/share/qrvl/languages/German.lng", "de"},
        {"german.LNG", "de"},
        {"C:\\Program Files\\QRVL\\Chinese_Simpl.lng", "zh-Hans"},
        {"Belarusian.lng", "ru"},
        {"/x/PortuguesePT.lng", "pt-PT"},
        {"SerbianCYR", "sr-Cyrl"},
        {"/x/Klingon.lng", "en"},
        {"/x.y/German", "de"},
        {"", "en"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LanguageFileToTranslateCode(c.File), c.Code) << c.File.toStdString();
}

TEST_F(TranslateLanguagesList, TheTargetLanguageSettingWinsOverTheInterfaceLanguage)
{
    CurrentLanguageFile = QStringLiteral("/usr/share/qrvl/languages/German.lng");
    Settings::Mail.TranslationLanguage = QStringLiteral("fr");
    // A target language that is set is used as it is, although the interface is German; the file
    // name counts once the setting is empty.
    EXPECT_EQ(GetDefaultTranslateLanguage(), QStringLiteral("fr"));
    Settings::Mail.TranslationLanguage.clear();
    EXPECT_EQ(GetDefaultTranslateLanguage(), QStringLiteral("de"));
    CurrentLanguageFile = QStringLiteral("/usr/share/qrvl/languages/Esperanto.lng");
    EXPECT_EQ(GetDefaultTranslateLanguage(), QStringLiteral("en"));
}

TEST_F(TranslateLanguagesList, AnswersWithoutLanguagesParseToNothingAndKeepTheList)
{
    // In turn: nothing, a page instead of JSON, JSON without "translation", "translation" as an
    // array instead of an object, and a well-formed answer whose one language is outside the
    // allowed set.
    const QString answers[] = {
        QString(),
        QStringLiteral("<html><body>Sign in</body></html>"),
        QStringLiteral("{\"dictionary\": {}}"),
        QStringLiteral("{\"translation\": []}"),
        QStringLiteral(
            "{\"translation\": {\"tlh-Latn\": {\"name\": \"Klingon\", \"nativeName\": \"Klingon\"}}}"),
    };
    for (const QString &answer : answers) {
        EXPECT_TRUE(ParseLangsJSon(answer).empty()) << answer.toStdString();
        // An empty list is refused with false, which is what keeps a useless answer from wiping
        // out the languages.
        EXPECT_FALSE(SetTranslateLanguages(ParseLangsJSon(answer)));
    }
    EXPECT_EQ(TranslateLanguages().size(), 52u);
}

class TranslateLanguagesRefresh : public WebPeerTest
{
protected:
    void SetUp() override
    {
        WebPeerTest::SetUp();
        LoadDefaultTranslateLanguages();
        // With translation off a refresh returns without a request, so the tests of this fixture
        // need it on.
        Settings::Mail.TranslationEnabled = true;
    }
    void TearDown() override
    {
        WebPeerTest::TearDown();
        LoadDefaultTranslateLanguages();
    }

    // Fits just those cases in which the callback is called. Offline or with translation off it is
    // not, and this would wait until the timeout. The empty optional returned then equals neither
    // true nor false, so the comparison in the test fails too.
    std::optional<bool> refresh()
    {
        std::optional<bool> replaced;
        RefreshTranslateLanguages([&](bool r) { replaced = r; });
        EXPECT_TRUE(qrvltest::waitUntil([&] { return replaced.has_value(); }));
        return replaced;
    }
};

TEST_F(TranslateLanguagesRefresh, TheServicesListReplacesTheKeptOne)
{
    const std::vector<TATLanguage> before = TranslateLanguages();
    EXPECT_EQ(refresh(), std::optional<bool>(true));
    const std::vector<TATLanguage> after = TranslateLanguages();
    // Sorted by native name, not by code: Deutsch, English, Français, Nederlands, then the Arabic
    // name.
    EXPECT_EQ(codesOf(after), (QStringList{"de", "en", "fr", "nl", "ar"}));
    ASSERT_TRUE(FindTranslateLanguage(QStringLiteral("ar")).has_value());
    EXPECT_TRUE(FindTranslateLanguage(QStringLiteral("ar"))->RightToLeft);
    EXPECT_EQ(FindTranslateLanguage(QStringLiteral("fr"))->NativeName, QStringLiteral("Français"));
    EXPECT_EQ(FindTranslateLanguage(QStringLiteral("nl"))->GetLocalName(QStringLiteral("de")),
              QStringLiteral("Niederländisch"));
    // What a reader took before is its own and stays whole.
    EXPECT_EQ(before.size(), 52u);
    EXPECT_TRUE(codesOf(before).contains(QStringLiteral("ja")));

    const QJsonArray requests = peer.Requests(QStringLiteral("/languages"));
    ASSERT_EQ(requests.size(), 1);
    const QUrlQuery query(requests[0].toObject().value("query").toString());
    EXPECT_EQ(query.queryItemValue("api-version"), QStringLiteral("3.0"));
    EXPECT_EQ(query.queryItemValue("scope"), QStringLiteral("translation"));
    // The list is requested without the subscription key, unlike detection and translation.
    EXPECT_FALSE(requests[0].toObject().value("headers").toObject().contains("Ocp-Apim-Subscription-Key"));
}

TEST_F(TranslateLanguagesRefresh, ABadAnswerKeepsTheList)
{
    const struct
    {
        const char *Name;
        QJsonObject Control;
    } cases[] = {
        {"HTML under 200", {{"html", true}, {"routes", QJsonArray{"/languages"}}}},
        {"server error", {{"status", 500}}},
        {"too slow", {{"delay", 1.5}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        peer.Control(c.Control);
        // The callback is still called after a failure; false says that the list was not replaced.
        EXPECT_EQ(refresh(), std::optional<bool>(false));
        EXPECT_EQ(TranslateLanguages().size(), 52u);
    }
    // The record is not cleared between the cases, so three means one request per case and no
    // second try after a failure.
    EXPECT_EQ(peer.Requests(QStringLiteral("/languages")).size(), 3);
}

// A reader walks its copy while refreshes run on their own thread; the copy never changes under it.
TEST_F(TranslateLanguagesRefresh, AReaderWalksItsCopyWhileTheListIsReplaced)
{
    const std::vector<TATLanguage> copy = TranslateLanguages();
    std::optional<bool> replaced;
    // Called directly, because the refresh() helper would wait for the end and leave nothing to
    // walk meanwhile.
    RefreshTranslateLanguages([&](bool r) { replaced = r; });
    // Walks until the refresh is over, as long as that takes on a loaded machine.
    const QDeadlineTimer deadline(20000);
    int walks = 0;
    while (!replaced.has_value() && !deadline.hasExpired()) {
        int rightToLeft = 0;
        for (const TATLanguage &language : copy)
            rightToLeft += language.RightToLeft && language.Name.size() > 0 ? 1 : 0;
        // The three are ar, he and fa of the built-in list. A copy that shared its data with the
        // replaced list would lose some of them.
        ASSERT_EQ(rightToLeft, 3);
        // German is in the old list and in the new one, so this look-up has to succeed at whatever
        // moment the exchange happens; an empty or half-filled list would fail it.
        ASSERT_TRUE(FindTranslateLanguage(QStringLiteral("de")).has_value());
        ++walks;
        // Gives this thread's pending events up to 5 ms between two walks, so the loop does not
        // hold them up while it runs.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_GT(walks, 0);
    // Fails as well when the deadline ended the loop, since the optional is then still empty.
    ASSERT_EQ(replaced, std::optional<bool>(true));
    EXPECT_EQ(copy.size(), 52u);
    EXPECT_EQ(TranslateLanguages().size(), 5u);
}

TEST_F(TranslateLanguagesRefresh, NothingIsAskedOfflineOrWithTranslationOff)
{
    offline = true;
    RefreshTranslateLanguages([](bool) { ADD_FAILURE() << "no refresh offline"; });
    // Back online first, so that in the second call the switch alone holds the request back.
    offline = false;
    Settings::Mail.TranslationEnabled = false;
    RefreshTranslateLanguages([](bool) { ADD_FAILURE() << "no refresh with translation off"; });
    EXPECT_TRUE(peer.Requests().isEmpty());
    EXPECT_EQ(TranslateLanguages().size(), 52u);
}

} // namespace
} // namespace translate_languages_test
