/*
 * Tests how a message list is split into sections, by date, by size class or by the text of a
 * field, and how view mode, grouping and sort field decide which of these applies. Date sections
 * depend on a given day and the first day of the week, so the tests fix both. Field sections are
 * built by TFieldSections over a list of messages, which is then asked for a message's index and
 * for captions. The tests that need messages put them into a view on a test database. The last
 * test covers field texts in their shown and their searchable form.
 */
#include "modules/mail/core/message_fields.h"
#include "modules/mail/core/message_sections.h"

#include "tests/modules/mail/mail_view_fixture.h"

#include "app/utils/date_texts.h"
#include "mail/model/message_view.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace MailView;

namespace {

// The first day of the week and English day and month names for one test, put back after.
struct SectionsWeekGuard
{
    explicit SectionsWeekGuard(int FirstDay) : m_firstDay(DisplayFormats.FirstDay)
    {
        DisplayFormats.FirstDay = FirstDay;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~SectionsWeekGuard()
    {
        DisplayFormats.FirstDay = m_firstDay;
        QLocale::setDefault(m_locale);
    }
    int m_firstDay;
    // A default-built QLocale takes the current default, and members are set up before the
    // constructor's body runs, so this holds the old locale by the time the body changes it.
    QLocale m_locale;
};

// The year is fixed, so the weekdays are known: 14 December 2026 is a Monday. An hour is given
// where a case tests the edge of a day.
TDateTime sectionsDay(int Month, int Day, int Hour = 10)
{
    return qrvl::EncodeDate(2026, Month, Day) + qrvl::EncodeTime(Hour, 0);
}

constexpr int SectionsMonday = 0;
constexpr int SectionsSunday = 6;

TEST(MessageSectionsTest, DateSectionsFollowTheInjectedDay)
{
    struct Case
    {
        int FirstDay;
        TDateTime Today;
        TDateTime Date;
        int Section;
    };
    const TDateTime monday14 = sectionsDay(12, 14);
    const TDateTime sunday20 = sectionsDay(12, 20);
    const TDateTime thursday31 = sectionsDay(12, 31);
    // Section 0 is today or later, 1 yesterday, 2 to 6 the days back within this week, 7 to 9 the
    // three weeks before, 10 the rest of this month, 11 last month, 12 and 13 the two months
    // before it, 14 older or undated. From Monday 14 December, last week is the 7th to the 13th
    // and three weeks ago starts on 23 November, so the 22nd falls to last month.
    const Case cases[] = {
        // On the first day of the week no weekday section holds anything.
        {SectionsMonday, monday14, sectionsDay(12, 14, 8), 0},
        {SectionsMonday, monday14, sectionsDay(12, 21), 0}, // next Monday, in the future
        {SectionsMonday, monday14, sectionsDay(12, 13), 1},
        {SectionsMonday, monday14, sectionsDay(12, 12), 7},
        {SectionsMonday, monday14, sectionsDay(12, 9), 7},
        {SectionsMonday, monday14, sectionsDay(12, 7, 0), 7},
        {SectionsMonday, monday14, sectionsDay(12, 6, 23), 8},
        {SectionsMonday, monday14, sectionsDay(11, 23), 9},
        {SectionsMonday, monday14, sectionsDay(11, 22), 11},
        {SectionsMonday, monday14, sectionsDay(10, 15), 12},
        {SectionsMonday, monday14, sectionsDay(9, 1), 13},
        {SectionsMonday, monday14, sectionsDay(8, 31), 14},
        {SectionsMonday, monday14, 0, 14},
        // On the last day of the week the five days before yesterday hold one each.
        {SectionsMonday, sunday20, sectionsDay(12, 19), 1},
        {SectionsMonday, sunday20, sectionsDay(12, 18), 2},
        {SectionsMonday, sunday20, sectionsDay(12, 17), 3},
        {SectionsMonday, sunday20, sectionsDay(12, 16), 4},
        {SectionsMonday, sunday20, sectionsDay(12, 15), 5},
        {SectionsMonday, sunday20, sectionsDay(12, 14), 6},
        {SectionsMonday, sunday20, sectionsDay(12, 13), 7},
        // A week starting on Sunday makes that Sunday its first day.
        {SectionsSunday, sunday20, sectionsDay(12, 18), 7},
        {SectionsSunday, sunday20, sectionsDay(12, 19), 1},
        // Late in a month its first days lie before the third week back.
        {SectionsMonday, thursday31, sectionsDay(12, 29), 2},
        {SectionsMonday, thursday31, sectionsDay(12, 7), 9},
        {SectionsMonday, thursday31, sectionsDay(12, 3), 10},
        {SectionsMonday, thursday31, sectionsDay(11, 3), 11},
    };
    for (const Case &c : cases) {
        // Set for each row and undone at its end. It has to be in place before TDateSections is
        // built and asked, as the first day reaches it through the shared formats and not as an
        // argument.
        SectionsWeekGuard week(c.FirstDay);
        EXPECT_EQ(TDateSections(c.Today).SectionOf(c.Date), c.Section)
            << "first day " << c.FirstDay << ", today " << qrvl::DateOf(c.Today).toString().toStdString()
            << ", date " << qrvl::DateOf(c.Date).toString().toStdString();
    }
}

TEST(MessageSectionsTest, DateSectionCaptionsNameTheDaysAndMonths)
{
    EnglishTexts english;
    SectionsWeekGuard week(SectionsMonday);
    // Seen from Sunday 20 December, two days back is Friday the 18th and six is Monday the 14th.
    // November has the caption for last month, so the named months begin with October.
    const TDateSections sections(sectionsDay(12, 20));
    const std::pair<int, const char *> cases[] = {
        {0, "TODAY"},       {1, "YESTERDAY"},     {2, "FRIDAY"},          {6, "MONDAY"},
        {7, "LAST WEEK"},   {8, "TWO WEEKS AGO"}, {9, "THREE WEEKS AGO"}, {10, "EARLIER THIS MONTH"},
        {11, "LAST MONTH"}, {12, "OCTOBER"},      {13, "SEPTEMBER"},      {14, "OLDER"},
    };
    for (const auto &[section, caption] : cases) {
        EXPECT_EQ(sections.Caption(section), QLatin1String(caption)) << section;
        // For dates the section number travels inside the node kind, so the index stays 0 and the
        // field sections may be empty.
        EXPECT_EQ(GroupHeaderCaption(DateSectionNodeKind + section, 0, sections, TFieldSections()),
                  QLatin1String(caption))
            << section;
    }
}

TEST(MessageSectionsTest, SizeClassesTable)
{
    // Sizes are rounded to whole KB first: 9727 bytes give 9 KB and class 0, one byte more gives
    // 10 KB and class 1. A limit belongs to the class above it, so 25 KB is already class 2.
    const std::pair<qint64, int> cases[] = {
        {0, 0},
        {9 * 1024 + 511, 0},
        {9 * 1024 + 512, 1}, // rounds to 10 KB
        {24 * 1024, 1},
        {25 * 1024, 2},
        {1023 * 1024, 2},
        {1024 * 1024, 3},
        {5119 * 1024, 3},
        {5120 * 1024, 4},
        {10239 * 1024, 4},
        {10240 * 1024, 5},
        {qint64(2000) * 1024 * 1024, 5},
    };
    for (const auto &[size, sizeClass] : cases)
        EXPECT_EQ(SizeClassOf(size), sizeClass) << size;
}

TEST(MessageSectionsTest, GroupingRulesTable)
{
    struct ModeCase
    {
        int ViewMode, GroupBy, After;
        bool Sections;
    };
    // Choosing a grouping moves the flat modes to their grouped partners, 0 to 4, 1 to 5 and 2 to
    // 3; modes already grouped stay as they are.
    const ModeCase modes[] = {
        {2, mfFrom, 3, true},     {0, GroupByDate, 4, true}, {1, mfStatus, 5, true},
        {3, GroupNone, 3, false}, // turning grouping off keeps the grouped layout, without sections
        {2, GroupNone, 2, false}, {4, mfSize, 4, true},      {5, GroupAutomatic, 5, true},
    };
    for (const ModeCase &c : modes) {
        const int after = ViewModeAfterGroupBy(c.ViewMode, c.GroupBy);
        EXPECT_EQ(after, c.After) << c.ViewMode << "/" << c.GroupBy;
        EXPECT_EQ(ShowsSections(after, c.GroupBy), c.Sections) << c.ViewMode << "/" << c.GroupBy;
    }
    // The grouping alone is not enough: mode 2 shows sections once ViewModeAfterGroupBy has turned
    // it into 3.
    EXPECT_FALSE(ShowsSections(2, mfFrom));

    // Sent and message date become the received date with their sign kept. Recipient, size and
    // folder fall back to -mfReceived without handing on their sign, so a positive mfSize gives
    // -mfReceived too, while sender, subject and flag stay as they are.
    const std::pair<qint32, qint32> cardSorts[] = {
        {mfSent, mfReceived},     {-mfSent, -mfReceived},
        {-mfDate, -mfReceived},   {mfDate, mfReceived},
        {mfTo, -mfReceived},      {mfSize, -mfReceived},
        {-mfFolder, -mfReceived}, {-mfFrom, -mfFrom},
        {mfSubject, mfSubject},   {-MailView::mfFlagged, -MailView::mfFlagged},
    };
    for (const auto &[sort, card] : cardSorts)
        EXPECT_EQ(CardLayoutSortField(sort), card) << sort;

    struct GroupCase
    {
        int GroupBy;
        qint32 Sort;
        int Effective;
    };
    // Automatic grouping follows the sort field without its sign, with received and sent both
    // turned into GroupByDate. A grouping chosen by hand, GroupNone included, ignores the sort.
    const GroupCase groups[] = {
        {GroupAutomatic, -mfFrom, mfFrom},  {GroupAutomatic, mfReceived, GroupByDate},
        {GroupAutomatic, mfSize, mfSize},   {GroupAutomatic, -mfSent, GroupByDate},
        {GroupNone, mfFrom, GroupNone},     {mfStatus, mfReceived, mfStatus},
        {GroupByDate, mfFrom, GroupByDate},
    };
    for (const GroupCase &c : groups)
        EXPECT_EQ(EffectiveGrouping(c.GroupBy, c.Sort), c.Effective) << c.GroupBy << "/" << c.Sort;
}

// Messages held in a view's list on a real database, never stored.
class MessageSectionsDbTest : public mailviewtest::MailViewDatabaseTest
{
protected:
    void SetUp() override
    {
        MailViewDatabaseTest::SetUp();
        view = std::make_unique<TMessageView>(fresh.get());
    }
    void TearDown() override
    {
        view.reset();
        MailViewDatabaseTest::TearDown();
    }
    // Headers has to end with a line break, since the one added here is the blank line that closes
    // the header block. The message belongs to the view's list; the vector keeps a bare pointer in
    // the order of the calls, which the tests use as index.
    TMessage &sectionsMessage(const QByteArray &Headers, const QByteArray &Body = "Text\r\n")
    {
        TMessage *message = view->Messages().AddNew();
        message->SetSourceText(Headers + "\r\n" + Body);
        messages.push_back(message);
        return *message;
    }

    std::unique_ptr<TMessageView> view;
    std::vector<TMessage *> messages;
};

TEST_F(MessageSectionsDbTest, SizeSectionsRunFromTheLargestClassDown)
{
    // The classes are 0, 2, 5, 3 and 0, so four sections come out: the two small messages share
    // one, and classes without a message get none.
    const qint32 sizes[] = {0, 30 * 1024, 12 * 1024 * 1024, 3 * 1024 * 1024, 2 * 1024};
    for (qint32 size : sizes)
        sectionsMessage("Subject: s\r\n").SetSize(size);
    TFieldSections sections;
    sections.Build(*view, messages, mfSize);
    EXPECT_EQ(sections.Texts(),
              QStringList({QStringLiteral("HUGE (> 10 MB)"), QStringLiteral("LARGE (1 - 5 MB)"),
                           QStringLiteral("MEDIUM (25 KB - 1 MB)"), QStringLiteral("TINY (< 10 KB)")}));
    EXPECT_EQ(sections.IndexOf(*view, *messages[0]), 3); // the 0-byte message
    EXPECT_EQ(sections.IndexOf(*view, *messages[2]), 0);
    // With true as the last argument a leading digit fixes the order: the smallest class carries 6
    // and so comes last, as its index 3 above shows.
    EXPECT_EQ(SectionTextOf(*view, *messages[0], mfSize, true), QStringLiteral("6Tiny (< 10 KB)"));
}

TEST_F(MessageSectionsDbTest, StatusSectionsPutUnreadFirst)
{
    sectionsMessage("Subject: read\r\n").SetUnread(false);
    sectionsMessage("Subject: unread\r\n").SetUnread(true);
    TFieldSections sections;
    sections.Build(*view, messages, mfStatus);
    // "READ" sorts before "UNREAD": only the rule puts the unread section first.
    ASSERT_EQ(sections.Texts(), QStringList({QStringLiteral("UNREAD"), QStringLiteral("READ")}));
    EXPECT_EQ(sections.Rank(QStringLiteral("UNREAD")), 0);
    EXPECT_EQ(sections.Rank(QStringLiteral("READ")), 1);
    EXPECT_EQ(sections.IndexOf(*view, *messages[0]), 1);
    EXPECT_EQ(sections.IndexOf(*view, *messages[1]), 0);
}

TEST_F(MessageSectionsDbTest, FieldSectionTextsTable)
{
    struct Case
    {
        const char *Headers;
        bool Flagged;
        bool Attachments;
        int FollowUp;
        qint32 Field;
        const char *Text;
    };
    // Sender and recipient give the display name without the address. For the follow-up, -2 means
    // none, 100 completed and 40 still open. Missing tags give an empty text here; the word for a
    // blank section comes with the caption.
    const Case cases[] = {
        {"From: Bob Stone <bob@example.org>\r\n", false, false, -2, mfFrom, "Bob Stone"},
        {"To: Ann <ann@example.org>\r\n", false, false, -2, mfTo, "Ann"},
        {"Subject: Budget\r\n", false, false, -2, mfSubject, "Budget"},
        {"Subject: s\r\n", false, false, -2, MailView::mfFlagged, "Not flagged"},
        {"Subject: s\r\n", true, false, -2, MailView::mfFlagged, "Flagged"},
        {"Subject: s\r\n", false, false, -2, mfAttachments, "No attachments"},
        {"Subject: s\r\n", false, true, -2, mfAttachments, "With attachments"},
        {"Subject: s\r\n", false, false, -2, mfFollowUp, "No follow-up"},
        {"Subject: s\r\n", false, false, 100, mfFollowUp, "Completed"},
        {"Subject: s\r\n", false, false, 40, mfFollowUp, "Follow-up"},
        {"Subject: s\r\n", false, false, -2, mfTags, ""},
    };
    for (const Case &c : cases) {
        TMessage &message = sectionsMessage(c.Headers);
        message.SetFlagged(c.Flagged);
        message.SetStoredHasAttachments(c.Attachments);
        message.SetFollowUp(c.FollowUp);
        EXPECT_EQ(SectionTextOf(*view, message, c.Field, false), QString::fromUtf8(c.Text))
            << c.Field << " " << c.Headers;
    }
}

TEST_F(MessageSectionsDbTest, BlankSectionIsCaptionedNoneAndSendersGroupIgnoringCase)
{
    sectionsMessage("From: Bob <bob@example.org>\r\n").SetTags(QStringLiteral("Work"));
    sectionsMessage("From: alice <alice@example.org>\r\n");
    sectionsMessage("From: BOB <bob@example.org>\r\n");
    TFieldSections tags;
    tags.Build(*view, messages, mfTags);
    ASSERT_EQ(tags.Count(), 2);
    const int blank = tags.IndexOf(*view, *messages[1]);
    // The position of the blank section is not fixed here, so it is looked up; the test stops if
    // it is missing rather than pass a negative index to Caption.
    ASSERT_GE(blank, 0);
    EXPECT_EQ(tags.Caption(blank), QStringLiteral("NONE"));
    EXPECT_EQ(GroupHeaderCaption(FieldSectionNodeKind, blank, TDateSections(sectionsDay(12, 1)), tags),
              QStringLiteral("NONE"));
    EXPECT_EQ(tags.Caption(tags.IndexOf(*view, *messages[0])), QStringLiteral("WORK"));
    EXPECT_EQ(FieldSectionCaption(QStringLiteral("  ")), QStringLiteral("NONE"));

    TFieldSections senders;
    senders.Build(*view, messages, mfFrom);
    EXPECT_EQ(senders.Texts(), QStringList({QStringLiteral("ALICE"), QStringLiteral("BOB")}));
    EXPECT_EQ(senders.IndexOf(*view, *messages[0]), senders.IndexOf(*view, *messages[2]));
    EXPECT_EQ(CollapsedCaption(senders.Caption(1), 2), QStringLiteral("BOB (2)"));
    // The key is made of the field and the caption, not the index, so it still fits when other
    // sections come or go.
    EXPECT_EQ(CollapsedFieldSectionKey(mfFrom, senders.Caption(1)), QStringLiteral("704=BOB"));
}

// A loaded folder leaves the header lines out: sender sections take the senders the rows keep, or
// read the header lines for the whole list where the rows do not keep them (an older program
// stored them), with the same sections; case folds into one section while accents and blank
// names keep theirs.
TEST_F(MessageSectionsDbTest, SenderSectionsOfALoadedFolderReadTheLeftOutHeaders)
{
    TMailAccount &account = storedAccount(QStringLiteral("A"));
    const qint64 folder = storedFolder(account, QStringLiteral("Senders")).idItem();
    // Six senders make five sections: Bob and BOB fall together, the accented name and Emile stay
    // apart, and the last two, without a usable name, go by their address.
    const char *senders[] = {"Bob <b@x.org>",  "=?utf-8?q?=C3=89mile?= <e@x.org>",
                             "BOB <b2@x.org>", "Emile <e2@x.org>",
                             "<zed@x.org>",    "\"\" <alice@x.org>"};
    {
        TMessageList list(fresh.get());
        for (const char *from : senders) {
            TMessage *message = list.AddNew();
            message->SetSourceText(QByteArray("From: ") + from + "\r\nSubject: s\r\n\r\nText\r\n");
            message->SetidAccount(account.idAccount());
            message->SetidFolder(qint32(folder));
        }
        list.Store(false);
    }
    // The order of the passes matters: the second one clears the stored senders for good, so the
    // pass that relies on them has to come first.
    for (const bool olderRows : {false, true}) {
        SCOPED_TRACE(olderRows ? "rows without their senders" : "rows keeping their senders");
        if (olderRows)
            fresh->ExecWriteSQL(1, QStringLiteral("update MessageView set Sender=null,Recipients=null"),
                                false);
        TMessageView loaded(fresh.get());
        loaded.Messages().LoadFromFolder(qint32(folder), false);
        ASSERT_EQ(loaded.Messages().Count(), 6);
        std::vector<TMessage *> rows;
        for (int i = 0; i < loaded.Messages().Count(); ++i) {
            rows.push_back(loaded.Messages().Get(i));
            // Without this the check after Build would prove nothing, as the headers could have
            // come in with the load.
            EXPECT_FALSE(rows.back()->HeadersRead()) << i;
        }
        TFieldSections sections;
        sections.Build(loaded, rows, mfFrom);
        // With stored senders Build must leave the header lines unread; in the other pass it has
        // to fetch them, and for every row.
        for (TMessage *row : rows)
            EXPECT_EQ(row->HeadersRead(), olderRows);
        // Sections follow the locale's order, so only their set is fixed here.
        QStringList texts = sections.Texts();
        for (int i = 0; i + 1 < texts.size(); ++i)
            EXPECT_LT(QString::localeAwareCompare(texts[i], texts[i + 1]), 0) << i;
        texts.sort();
        EXPECT_EQ(texts,
                  QStringList({QStringLiteral("ALICE@X.ORG"), QStringLiteral("BOB"), QStringLiteral("EMILE"),
                               QStringLiteral("ZED@X.ORG"), QStringLiteral("\u00c9MILE")}));
        QStringList captions;
        for (TMessage *row : rows)
            captions << sections.Caption(sections.IndexOf(loaded, *row));
        captions.sort();
        EXPECT_EQ(captions, QStringList({QStringLiteral("ALICE@X.ORG"), QStringLiteral("BOB"),
                                         QStringLiteral("BOB"), QStringLiteral("EMILE"),
                                         QStringLiteral("ZED@X.ORG"), QStringLiteral("\u00c9MILE")}));
    }
}

TEST_F(MessageSectionsDbTest, MessageDateChoosesReceivedThenCreatedThenSent)
{
    SectionsWeekGuard week(SectionsMonday);
    const TDateSections sections(sectionsDay(12, 20));
    // The other dates would give other sections: 1 October is in section 12 and 1 September in 13,
    // so the expected 1 proves that the received date was taken. In the messages after it a date
    // of 0 counts as not set, and the next one is tried.
    TMessage &received = sectionsMessage("Subject: r\r\n");
    received.SetReceived(sectionsDay(12, 19));
    received.SetCreated(sectionsDay(10, 1));
    received.SetSent(sectionsDay(9, 1));
    TMessage &created = sectionsMessage("Subject: c\r\n");
    created.SetReceived(0);
    created.SetCreated(sectionsDay(12, 18));
    created.SetSent(sectionsDay(9, 1));
    TMessage &sent = sectionsMessage("Subject: s\r\n");
    sent.SetReceived(0);
    sent.SetCreated(0);
    sent.SetSent(sectionsDay(12, 20, 7));
    EXPECT_EQ(sections.SectionOf(received), 1);
    EXPECT_EQ(sections.SectionOf(created), 2);
    EXPECT_EQ(sections.SectionOf(sent), 0);
}

TEST_F(MessageSectionsDbTest, FieldAndFindTextsTable)
{
    TMessage &message = sectionsMessage("From: Ann Lee <ann@example.org>\r\nTo: Bo <bo@example.org>\r\n"
                                        "Cc: cc@example.org\r\nBcc: bcc@example.org\r\nSubject: Hello\r\n",
                                        "First line\r\nSecond line\r\n");
    message.SetTags(QStringLiteral("Work"));
    TMessage &plain = sectionsMessage("From: x@example.org\r\nTo: y@example.org\r\nSubject: Plain\r\n");
    struct Case
    {
        TMessage *Message;
        qint32 Field;
        const char *Text;
    };
    const Case cases[] = {
        {&message, mfFromHeader, "Ann Lee <ann@example.org>"},
        {&message, mfToHeader, "Bo <bo@example.org>"},
        {&message, mfAllRecipients, "Bo <bo@example.org>|cc@example.org|bcc@example.org"},
        {&message, mfAnyHeader,
         "Ann Lee <ann@example.org>|Bo <bo@example.org>|Hello|cc@example.org|bcc@example.org|Work"},
        {&plain, mfAllRecipients, "y@example.org||"},
        {&message, mfSubject, "Hello"},
        {&message, mfFrom, "Ann Lee"},
        {&message, mfTags, "Work"},
        {nullptr, mfSubject, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MessageFieldText(*view, c.Message, c.Field), QString::fromUtf8(c.Text)) << c.Field;

    const QString body = MessageFieldText(*view, &message, mfMessageText);
    // The find text has a single blank where the line broke, so a phrase that runs over the end of
    // a line can be found. The field text keeps its line breaks.
    const QString found = MessageFindText(*view, &message, mfMessageText);
    EXPECT_TRUE(body.contains(QStringLiteral("First line\r\nSecond line"))) << body.toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("First line Second line"))) << found.toStdString();
    EXPECT_FALSE(found.contains(u'\r'));
    EXPECT_EQ(MessageFindText(*view, &message, mfBody), MessageFieldText(*view, &message, mfBody));
    EXPECT_TRUE(MessageFieldText(*view, &message, mfBody).contains(QStringLiteral("First line")));
}

} // namespace
