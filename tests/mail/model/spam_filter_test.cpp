// The Bayesian spam filter on a real database: tokens, probabilities, scores, training, the stored
// tables with their optimisation, and Message-IDs that hold the tables' own separators.

#include "mail/model/spam_filter.h"

#include "app/start/settings.h"
#include "items/core/database_params.h"
#include "mail/model/mail_account.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "tests/mail/model/mail_account_fixture.h"
#include "tests/mail/model/message_fixture.h"

namespace {

using mailmodeltest::crlf;

// Checks the Bayesian spam filter from the splitting of text into tokens up to the tables it keeps
// in the database. The plain tests call the parsing functions or a local filter, while those on
// this fixture work with the shared filter from SpamFilterInstance(), which reaches the test
// database through the SpamFilterConnection hook. That instance keeps its trained state until
// FreeSpamFilter(), so tests of stored data call Store, free the instance and ask for it again,
// which makes it load from the database. A reference taken before the free must not be used after
// it. Other tests write table text straight into the database parameters, which has to happen
// before the instance is first asked for.
class SpamFilterTest : public mailmodeltest::MailAccountTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the hook, the account and the message list below all
        // use what it prepares.
        MailAccountTest::SetUp();
        // FullLogs is a global setting, so its value is kept here and put back in TearDown;
        // otherwise the change would reach tests of other suites.
        m_fullLogs = Settings::Sync.FullLogs;
        Settings::Sync.FullLogs = false;
        SpamFilterConnection = [this] { return fresh.get(); };
        account = &storedAccount(QStringLiteral("A"));
        messages = std::make_unique<TMessageList>(fresh.get());
    }
    void TearDown() override
    {
        // The filter goes first, while its connection hook still answers. Left alive, it would
        // hand this test's trained words to the next test.
        FreeSpamFilter();
        SpamFilterConnection = nullptr;
        Settings::Sync.FullLogs = m_fullLogs;
        // The list was built on the fixture's connection, so it is dropped before the base class
        // tears down.
        messages.reset();
        MailAccountTest::TearDown();
    }

    // Builds a small message around the given body and leaves it in the messages list. The id
    // becomes the Message-ID, by which the filter recognises a trained message, so tests choose
    // distinct ids unless they mean the same mail. Folder 0 stands for the account's inbox.
    TMessage &mail(const QString &id, const QByteArray &body, qint32 folder = 0)
    {
        TMessage *m = messages->AddNew();
        m->SetidAccount(account->idAccount());
        m->SetidFolder(folder ? folder : account->GetSpecialFolders(mftInbox));
        m->SetSourceText(crlf("From: a@example.org\nTo: b@example.org\nSubject: note\nMessage-ID: <" +
                              id.toUtf8() + ">\n\n" + body + "\n"));
        return *m;
    }
    // Trains n messages of one class, each with the given words.
    void train(TSpamFilter &filter, int n, bool spam, const QByteArray &words, const QString &prefix)
    {
        // The running number gives each message its own Message-ID. With one shared id the filter
        // would count a single message, however large n is.
        for (int i = 0; i < n; ++i)
            filter.AddMessage(mail(prefix + QString::number(i), words), account, spam);
    }

    TMailAccount *account = nullptr;
    std::unique_ptr<TMessageList> messages;

private:
    bool m_fullLogs = true;
};

TEST(SpamFilterTokens, Table)
{
    // Together the rows fix the token rules: 4 to 20 characters, lower case, marks such as - . ' _
    // trimmed at the ends but kept inside, duplicates merged and the result sorted. In the row
    // with Grüße, x and y are too short, and quote comes before zeta although it stands later in
    // the text.
    struct Case
    {
        const char16_t *text;
        QStringList tokens;
    } cases[] = {
        {u"Hello-World...", {QStringLiteral("hello-world")}},
        {u"----- ---", {}},
        {u"abcdefghijklmnopqrstu", {}}, // 21 characters
        {u"abcdefghijklmnopqrst", {QStringLiteral("abcdefghijklmnopqrst")}},
        {u"abcd abc", {QStringLiteral("abcd")}},
        {u"_'-.word'_ WORD", {QStringLiteral("word")}},
        {u"x«Grüße»y;zeta,\u201Cquote\u201D",
         {QStringLiteral("grüße"), QStringLiteral("quote"), QStringLiteral("zeta")}},
        {u"a.b.c.d", {QStringLiteral("a.b.c.d")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpamFilterTokens(QString::fromUtf16(c.text)), c.tokens)
            << QString::fromUtf16(c.text).toStdString();
    QString many;
    // Gives 700 different tokens, tok0000 to tok0699, in ascending order. The cap keeps the first
    // 500, so tok0499 is the last one in and tok0500 the first one left out.
    for (int i = 0; i < 700; ++i)
        many += QStringLiteral("tok%1 ").arg(i, 4, 10, QChar(u'0'));
    EXPECT_EQ(SpamFilterTokens(many).size(), 500);
    EXPECT_FALSE(SpamFilterTokens(many).contains(QStringLiteral("tok0500")));
}

TEST(SpamFilterTokens, LowerCaseMatchesTheGeneralConversion)
{
    // Plain ASCII tokens are lowered by a shortcut; each of these must come out as the general
    // conversion lowers it, including letters that lower to two characters or to a non-ASCII one.
    const char16_t *words[] = {
        u"MiXeD-Case_09",
        u"ABCDEFGHIJKLMNOPQRST",
        u"A1B2C3D4",
        u"Stra\u00DFE",
        u"\u0130STANBUL",
        u"KELVIN\u212A",
        u"\u01C5EMAL",
        u"\uFF21\uFF22\uFF23\uFF24",
        u"\u03A3\u039F\u03A6\u039F\u03A3",
        u"caf\u00C9s",
        u"\U0001D400BCDE",
    };
    QString text;
    QStringList expected;
    for (const char16_t *word : words) {
        const QString w = QString::fromUtf16(word);
        // Each word goes in as written and in upper case, because upper-casing can change the
        // letters themselves: StraßE turns into STRASSE, which lowers to strasse and not back to
        // straße, so both tokens are expected.
        text += w + u' ' + w.toUpper() + u' ';
        for (const QString &form : {w, w.toUpper()})
            if (form.size() >= 4 && form.size() <= 20 && !expected.contains(form.toLower()))
                expected << form.toLower();
    }
    // The filter returns its tokens sorted, so the expected list needs the same order for a plain
    // list comparison.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SpamFilterTokens(text), expected);
}

// Every separator ends a token, every other mark stays inside one; a token seen again in another
// letter case counts once, also toward the 500-token cap.
TEST(SpamFilterTokens, SeparatorsRepeatsAndTheCap)
{
    const char16_t separators[] =
        u"\t\n\r ;,:(){}\"/\\<>!?[]|+*=\u2018\u2019\u201C\u201D\u201E\u00AB\u00BB\u2026";
    // Walks the literal up to its terminating zero. Both halves are long enough to be tokens by
    // themselves, so a mark that failed to separate would show up as one joined token.
    for (const char16_t *s = separators; *s; ++s) {
        const QString text = QStringLiteral("Alpha") + QChar(*s) + QStringLiteral("beta2");
        EXPECT_EQ(SpamFilterTokens(text), QStringList({QStringLiteral("alpha"), QStringLiteral("beta2")}))
            << int(*s);
    }
    // A range loop over a string literal also visits the terminating zero, hence the break. The
    // joined text has 10 characters, well under the limit of 20, so it must survive whole, even
    // around a no-break space.
    for (const char16_t c : u"#@&%$^~`\u00A0\u00E9") {
        if (!c)
            break;
        const QString text = QStringLiteral("Alpha") + QChar(c) + QStringLiteral("Beta");
        EXPECT_EQ(SpamFilterTokens(text), QStringList({text.toLower()})) << int(c);
    }
    EXPECT_EQ(SpamFilterTokens(QStringLiteral("Word WORD word w\u00D6rd W\u00F6RD")),
              QStringList({QStringLiteral("word"), QStringLiteral("w\u00F6rd")}));
    QString many;
    // Round i adds TOKi and a repeat of tok(i/2), which has been seen already. Only new tokens may
    // use up the cap, so it fills at i = 499 with tok0499. If repeats counted as well, 500 would
    // be reached at i = 249 and tok0499 would be missing.
    for (int i = 0; i < 700; ++i)
        many += QStringLiteral("TOK%1 tok%2 ").arg(i, 4, 10, QChar(u'0')).arg(i / 2, 4, 10, QChar(u'0'));
    const QStringList capped = SpamFilterTokens(many);
    EXPECT_EQ(capped.size(), 500);
    EXPECT_TRUE(capped.contains(QStringLiteral("tok0499")));
    EXPECT_FALSE(capped.contains(QStringLiteral("tok0500")));
    EXPECT_TRUE(std::is_sorted(capped.begin(), capped.end()));
}

// The header text the filter reads: the listed names in any letter case, folded values joined,
// addresses and the subject decoded; every other field, and a line without ": ", left out.
TEST(SpamFilterTokens, HeaderTextKeepsTheListedFieldsInAnyCase)
{
    // No database is needed here, because the header text is read from the message's own source.
    TMessageList list(nullptr);
    TMessage *m = list.AddNew();
    // The lines that must drop out are near misses: Bcc has no blank after its colon, one name
    // holds a non-ASCII byte, and Subjects only begins with a listed name. The literal is split
    // after \xfc because the compiler would otherwise read the following b as one more hex digit.
    m->SetSourceText(mailmodeltest::crlf("SUBJECT: =?utf-8?q?Gr=C3=BC=C3=9Fe?= again\n"
                                         "x-MAILER: Tool 1\n"
                                         "Received: from a\n"
                                         "\tby b\n"
                                         "X-Other: dropped\n"
                                         "Bcc:no-blank\n"
                                         "S\xfc"
                                         "bject: dropped too\n"
                                         "Subjects: dropped\n"
                                         "LIST-id: <l.example>\n"
                                         "to: b@example.org\n"
                                         "\n"
                                         "Body\n"));
    // Fields come out in the order of the message, values only, each closed by CRLF. The folded
    // Received line is joined with one blank in place of the line break and tab.
    EXPECT_EQ(SpamFilterHeaderText(*m), QStringLiteral("Gr\u00FC\u00DFe again\r\nTool 1\r\nfrom a by b\r\n"
                                                       "<l.example>\r\nb@example.org\r\n"));
}

// Look-ups answer as the ordered search does: words made, loaded, cleared; a loaded list out of
// order (no list written here is) finds what the search finds, and what it misses stays missing.
TEST(SpamFilterWords, LookUpsAnswerAsTheOrderedSearch)
{
    TSpamFilter filter;
    TSFWordList &words = filter.Words();
    // Takes the ordered Search as the reference: where it succeeds, Find must return the very
    // object at that index, and where it fails, Find must return null. Passing false keeps Find
    // from adding the word it is asked for.
    const auto agrees = [&words](const QString &text) {
        int index = 0;
        const bool searched = words.Search(text, index);
        TSFWord *found = words.Find(text, false);
        return searched ? found == words.Get(index) : found == nullptr;
    };
    // A stored word line reads word=good,spam, so beta has 3 good and 4 spam.
    words.Load(QStringLiteral("alpha=1,2\r\nbeta=3,4\r\ngamma=5,6\r\n"));
    for (const char *text : {"alpha", "beta", "gamma", "delta", "", "Alpha"})
        EXPECT_TRUE(agrees(QString::fromLatin1(text))) << text;
    EXPECT_EQ(words.Find(QStringLiteral("beta"), false)->SpamCount(), 4);
    // With true, a missing word is created. The checks that follow require later look-ups to
    // return that same object, with or without the flag, so a second call must not add a
    // duplicate.
    TSFWord *delta = words.Find(QStringLiteral("delta"), true);
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(words.Find(QStringLiteral("delta"), false), delta);
    EXPECT_EQ(words.Find(QStringLiteral("delta"), true), delta);
    EXPECT_EQ(words.Count(), 4);
    // A new word has to be inserted at its sorted place, here delta between beta and gamma.
    // Appending it would break the ordered search. The strict comparison also rules out
    // duplicates.
    for (int i = 1; i < words.Count(); ++i)
        EXPECT_LT(words.Get(i - 1)->Text(), words.Get(i)->Text());
    words.Clear();
    // After Clear, Find must not return an entry remembered from before, which would be a pointer
    // to a word no longer in the list.
    EXPECT_EQ(words.Find(QStringLiteral("alpha"), false), nullptr);
    EXPECT_NE(words.Find(QStringLiteral("alpha"), true), nullptr);

    // Here zeta stands first and mu occurs twice. A binary search can miss a word that is present
    // but out of place, and Find has to miss it in the same way.
    words.Load(QStringLiteral("zeta=1,0\r\nalpha=2,0\r\nmu=3,0\r\nmu=4,0\r\nomega=5,0\r\n"));
    for (const char *text : {"zeta", "alpha", "mu", "omega", "beta"})
        EXPECT_TRUE(agrees(QString::fromLatin1(text))) << text;
}

// Writes a line and parses it back for awkward ids, among them an empty one and one that already
// looks like an escape sequence, which must not be decoded into something else.
TEST(SpamFilterLines, MessageIdsWithSeparatorsSurvive)
{
    struct Case
    {
        const char16_t *id;
    } cases[] = {{u"plain@x"}, {u"a;b@x"}, {u"a,b@x"}, {u"cr\r\nlf@x"}, {u"%3B@x"}, {u"\u0001odd@x"}, {u""}};
    for (const Case &c : cases) {
        const QString id = QString::fromUtf16(c.id);
        const QString line = SpamFilterMessageLine(7, id, QStringLiteral("1,word,more"));
        // Stored lines are separated by CRLF, so a raw line break inside an id would cut the entry
        // in two when the table is loaded.
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n'));
        qint32 serial = 0;
        QString readId, data;
        ASSERT_TRUE(ParseSpamFilterMessageLine(line, serial, readId, data));
        EXPECT_EQ(serial, 7);
        EXPECT_EQ(readId, id);
        EXPECT_EQ(data, u"1,word,more");
    }
    // Older lines: no serial, and a serial line whose id was written unescaped.
    struct Old
    {
        const char *line;
        qint32 serial;
        const char *id;
        // The data follows the last semicolon, and what stands before it is the id, with a serial
        // in front if the first part is a number. So 12;ab;cd@x;1,tok gives serial 12, id ab;cd@x
        // and data 1,tok. Without a number the serial is 0.
        const char *data;
    } old[] = {{"some-long-id@example.org;0,tok1", 0, "some-long-id@example.org", "0,tok1"},
               {"ab;cd@x;1,tok", 0, "ab;cd@x", "1,tok"},
               {"12;ab;cd@x;1,tok", 12, "ab;cd@x", "1,tok"},
               {"x@y;1", 0, "x@y", "1"}};
    for (const Old &o : old) {
        // Starts at -1 so that an expected 0 proves the parser set the value.
        qint32 serial = -1;
        QString id, data;
        ASSERT_TRUE(ParseSpamFilterMessageLine(QString::fromLatin1(o.line), serial, id, data));
        EXPECT_EQ(serial, o.serial) << o.line;
        EXPECT_EQ(id, QString::fromLatin1(o.id)) << o.line;
        EXPECT_EQ(data, QString::fromLatin1(o.data)) << o.line;
    }
}

TEST_P(SpamFilterTest, ScoresAndProbabilities)
{
    TSpamFilter &filter = *SpamFilterInstance();
    // An untrained filter has nothing to judge by and answers 0, which is different from the
    // neutral 0.5 of a trained filter that knows none of the words.
    EXPECT_EQ(filter.Score(mail(QStringLiteral("q"), "cheap pills")), 0.0f);
    train(filter, 12, true, "viagra casino lottery", QStringLiteral("s"));
    EXPECT_EQ(filter.Score(mail(QStringLiteral("q"), "viagra casino")), 0.0f); // no good mail yet
    train(filter, 12, false, "meeting agenda lottery", QStringLiteral("h"));
    // Adds a word seen only 3 times, all in good mail, and brings the good total to 15 against 12
    // spam. The totals checked next also show that scoring a message does not train it.
    train(filter, 3, false, "rare", QStringLiteral("r"));
    EXPECT_EQ(filter.SpamCount(), 12);
    EXPECT_EQ(filter.OKCount(), 15);

    struct Case
    {
        const char *token;
        // Probabilities are held between 0.1 and 0.9. The word viagra is in 12 of 12 spam and no
        // good mail, a raw ratio of 1 that is cut to 0.9; meeting and rare have a raw 0 that is
        // raised to 0.1.
        float p;
    } cases[] = {{"viagra", 0.9f}, {"meeting", 0.1f}, {"rare", 0.1f}};
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(filter.Words().Find(QString::fromLatin1(c.token), false)->Probability(filter), c.p)
            << c.token;
    TSFWord both(QStringLiteral("both"));
    // The ratio used for lottery would give 0.75 / (0.6 + 0.75), about 0.56, for 9 and 9. The
    // expected 0.5 shows that counts this low in both classes are treated as neutral, while 12 and
    // 12 are not.
    both.SetCounts(9, 9);
    EXPECT_FLOAT_EQ(both.Probability(filter), 0.5f);
    TSFWord none(QStringLiteral("none"));
    EXPECT_FLOAT_EQ(none.Probability(filter), 0.1f);
    // lottery: 12 of 12 spam, 12 of 15 good.
    const float s = 12.0f / 12.0f;
    // In numbers this is 1 / (0.8 + 1), about 0.556. Each class is measured against its own
    // message total, so equal counts lean towards spam when there is less spam than good mail.
    EXPECT_FLOAT_EQ(filter.Words().Find(QStringLiteral("lottery"), false)->Probability(filter),
                    s / (12.0f / 15.0f + s));

    // The subject word note is in every trained message, 12 of 12 and 15 of 15, which makes 1 / (1
    // + 1) = 0.5, so it does not move the score away from neutral.
    EXPECT_EQ(filter.Score(mail(QStringLiteral("q1"), "unknown words only")), 0.5f);
    // An empty body scores 0, although the subject still supplies a token.
    EXPECT_EQ(filter.Score(mail(QStringLiteral("q2"), "")), 0.0f);
    // The bounds fit two words of 0.9 or 0.1 combined by Bayes' rule: 0.81 / (0.81 + 0.01) is
    // about 0.988, and the mirrored case is about 0.012.
    EXPECT_GT(filter.Score(mail(QStringLiteral("q3"), "viagra casino")), 0.98f);
    EXPECT_LT(filter.Score(mail(QStringLiteral("q4"), "meeting agenda")), 0.02f);
}

// The intake makes a new message ready for its store (attachments taken out of its source, blobs
// made) before the spam filter scores it: the filter must read it as it came, and so must the
// checks before the score (sender, read state, whether it came whole).
TEST_P(SpamFilterTest, AMessageMadeReadyForItsStoreReadsAsItCame)
{
    // Sender and subject are encoded words in two different character sets, so a difference in
    // decoding between the two messages would show up in the comparisons.
    const QByteArray head = "From: =?utf-8?q?J=C3=BCrgen?= <Juergen@Example.org>\nTo: b@example.org\n"
                            "Subject: =?iso-8859-1?q?Gr=FC=DFe?= offer\nMessage-ID: <ready@x>\n";
    const struct
    {
        const char *Name;
        // Continues the header begun in head. The plain case starts with the blank line that ends
        // the header; the others first add their MIME fields.
        QByteArray Rest;
    } cases[] = {
        {"plain", "\nviagra casino lottery\n"},
        {"text attachment",
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b1\"\n\n--b1\nContent-Type: "
         "text/plain\n\nmeeting agenda\n--b1\nContent-Type: text/plain; name=\"notes.txt\"\n"
         "Content-Disposition: attachment; filename=\"notes.txt\"\n\nlottery winnings inside\n--b1--\n"},
        {"html and a binary attachment",
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b2\"\n\n--b2\nContent-Type: "
         "text/html; charset=utf-8\n\n<p>Cheap <b>pills</b> here</p>\n--b2\nContent-Type: "
         "application/pdf; name=\"a.pdf\"\nContent-Transfer-Encoding: base64\n"
         "Content-Disposition: attachment; filename=\"a.pdf\"\n\nJVBERi0xLjQKJcfsj6IKMSAwIG9iago=\n--b2--\n"},
        {"alternative inside mixed",
         "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"o\"\n\n--o\nContent-Type: "
         "multipart/alternative; boundary=\"i\"\n\n--i\nContent-Type: text/plain\n\nplain words\n--i\n"
         "Content-Type: text/html\n\n<p>html words</p>\n--i--\n--o\nContent-Type: image/png; name=\"x.png\"\n"
         "Content-Transfer-Encoding: base64\n\niVBORw0KGgo=\n--o--\n"},
    };
    for (const auto &c : cases) {
        const QByteArray source = crlf(head + c.Rest);
        TMessage &asItCame = *messages->AddNew();
        TMessage &ready = *messages->AddNew();
        // Both messages get the same source and the same settings, so PrepareNewForStore, called
        // on one of them only, is the sole difference between them.
        for (TMessage *m : {&asItCame, &ready}) {
            m->SetidAccount(account->idAccount());
            m->SetidFolder(account->GetSpecialFolders(mftInbox));
            m->SetSourceText(source);
            m->SetKnownNew();
        }
        ready.PrepareNewForStore();
        EXPECT_EQ(SpamFilterHeaderText(ready), SpamFilterHeaderText(asItCame)) << c.Name;
        EXPECT_EQ(ready.BodyText(), asItCame.BodyText()) << c.Name;
        // Two empty bodies would also compare equal, so this makes sure that there was text to
        // compare.
        EXPECT_FALSE(ready.BodyText().isEmpty()) << c.Name;
        EXPECT_EQ(ready.FromAddress(), asItCame.FromAddress()) << c.Name;
        EXPECT_EQ(ready.Unread(), asItCame.Unread()) << c.Name;
        EXPECT_EQ(ready.FullLoaded(), asItCame.FullLoaded()) << c.Name;
        ready.StoreNew(false);
        EXPECT_EQ(ready.BodyText(), asItCame.BodyText()) << c.Name;
        // A separate list reads the message back from the database, so the check covers what was
        // stored and not what the first object still holds in memory.
        TMessageList stored(fresh.get());
        stored.Load(QString::number(ready.idItem()));
        ASSERT_EQ(stored.Count(), 1) << c.Name;
        // The rebuilt source (the writer's own encoding) holds every file again.
        const QByteArray full = stored.Get(0)->SourceFull();
        for (const char *file : {"notes.txt", "a.pdf", "x.png"})
            EXPECT_EQ(full.contains(file), source.contains(file)) << c.Name << " " << file;
    }
}

// The intake makes a message's tokens on a helper thread before its score and its training: they
// are used while the message's header lines and body text are the ones they came from, and made
// anew once either changed.
TEST_P(SpamFilterTest, TokensMadeAheadServeOnlyTheTextTheyCameFrom)
{
    TSpamFilter &filter = *SpamFilterInstance();
    TMessage &ahead = mail(QStringLiteral("ahead"), "viagra casino lottery");
    PrepareSpamFilterTokens(ahead);
    // Computed afresh from header text and body, the two parts that tokens are made from, as a
    // reference for the tokens made ahead.
    const QStringList made = SpamFilterTokens(SpamFilterHeaderText(ahead) + ahead.BodyText());
    EXPECT_EQ(SpamFilterMessageTokens(ahead), made);
    EXPECT_TRUE(made.contains(QStringLiteral("casino")));

    // Tokens made for the message as it is are the ones the training counts.
    TMessage &planted = mail(QStringLiteral("planted"), "meeting agenda");
    PrepareSpamFilterTokens(planted);
    // Copies the whole record and replaces only its token list, so whatever ties it to the message
    // text still matches. If plantedtoken is then learned and meeting is not, training used the
    // prepared list and did not read the text again.
    auto tokens = std::make_unique<TMessage::TSpamFilterTokens>(*planted.SpamFilterTokensMadeAhead());
    tokens->Tokens = QStringList{QStringLiteral("plantedtoken")};
    planted.SetSpamFilterTokens(std::move(tokens));
    filter.AddMessage(planted, account, false);
    EXPECT_NE(filter.Words().Find(QStringLiteral("plantedtoken"), false), nullptr);
    EXPECT_EQ(filter.Words().Find(QStringLiteral("meeting"), false), nullptr);

    // Changed after its tokens were made: the training reads the message as it is now.
    const struct
    {
        // Each case changes just one of the two parts, header or body, so a check that watched
        // only one of them would fail. Gone occurs only in the old text and Come only in the new.
        const char *Name;
        QByteArray Before;
        QByteArray After;
        const char *Gone;
        const char *Come;
    } cases[] = {
        {"another subject", "Subject: cheapest\n\nsame words\n", "Subject: quarterly\n\nsame words\n",
         "cheapest", "quarterly"},
        {"another body", "Subject: same\n\nroulette jackpot\n", "Subject: same\n\nbudget review\n",
         "roulette", "budget"},
    };
    int serial = 0;
    for (const auto &c : cases) {
        const QByteArray head =
            "From: a@example.org\nMessage-ID: <changed" + QByteArray::number(++serial) + ">\n";
        // The id given here is replaced at once by SetSourceText. The header with the real
        // Message-ID is the same before and after the change, so only the subject or the body can
        // reveal it.
        TMessage &m = mail(QStringLiteral("unused%1").arg(serial), "");
        m.SetSourceText(crlf(head + c.Before));
        PrepareSpamFilterTokens(m);
        m.SetSourceText(crlf(head + c.After));
        filter.AddMessage(m, account, true);
        EXPECT_EQ(filter.Words().Find(QString::fromLatin1(c.Gone), false), nullptr) << c.Name;
        EXPECT_NE(filter.Words().Find(QString::fromLatin1(c.Come), false), nullptr) << c.Name;
    }
}

TEST_P(SpamFilterTest, TrainingTwiceReclassifyingAndDeletedItems)
{
    TSpamFilter &filter = *SpamFilterInstance();
    TMessage &m = mail(QStringLiteral("once@x"), "alpha beta gamma");
    filter.AddMessage(m, account, true);
    // Training the same message again in the same class must change nothing, or repeated runs
    // would inflate the counts.
    filter.AddMessage(m, account, true);
    EXPECT_EQ(filter.SpamCount(), 1);
    EXPECT_EQ(filter.Words().Find(QStringLiteral("alpha"), false)->SpamCount(), 1);
    // A change of class moves the message and its words: one is taken from the spam counts and one
    // added to the good counts, so alpha goes from 0 good and 1 spam to 1 good and 0 spam.
    filter.AddMessage(m, account, false);
    EXPECT_EQ(filter.SpamCount(), 0);
    EXPECT_EQ(filter.OKCount(), 1);
    EXPECT_EQ(filter.Words().Find(QStringLiteral("alpha"), false)->OKCount(), 1);
    EXPECT_EQ(filter.Words().Find(QStringLiteral("alpha"), false)->SpamCount(), 0);

    // Good mail in Deleted Items is not learned; mail in the Spam folder is learned as spam.
    const int words = filter.Words().Count();
    filter.AddMessage(
        mail(QStringLiteral("del@x"), "deleted words here", account->GetSpecialFolders(mftDeletedItems)),
        account, false);
    EXPECT_EQ(filter.Messages().Count(), 1);
    EXPECT_EQ(filter.Words().Count(), words);
    // The folder has to exist before its id can be asked for in the next call.
    account->CreateSpamFolder();
    filter.AddMessage(mail(QStringLiteral("spamfolder@x"), "junk words", account->GetSpecialFolders(mftSpam)),
                      account, false);
    EXPECT_EQ(filter.SpamCount(), 1);

    // "Not spam" for a message the filter never trained leaves the tables as they are.
    messages->Store(false);
    TMessage &never = mail(QStringLiteral("never@x"), "never trained");
    // TrainMessages finds mail by its stored item id, so the message must be in the database
    // before idItem() is used.
    messages->Store(false);
    filter.TrainMessages(*fresh, QString::number(never.idItem()), account, false);
    EXPECT_EQ(filter.Messages().Count(), 2);
    EXPECT_EQ(filter.OKCount(), 1);
    EXPECT_EQ(filter.SpamCount(), 1);
    filter.TrainMessages(*fresh, QString::number(never.idItem()), account, true);
    EXPECT_EQ(filter.SpamCount(), 2);
    // Now trained, the user's "not spam" moves it back (the stored id finds the trained entry).
    filter.TrainMessages(*fresh, QString::number(never.idItem()) + QStringLiteral(",x;1"), account, false);
    // Spam goes from 2 to 1 and good from 1 to 2, exactly one message moved. The tail of the id
    // list, which is no plain number, neither stops the call nor changes the counts.
    EXPECT_EQ(filter.SpamCount(), 1);
    EXPECT_EQ(filter.OKCount(), 2);
}

TEST_P(SpamFilterTest, TablesSurviveStoreAndLoadWithAnyMessageId)
{
    TSpamFilter &filter = *SpamFilterInstance();
    const QStringList ids = {QStringLiteral("semi;colon@x"), QStringLiteral("com,ma@x"),
                             QStringLiteral("plain@x")};
    for (int i = 0; i < ids.size(); ++i)
        filter.AddMessage(mail(ids[i], "common words " + QByteArray::number(i) + "word"), account, i == 0);
    filter.Store(false);
    // Dropping the instance makes the next call read the tables back; without it the checks would
    // only see what was in memory. The name filter is dead from here on.
    FreeSpamFilter();
    TSpamFilter &loaded = *SpamFilterInstance();
    ASSERT_EQ(loaded.Messages().Count(), 3);
    for (const QString &id : ids)
        EXPECT_NE(loaded.Messages().Find(id, false), nullptr) << id.toStdString();
    EXPECT_EQ(loaded.SpamCount(), 1);
    EXPECT_EQ(loaded.OKCount(), 2);
    EXPECT_EQ(loaded.Words().Find(QStringLiteral("common"), false)->OKCount(), 2);
    // The trained message with ";" still moves its tokens when reclassified.
    loaded.ReclassifyMessage(QStringLiteral("semi;colon@x"), false);
    EXPECT_EQ(loaded.Words().Find(QStringLiteral("common"), false)->OKCount(), 3);
    EXPECT_EQ(loaded.Words().Find(QStringLiteral("0word"), false)->OKCount(), 1);

    // Reset has to empty the stored parameters as well as the memory, or the next load would bring
    // the old training back.
    loaded.Reset();
    EXPECT_EQ(ReadDatabaseParam(*fresh, QStringLiteral("SpamFilterWords")), QString());
    EXPECT_EQ(ReadDatabaseParam(*fresh, QStringLiteral("SpamFilterMessages")), QString());
    EXPECT_EQ(loaded.Messages().Count(), 0);
}

TEST_P(SpamFilterTest, OlderLinesLoadAndGetTheNextSerial)
{
    // Damaged counts load as 0 without losing the rest of the line: beta keeps its spam count of
    // 2, and gamma, which has no comma, gets 0 spam.
    WriteDatabaseParam(*fresh, QStringLiteral("SpamFilterWords"),
                       QStringLiteral("alpha=1,1\r\nbeta=x,2\r\ngamma=3\r\n"));
    WriteDatabaseParam(*fresh, QStringLiteral("SpamFilterMessages"),
                       QStringLiteral("5;a@x;0,alpha\r\nb-without-serial@example.org;1,alpha,beta\r\n"));
    TSpamFilter &filter = *SpamFilterInstance();
    ASSERT_EQ(filter.Messages().Count(), 2);
    EXPECT_EQ(filter.Messages().Find(QStringLiteral("a@x"), false)->Serial(), 5);
    // An entry without a serial gets the highest one so far plus one, 5 + 1 = 6. The class digit
    // before the tokens is 0 for good mail and 1 for spam.
    EXPECT_EQ(filter.Messages().Find(QStringLiteral("b-without-serial@example.org"), false)->Serial(), 6);
    EXPECT_EQ(filter.OKCount(), 1);
    EXPECT_EQ(filter.SpamCount(), 1);
    EXPECT_EQ(filter.Words().Find(QStringLiteral("beta"), false)->OKCount(), 0);
    EXPECT_EQ(filter.Words().Find(QStringLiteral("beta"), false)->SpamCount(), 2);
    EXPECT_EQ(filter.Words().Find(QStringLiteral("gamma"), false)->SpamCount(), 0);
    FreeSpamFilter();
    // A class that is no digit ends the load with an error.
    WriteDatabaseParam(*fresh, QStringLiteral("SpamFilterMessages"), QStringLiteral("1;a@x;z,alpha\r\n"));
    EXPECT_THROW(SpamFilterInstance(), Exception);
}

// Trained messages written as stored lines, so a large table loads without parsing mail.
void writeTables(TDB &db, int count, int firstSerial)
{
    QString lines;
    QStringList words;
    for (int i = 0; i < count; ++i) {
        lines += SpamFilterMessageLine(firstSerial + i, QStringLiteral("m%1@x").arg(i, 5, 10, QChar(u'0')),
                                       QStringLiteral("0,once%1").arg(i, 5, 10, QChar(u'0'))) +
                 QStringLiteral("\r\n");
        words << QStringLiteral("once%1=1,0").arg(i, 5, 10, QChar(u'0'));
    }
    WriteDatabaseParam(db, QStringLiteral("SpamFilterMessages"), lines);
    WriteDatabaseParam(db, QStringLiteral("SpamFilterWords"), words.join(QStringLiteral("\r\n")));
}

TEST_P(SpamFilterTest, OptimisationAfterMoreThan2000NewMessages)
{
    for (int total : {2000, 2001}) {
        SCOPED_TRACE(total);
        // Each round starts from empty tables. The reset clears what the last round stored, and
        // the free makes the next instance load the lines written below.
        ResetSpamFilter();
        FreeSpamFilter();
        // One message fewer than the total, because the trigger message trained below is the last
        // one and also marks the filter as modified.
        writeTables(*fresh, total - 1, 1);
        TSpamFilter &filter = *SpamFilterInstance();
        ASSERT_EQ(filter.OKCount(), total - 1);
        filter.Store(false); // not modified: nothing happens
        EXPECT_EQ(ReadDatabaseParam(*fresh, QStringLiteral("SpamFilterOptimized")), QString());
        filter.AddMessage(mail(QStringLiteral("trigger@x"), "fresh"), account, false);
        // With 2000 messages the limit is just met and nothing is recorded; with 2001 it is
        // passed, and the total at that moment is stored as SpamFilterOptimized.
        filter.Store(false);
        EXPECT_EQ(ReadDatabaseParam(*fresh, QStringLiteral("SpamFilterOptimized")),
                  total > 2000 ? QString::number(total) : QString());
        // Either way every token seen once stays (threshold total div 3000 = 0).
        FreeSpamFilter();
        ASSERT_NE(SpamFilterInstance()->Words().Find(QStringLiteral("once00000"), false), nullptr);
        EXPECT_EQ(SpamFilterInstance()->Words().Find(QStringLiteral("once00000"), false)->OKCount(), 1);
        EXPECT_EQ(SpamFilterInstance()->OKCount(), total);
    }
}

TEST_P(SpamFilterTest, OnlyTheLatest60000TrainedMessagesAreKept)
{
    writeTables(*fresh, 3, 1);
    // A message far newer than the first three pushes them below the floor.
    WriteDatabaseParam(
        *fresh, QStringLiteral("SpamFilterMessages"),
        ReadDatabaseParam(*fresh, QStringLiteral("SpamFilterMessages")) +
            SpamFilterMessageLine(60002, QStringLiteral("new@x"), QStringLiteral("1,once00000")) +
            QStringLiteral("\r\n"));
    TSpamFilter &filter = *SpamFilterInstance();
    // All four are still there after loading; old entries are dropped by the store and not by the
    // load.
    ASSERT_EQ(filter.Messages().Count(), 4);
    // Nothing was trained since the load, and a Store(false) would skip an unmodified filter, so
    // true is needed to have the tables written.
    filter.Store(true);
    FreeSpamFilter();
    TSpamFilter &loaded = *SpamFilterInstance();
    // Serials 1 and 2 are at or below 60002 - 60000.
    EXPECT_EQ(loaded.Messages().Count(), 2);
    EXPECT_EQ(loaded.Messages().Find(QStringLiteral("m00001@x"), false), nullptr);
    // This message has serial 3, the first one above the floor of 2, so it stays although its
    // number is far from the newest.
    EXPECT_NE(loaded.Messages().Find(QStringLiteral("m00002@x"), false), nullptr);
    EXPECT_NE(loaded.Messages().Find(QStringLiteral("new@x"), false), nullptr);
}

// Tests declared with TEST_P run only through such an instantiation. The single value makes each
// of them run once.
INSTANTIATE_TEST_SUITE_P(Plain, SpamFilterTest, ::testing::Values(""));

} // namespace
