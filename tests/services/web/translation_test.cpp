/*
 * Tests the path of a text through translation: HTML is split into the runs between its tags, the
 * runs go out as one request, and the answers are merged back between the same tags. The first
 * tests check splitting and merging alone; the fixture then runs the detect and translate threads
 * against the local peer and inspects the results, the recorded requests and the log. Its helpers
 * return an optional that tells two outcomes apart: no value means the receiver was not called, an
 * empty result means it was called without a translation.
 */
#include "services/web/translation.h"

#include "app/core/log_files_history.h"
#include "app/start/settings.h"
#include "services/web/web_services.h"
#include "tests/common/wait_until.h"
#include "tests/services/web/web_peer_test.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QPointer>
#include <QUrlQuery>

#include <optional>

// The cutting of HTML into text runs and their joining, and the detect and translate requests
// against the local peer, which checks the key and answers in the service's documented form.

namespace translation_test {
namespace {

struct TRunCase
{
    const char *Name;
    QString HTML;
    QStringList Runs;
    // Sum of the characters in Runs, with blanks and undecoded entities counted as they stand.
    int Length;
};

TEST(HTMLTextRuns, RunsAndLengthsOfTheTextBetweenTags)
{
    // Text becomes a run when a tag follows it: in "Hello <b>world</b>!" the runs are "Hello " and
    // "world", 6 + 5 = 11, and "Only text" gives none. "&amp;" counts as five characters, so "Fish
    // &amp; chips" makes 16.
    const TRunCase cases[] = {
        {"paragraph", "<p>Hello world</p>", {"Hello world"}, 11},
        {"lone letter and digits", "<b>a</b><i>42</i>", {}, 0},
        {"style and script in any case",
         "<STYLE>p { color: red }</Style><p>Some text</p><ScRiPt type=x>var s = 'hello there';</SCRIPT>",
         {"Some text"},
         9},
        {"text after the last tag", "Hello <b>world</b>!", {"Hello ", "world"}, 11},
        {"blanks count untrimmed", "<p>  Zwei Worte </p><p> \t </p>", {"  Zwei Worte "}, 13},
        {"entities stay in the run", "<p>Fish &amp; chips</p>", {"Fish &amp; chips"}, 16},
        {"no tags at all", "Only text", {}, 0},
        {"empty", "", {}, 0},
    };
    for (const TRunCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SplitHTMLTextRuns(c.HTML), c.Runs);
        EXPECT_EQ(HTMLTextLength(c.HTML), c.Length);
    }
}

TEST(HTMLTextRuns, TranslatableRuns)
{
    // In these cases a run needs at least two characters once blanks and control characters at its
    // ends are gone, and one of them has to be a letter. "x." and "Ä1" pass, "  a  " is too short,
    // and "1 2 3 4" has no letter.
    const struct
    {
        QString Text;
        bool Translatable;
    } cases[] = {
        {"ab", true},   {"  a  ", false},   {"12", false}, {"\t\r\nÄ1\n", true}, {"日本", true},
        {"- -", false}, {QString(), false}, {"x.", true},  {"\x01Ok\x1f", true}, {"1 2 3 4", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsTranslatableRun(c.Text), c.Translatable) << c.Text.toStdString();
}

TEST(HTMLTextRuns, MergePutsTranslationsBetweenTheTags)
{
    // With too few entries the remaining runs keep their original text. Surplus entries are not
    // lost but added at the very end: A and B fill the two runs, C and D follow the "!". Runs that
    // are not translatable use up no entry, so "7" stays and "Guten Tag" lands in the second
    // paragraph.
    const struct
    {
        const char *Name;
        QString HTML;
        QStringList Entries;
        QString Merged;
    } cases[] = {
        {"one per run", "Hello <b>world</b>!", {"Hallo ", "Welt"}, "Hallo <b>Welt</b>!"},
        {"fewer entries than runs", "Hello <b>world</b>!", {"Hallo "}, "Hallo <b>world</b>!"},
        {"more entries than runs", "Hello <b>world</b>!", {"A", "B", "C", "D"}, "A<b>B</b>!CD"},
        {"no runs", "<b>a</b><i>42</i>", {}, "<b>a</b><i>42</i>"},
        {"style and script copied",
         "<style>b{}</style><p>Text one</p><SCRIPT>alert('no')</SCRIPT>",
         {"Eins"},
         "<style>b{}</style><p>Eins</p><SCRIPT>alert('no')</SCRIPT>"},
        {"untranslatable runs keep their place",
         "<p>7</p><p>Good day</p>",
         {"Guten Tag"},
         "<p>7</p><p>Guten Tag</p>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The merge empties the list it is given, so it works on a copy of the constant case data.
        QStringList entries = c.Entries;
        EXPECT_EQ(MergeHTMLTextRuns(c.HTML, entries), c.Merged);
        EXPECT_TRUE(entries.isEmpty());
    }
}

// Has four translatable runs, numbered 0 to 3 in the requests: "Guten Morgen,", "das Treffen ist
// ", "morgen" and " um zehn Uhr.". The style block is not one of them.
const QString MorningHTML =
    QStringLiteral("<html><head><style>p { margin: 0 }</style></head><body><p>Guten Morgen,</p>"
                   "<p>das Treffen ist <b>morgen</b> um zehn Uhr.</p></body></html>");

class Translation : public WebPeerTest
{
protected:
    void SetUp() override
    {
        WebPeerTest::SetUp();
        // The log is shared by the whole program; without this, lines from earlier tests would
        // count in the log test.
        ClearLogHistories();
    }

    struct TDetected
    {
        QString Result;
        qint64 Id = 0;
    };
    // Waits for the thread object to be gone, not for the callback: the QPointer turns null when
    // the object is destroyed. That way the helper also returns when the receiver is not called at
    // all, and the empty optional reports it.
    std::optional<TDetected> detect(const QString &text, qint64 id)
    {
        std::optional<TDetected> got;
        QPointer<TATDetectLanguageThread> thread = new TATDetectLanguageThread(
            [&](TATDetectLanguageThread *t) {
                got = TDetected{t->Result(), t->ItemID()};
            },
            text, id);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return thread.isNull(); }));
        return got;
    }
    std::optional<QString> translate(const QString &text, const QString &from, const QString &to, bool html)
    {
        std::optional<QString> got;
        QPointer<TATranslateThread> thread = new TATranslateThread(
            [&](TATranslateThread *t) {
                // The caller's id has to come back unchanged; 77 is the one passed in below.
                EXPECT_EQ(t->ItemID(), 77);
                got = t->Result();
            },
            text, from, to, html, 77);
        EXPECT_TRUE(qrvltest::waitUntil([&] { return thread.isNull(); }));
        return got;
    }
    // Reads the texts back out of the recorded body, a JSON array of objects with a "Text" member.
    // A body that is not such an array gives an empty list, so the comparison fails instead of
    // crashing.
    QStringList sentTexts(const QJsonObject &request) const
    {
        QStringList texts;
        for (const QJsonValue &entry :
             QJsonDocument::fromJson(request.value("body").toString().toUtf8()).array())
            texts.append(entry.toObject().value("Text").toString());
        return texts;
    }
};

TEST_F(Translation, DetectionGivesTheTranslatableLanguagesWithTheirAlternatives)
{
    const std::optional<TDetected> got = detect(QStringLiteral("Guten Morgen, das Treffen ist morgen."), 42);
    ASSERT_TRUE(got.has_value());
    // The detected language comes first, its alternatives follow after commas.
    EXPECT_EQ(got->Result, QStringLiteral("de,nl"));
    EXPECT_EQ(got->Id, 42);
    const QJsonArray requests = peer.Requests(QStringLiteral("/detect"));
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject request = requests[0].toObject();
    EXPECT_EQ(request.value("query").toString(), QStringLiteral("api-version=3.0"));
    EXPECT_EQ(request.value("method").toString(), QStringLiteral("POST"));
    const QJsonObject headers = request.value("headers").toObject();
    EXPECT_EQ(headers.value("Content-Type").toString(), QStringLiteral("application/json; charset=UTF-8"));
    EXPECT_EQ(sentTexts(request), QStringList{QStringLiteral("Guten Morgen, das Treffen ist morgen.")});
}

TEST_F(Translation, HTMLIsTranslatedRunByRunAndKeepsItsLayout)
{
    const std::optional<QString> got = translate(MorningHTML, "de", "en", true);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got,
              QStringLiteral("<html><head><style>p { margin: 0 }</style></head><body><p>Good morning,</p>"
                             "<p>the meeting is <b>tomorrow</b> at ten o'clock.</p></body></html>"));
    const QJsonArray requests = peer.Requests(QStringLiteral("/translate"));
    ASSERT_EQ(requests.size(), 1);
    const QUrlQuery query(requests[0].toObject().value("query").toString());
    EXPECT_EQ(query.queryItemValue("api-version"), QStringLiteral("3.0"));
    EXPECT_EQ(query.queryItemValue("to"), QStringLiteral("en"));
    EXPECT_EQ(query.queryItemValue("from"), QStringLiteral("de"));
    EXPECT_EQ(query.queryItemValue("textType"), QStringLiteral("html"));
    // The runs are sent with their outer blanks. These keep the words apart around <b> once the
    // translations are put back.
    EXPECT_EQ(sentTexts(requests[0].toObject()),
              (QStringList{"Guten Morgen,", "das Treffen ist ", "morgen", " um zehn Uhr."}));
    EXPECT_EQ(requests[0].toObject().value("headers").toObject().value("Accept").toString(),
              QStringLiteral("application/json; charset=UTF-8"));
}

TEST_F(Translation, PlainTextIsSentWhole)
{
    const std::optional<QString> got = translate("Guten Morgen, das Treffen ist morgen.", "de", "en", false);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, QStringLiteral("Good morning, the meeting is tomorrow."));
    const QJsonArray requests = peer.Requests(QStringLiteral("/translate"));
    ASSERT_EQ(requests.size(), 1);
    // textType is sent for HTML alone; a plain text goes out without it and is not cut into runs.
    EXPECT_FALSE(QUrlQuery(requests[0].toObject().value("query").toString()).hasQueryItem("textType"));
}

// An answer element without a translation must not pull the later translations one run forward.
TEST_F(Translation, AnElementWithoutTranslationKeepsItsOwnRun)
{
    // Marks the second element, so "das Treffen ist " stays German while "tomorrow" and the text
    // after it still land in their own places.
    peer.Control({{"untranslated", QJsonArray{1}}});
    const std::optional<QString> got = translate(MorningHTML, "de", "en", true);
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->contains(QStringLiteral("<p>Good morning,</p><p>das Treffen ist <b>tomorrow</b> at ten "
                                             "o'clock.</p>")))
        << got->toStdString();
    // Not one translation: the original does not come back as its own translation.
    peer.Control({{"untranslated", QJsonArray{0, 1, 2, 3}}});
    const std::optional<QString> none = translate(MorningHTML, "de", "en", true);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty()) << none->toStdString();
}

TEST_F(Translation, HTMLWithoutTextOrWithTooMuchGivesNoTranslation)
{
    // One run of 10,000 times 5 characters, exactly the amount that is already refused. The text
    // further down has 9,999 repeats, 49,995 characters, and is sent.
    const QString words = QStringLiteral("Wort ").repeated(10000); // 50,000 characters in one run
    // The second case has 3,200 runs of 15 characters, 48,000 in all. That is less text than the
    // single run of 49,995 that goes out below, so the length of the text alone does not decide.
    const struct
    {
        const char *Name;
        QString HTML;
    } cases[] = {
        {"50,000 characters", "<p>" + words + "</p>"},
        {"many runs together reaching the limit",
         QStringLiteral("<p>")
             .append(QStringLiteral("Absatz mit Text</p><p>").repeated(3200))
             .append("x</p>")},
        {"no translatable run", "<p>1</p><b>x</b>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<QString> got = translate(c.HTML, "de", "en", true);
        // The receiver is called even though no request is made, so a caller gets an end to its
        // wait in these cases too.
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(got->isEmpty());
    }
    EXPECT_TRUE(peer.Requests(QStringLiteral("/translate")).isEmpty());
    // Just under the limit still goes out.
    const QString under =
        QStringLiteral("<p>") + QStringLiteral("Wort ").repeated(9999) + QStringLiteral("</p>");
    const std::optional<QString> got = translate(under, "de", "en", true);
    ASSERT_TRUE(got.has_value());
    // The opening tag is still in front of the answer, which shows that the large text went
    // through splitting and merging like a small one.
    EXPECT_TRUE(got->startsWith(QStringLiteral("<p>[en] Wort ")));
    EXPECT_EQ(peer.Requests(QStringLiteral("/translate")).size(), 1);
}

TEST_F(Translation, FailedAnswersGiveEmptyResultsAndTheReceiverIsStillCalled)
{
    const struct
    {
        const char *Name;
        QJsonObject Control;
        QString Key;
    } cases[] = {
        {"server error", {{"status", 500}}, WebServicesPeer::TranslationKey},
        {"HTML page under 200", {{"html", true}}, WebServicesPeer::TranslationKey},
        {"wrong key", {}, "0000aaaa0000aaaa0000aaaa0000aaaa"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        peer.Control(c.Control);
        // Set in each pass, so a case does not depend on the key its predecessor used.
        Settings::WebServices.TranslationKey = c.Key;
        const std::optional<TDetected> detected = detect("Guten Morgen", 1);
        ASSERT_TRUE(detected.has_value());
        EXPECT_TRUE(detected->Result.isEmpty());
        const std::optional<QString> html = translate(MorningHTML, "de", "en", true);
        ASSERT_TRUE(html.has_value());
        EXPECT_TRUE(html->isEmpty());
        const std::optional<QString> plain =
            translate("Guten Morgen, das Treffen ist morgen.", "de", "en", false);
        ASSERT_TRUE(plain.has_value());
        EXPECT_TRUE(plain->isEmpty());
    }
    // Three cases with one detection and two translations each give 3 and 6. A failed request is
    // therefore not repeated, and a wrong key is noticed by the peer's answer, not before sending.
    EXPECT_EQ(peer.Requests(QStringLiteral("/detect")).size(), 3);
    EXPECT_EQ(peer.Requests(QStringLiteral("/translate")).size(), 6);
}

TEST_F(Translation, WithoutAKeyNothingIsSent)
{
    Settings::WebServices.TranslationKey.clear();
    const std::optional<TDetected> detected = detect("Guten Morgen", 5);
    // A missing key still leads to a call with an empty result; being offline, tested next, does
    // not.
    ASSERT_TRUE(detected.has_value());
    EXPECT_TRUE(detected->Result.isEmpty());
    const std::optional<QString> translated = translate("Guten Morgen", "de", "en", false);
    ASSERT_TRUE(translated.has_value());
    EXPECT_TRUE(translated->isEmpty());
    EXPECT_TRUE(peer.Requests().isEmpty());
}

TEST_F(Translation, OfflineNothingIsSentAndNoReceiverCalled)
{
    offline = true;
    // No value here means that the thread ended without calling its receiver, not that it returned
    // an empty text.
    EXPECT_FALSE(detect("Guten Morgen", 5).has_value());
    EXPECT_FALSE(translate("Guten Morgen", "de", "en", false).has_value());
    EXPECT_TRUE(peer.Requests().isEmpty());
}

TEST_F(Translation, NeitherKeyNorTextReachesTheLog)
{
    const QString secretText = QStringLiteral("Geheimer Vertrag mit der Nummer 4711");
    // Failures are used because they write to the log, which is where a text or key could slip in.
    peer.Control({{"status", 500}});
    detect(secretText, 1);
    translate(secretText, "de", "en", false);
    peer.Control({{"html", true}});
    translate("<p>" + secretText + "</p>", "de", "en", true);
    const QString log = RecentLogLines();
    // One mention for each of the three failed calls. This also shows that the log has content; on
    // an empty one the checks for absent words below would prove nothing.
    EXPECT_EQ(log.count(QStringLiteral("Translation")), 3) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("HTTP 500")));
    EXPECT_FALSE(log.contains(QLatin1String(WebServicesPeer::TranslationKey)));
    // Searches for a word stem and the number, so a shortened or partly logged text is found as
    // well.
    EXPECT_FALSE(log.contains(QStringLiteral("Geheim")));
    EXPECT_FALSE(log.contains(QStringLiteral("4711")));
}

} // namespace
} // namespace translation_test
