// The link-target suggestions against a database made from the schema script.

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"
#include "items/modules/event_series.h"
#include "items/modules/link_search.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"
#include "tests/items/modules/sql_rows.h"

#include "items/core/item_services.h"
#include "items/core/item_visibility.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>
#include <functional>
#include <set>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Fills a new database with contacts, groups, notes, anchors, pass entries, to-dos and events,
// runs the link-target search on a typed text and compares the hits. The search has two forms:
// GlobalItemSearch reads the rows for one text, while a TLinkTargetSearch keeps the rows it read
// and answers later texts from them. Two parameterized fixtures run their tests over tables of
// access rights and of refresh triggers. Each search is told which day is today, so no result
// depends on the clock. Rights and visibility hooks are state outside the fixture, and its
// teardown resets them.
const TDateTime SearchDay = EncodeDate(2033, 5, 10);

class LinkSearch : public FreshDatabaseTest
{
protected:
    // Rights and hooks outlive the test that set them. Without this reset, one restricted case
    // would hide rows from the tests that run after it in the same process.
    void TearDown() override
    {
        ItemUserRights() = TItemUserRights();
        SetItemVisibilityHooks({});
        FreshDatabaseTest::TearDown();
    }
    void exec(const QString &text, const QVariantList &params) { ExecRow(*fresh, text, params); }
    // readAccess is a bit mask. The default -1 has every bit set and so meets any user mask other
    // than 0, while 0 shares no bit with anyone.
    qint64 contact(const QString &subject, qint64 readAccess = -1)
    {
        const qint64 id = NewItemID(itContact);
        exec(
            QStringLiteral("insert into Contacts (idContact,idAccount,ReadAccess,WriteAccess,Status,Subject) "
                           "values(:P0,1,:P1,-1,0,:P2)"),
            {id, readAccess, subject});
        return id;
    }
    qint64 group(const QString &subject)
    {
        const qint64 id = NewItemID(itContGroup);
        exec(QStringLiteral("insert into Groups (idContact,idAccount,ReadAccess,WriteAccess,Status,Subject) "
                            "values(:P0,1,-1,-1,0,:P1)"),
             {id, subject});
        return id;
    }
    qint64 note(const QString &title, qint64 readAccess = -1)
    {
        return InsertNote(*fresh, title, readAccess);
    }
    // Anchors hang on a page and not on the note itself, so a test makes a note, then a page, then
    // the anchor. readAccess limits the page, whatever the note allows.
    qint64 page(qint64 idNote, qint64 readAccess = -1)
    {
        const qint64 id = NewItemID(itNoteTab);
        exec(QStringLiteral("insert into NoteTabs (idNoteTab,idNote,ReadAccess,WriteAccess,Status,Name) "
                            "values(:P0,:P1,:P2,-1,0,'Page')"),
             {id, idNote, readAccess});
        return id;
    }
    // idParent takes the page's id, which a hit for the anchor later reports as its own idParent.
    qint32 anchor(qint64 idPage, const QString &name)
    {
        const qint32 id = qint32(NewItemID(itAnchor));
        exec(QStringLiteral("insert into Anchors (idAnchor,idParent,Name,ItemNo) values(:P0,:P1,:P2,0)"),
             {id, idPage, name});
        return id;
    }
    qint64 passEntry(const QString &subject)
    {
        const qint64 id = NewItemID(itPassEntry);
        exec(QStringLiteral("insert into PassEntries (idPassEntry,ReadAccess,WriteAccess,Status,Subject) "
                            "values(:P0,-1,-1,0,:P1)"),
             {id, subject});
        return id;
    }
    // Goes through the item classes instead of an insert. The event lasts one hour, and its id is
    // read while the list is still alive.
    qint64 event(const QString &title, const QString &text, TDateTime start)
    {
        TTaskList list(fresh.get(), false);
        TTask *task = list.AddNew();
        task->SetTitle(title);
        task->SetText(text);
        task->SetStartTime(start);
        task->SetEndTime(start + EncodeTime(1, 0));
        task->Store(false);
        return task->idItem();
    }
    // A set drops order and repeats, so a subject offered twice looks like one offered once. Tests
    // that care about order or number look at the hits themselves.
    static std::set<QString> subjectSet(const TQRVLSearchInfoList &hits)
    {
        std::set<QString> result;
        for (int i = 0; i < hits.Count(); ++i)
            result.insert(hits.Get(i)->Subject);
        return result;
    }
    std::set<QString> subjects(const QString &text)
    {
        TQRVLSearchInfoList hits;
        GlobalItemSearch(*fresh, text, hits, SearchDay);
        return subjectSet(hits);
    }
    // Unlike subjects(), this asks a search object of the caller, which may still hold rows from
    // an earlier call.
    std::set<QString> kept(TLinkTargetSearch &search, const QString &text)
    {
        TQRVLSearchInfoList hits;
        search.Search(text, hits, SearchDay);
        return subjectSet(hits);
    }
    void deleteContact(qint64 id) { exec(QStringLiteral("delete from Contacts where idContact=:P0"), {id}); }
    // Returns the series head.
    qint64 standupSeries(TDateTime firstDay, int occurrences)
    {
        TTaskList list(fresh.get(), false);
        TTask *head = list.AddNew();
        head->SetTitle(QStringLiteral("standup"));
        head->SetStartTime(firstDay + EncodeTime(9, 0));
        head->SetEndTime(firstDay + EncodeTime(9, 15));
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(firstDay);
        rule.SetRepeatType(rtDaily);
        rule.SetOccurCount(occurrences);
        // Storing the rule is the only write here, as the head has no Store call of its own. Title
        // and times are therefore set before it, and the id is read after it.
        rule.Store(*fresh, false);
        return head->idItem();
    }
};

// Everything a hit carries, in list order.
QStringList hitRows(const TQRVLSearchInfoList &hits)
{
    QStringList rows;
    for (int i = 0; i < hits.Count(); ++i) {
        const TQRVLSearchInfo &hit = *hits.Get(i);
        // Subject and TimeStr are filled in by one arg call, so a percent sign with a digit in the
        // subject is not replaced by the time. Six decimals of a day resolve about 0.09 seconds.
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(hit.idItem)
                    .arg(hit.idParent)
                    .arg(hit.Subject, hit.TimeStr)
                    .arg(hit.StartTime, 0, 'f', 6);
    }
    return rows;
}

TEST_F(LinkSearch, NamesMatchByTheirBeginningOrALaterWordOfAContact)
{
    contact(QStringLiteral("John Smith"));
    group(QStringLiteral("John Smithers"));
    // The expected hit is plain "Smoke test": markup counts neither for the match nor for the
    // shown subject.
    note(QStringLiteral("<b>Smoke</b> test"));
    passEntry(QStringLiteral("Smtp login"));
    // Without a title the event is offered by its text.
    event(QString(), QStringLiteral("Smalltalk with the team"), SearchDay + 1 + EncodeTime(9, 0));
    // Must stay out: "sm" begins its third word and not its title, and it lies 200 days after the
    // search day.
    event(QStringLiteral("Far away smirk"), QString(), SearchDay + 200);
    // John Smith comes in through his second word, while the group John Smithers does not. The
    // next search finds both, because "john" begins both names.
    EXPECT_EQ(subjects(QStringLiteral("sm")),
              (std::set<QString>{QStringLiteral("Smalltalk with the team"), QStringLiteral("Smoke test"),
                                 QStringLiteral("John Smith"), QStringLiteral("Smtp login")}));
    EXPECT_EQ(subjects(QStringLiteral("john")),
              (std::set<QString>{QStringLiteral("John Smith"), QStringLiteral("John Smithers")}));
}

TEST_F(LinkSearch, HitsCarryKindOrderIdsAndEventSpan)
{
    const qint64 n = note(QStringLiteral("Intro notes"));
    const qint64 p = page(n);
    const qint32 a = anchor(p, QStringLiteral("Intro"));
    const qint64 e = event(QStringLiteral("Intro meeting"), QString(), SearchDay + EncodeTime(14, 0));
    TQRVLSearchInfoList hits;
    GlobalItemSearch(*fresh, QStringLiteral("intro"), hits, SearchDay);
    // The kinds come in the order event, note, anchor, and the checks below rely on these
    // positions. The assertion ends the test before Get could reach past the end.
    ASSERT_EQ(hits.Count(), 3);
    EXPECT_EQ(hits.Get(0)->idItem, e);
    EXPECT_EQ(hits.Get(0)->StartTime, SearchDay + EncodeTime(14, 0));
    EXPECT_TRUE(hits.Get(0)->TimeStr.endsWith(QStringLiteral("  ")));
    EXPECT_EQ(hits.Get(1)->idItem, n);
    EXPECT_EQ(hits.Get(2)->idItem, a);
    EXPECT_EQ(hits.Get(2)->idParent, p);
    // A backslash starts an anchor name only.
    GlobalItemSearch(*fresh, QStringLiteral("\\intro"), hits, SearchDay);
    // The same list is passed in again and holds one hit, so a search replaces earlier hits
    // instead of adding to them.
    ASSERT_EQ(hits.Count(), 1);
    EXPECT_EQ(hits.Get(0)->idItem, a);
}

TEST_F(LinkSearch, ASeriesOffersAtMostThreeOccurrencesFromToday)
{
    // 241 daily occurrences starting 40 days back run from SearchDay - 40 to SearchDay + 200.
    // Forty lie in the past and 201 from today on, of which the first three are offered.
    const qint64 head = standupSeries(SearchDay - 40, 241);

    TQRVLSearchInfoList hits;
    GlobalItemSearch(*fresh, QStringLiteral("stand"), hits, SearchDay);
    ASSERT_EQ(hits.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        // Adding 1 to a TDateTime moves it by one day, so i = 2 expects nine o'clock on SearchDay
        // + 2.
        EXPECT_EQ(hits.Get(i)->StartTime, SearchDay + i + EncodeTime(9, 0)) << i;
        EXPECT_EQ(hits.Get(i)->idParent, head);
    }
}

// Rows readable by everybody, by mask bit 2, by mask bit 4, and a private note; all edited by the
// database's own user. Locked modules and hidden private items take their kinds' rows away.
struct AccessCase
{
    const char *name;
    bool fullAccess;
    // True makes the user the editor of the rows. False gives the user the editor's id plus 1, so
    // that having edited a row cannot be what makes it visible.
    bool editorIsUser;
    // One kind is locked in each case. itAttachment has the effect of locking nothing, because
    // accessRows() makes no attachment.
    TItemType locked;
    bool notesHidePrivate;
    std::set<QString> expected;
};

class LinkSearchAccess : public LinkSearch, public ::testing::WithParamInterface<AccessCase>
{
protected:
    // The rows of the cases; returns the editor of them all.
    qint32 accessRows()
    {
        const qint64 first = contact(QStringLiteral("acc everybody"));
        contact(QStringLiteral("acc bit two"), 2);
        contact(QStringLiteral("acc bit four"), 4);
        note(QStringLiteral("acc private"), 0);
        const qint64 n = note(QStringLiteral("acc public"));
        // The note is readable by everybody but its page through bit 4 alone. Under user mask 2
        // the note is offered and its anchor is not, since 4 & 2 is 0.
        anchor(page(n, 4), QStringLiteral("acc anchor"));
        passEntry(QStringLiteral("acc vault"));
        // The contact insert names no editor, so the id the database gave is read back from the
        // first row.
        return fresh->ReadFieldAsInteger(QStringLiteral("select idEditor from Contacts where idContact=:P0"),
                                         first);
    }
    void restrict(qint32 editor)
    {
        const AccessCase &c = GetParam();
        TItemUserRights &rights = ItemUserRights();
        rights.FullAccess = c.fullAccess;
        // With mask 2, rows with -1 and 2 are readable, as both share bit 2 with it, while 4 & 2
        // and 0 & 2 give 0. Full access or the editor's id makes the mask irrelevant.
        rights.UserMask = 2;
        rights.UserID = c.editorIsUser ? editor : editor + 1;
        // The hooks run later, during the searches, when these locals are gone, so the lambdas
        // hold copies.
        const TItemType locked = c.locked;
        const bool hidePrivate = c.notesHidePrivate;
        SetItemVisibilityHooks({[locked](TItemType kind) { return kind == locked; },
                                [hidePrivate](TItemType kind) { return hidePrivate && kind == itNote; }});
    }
};

TEST_P(LinkSearchAccess, OffersOnlyWhatTheUserMaySee)
{
    // The argument is evaluated first, so the rows are made under the default rights and only the
    // search is restricted.
    restrict(accessRows());
    EXPECT_EQ(subjects(QStringLiteral("acc")), GetParam().expected);
}

// One subject for each row that accessRows() means to be found. A further "acc" row there has to
// be added here and to the cases that let it through.
const std::set<QString> Everything{QStringLiteral("acc everybody"), QStringLiteral("acc bit two"),
                                   QStringLiteral("acc bit four"),  QStringLiteral("acc private"),
                                   QStringLiteral("acc public"),    QStringLiteral("acc anchor"),
                                   QStringLiteral("acc vault")};

// Full access or own edits lift the masks, but a locked kind or hidden private notes take rows
// away even from a user with full access. The last argument names the cases, and GoogleTest wants
// each name unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkSearchAccess,
    ::testing::Values(AccessCase{"FullAccess", true, false, itAttachment, false, Everything},
                      AccessCase{"MaskBitTwo",
                                 false,
                                 false,
                                 itAttachment,
                                 false,
                                 {QStringLiteral("acc everybody"), QStringLiteral("acc bit two"),
                                  QStringLiteral("acc public"), QStringLiteral("acc vault")}},
                      AccessCase{"OwnEdits", false, true, itAttachment, false, Everything},
                      AccessCase{"PrivateNotesHidden",
                                 true,
                                 false,
                                 itAttachment,
                                 true,
                                 {QStringLiteral("acc everybody"), QStringLiteral("acc bit two"),
                                  QStringLiteral("acc bit four"), QStringLiteral("acc public"),
                                  QStringLiteral("acc anchor"), QStringLiteral("acc vault")}},
                      AccessCase{"ContactsLocked",
                                 true,
                                 false,
                                 itContact,
                                 false,
                                 {QStringLiteral("acc private"), QStringLiteral("acc public"),
                                  QStringLiteral("acc anchor"), QStringLiteral("acc vault")}},
                      AccessCase{"PasswordsLocked",
                                 true,
                                 false,
                                 itPassEntry,
                                 false,
                                 {QStringLiteral("acc everybody"), QStringLiteral("acc bit two"),
                                  QStringLiteral("acc bit four"), QStringLiteral("acc private"),
                                  QStringLiteral("acc public"), QStringLiteral("acc anchor")}},
                      AccessCase{"NotesLockedTakeTheirAnchors",
                                 true,
                                 false,
                                 itNote,
                                 false,
                                 {QStringLiteral("acc everybody"), QStringLiteral("acc bit two"),
                                  QStringLiteral("acc bit four"), QStringLiteral("acc vault")}}),
    [](const ::testing::TestParamInfo<AccessCase> &info) { return std::string(info.param.name); });

// The kept list after the rows were read without restrictions: a module locked, private items
// hidden or rights narrowed afterwards take effect on the next keystroke, without reading again,
// and lifting them brings the rows back.
TEST_P(LinkSearchAccess, AKeptListFollowsLaterRestrictions)
{
    const AccessCase &c = GetParam();
    const qint32 editor = accessRows();

    TLinkTargetSearch search(*fresh);
    // This first search reads the rows while nothing is restricted, so the kept list starts out
    // complete.
    ASSERT_EQ(kept(search, QStringLiteral("ac")), Everything);

    restrict(editor);
    EXPECT_EQ(kept(search, QStringLiteral("acc")), c.expected);

    // The same search object goes on, so a restricted answer must not have thrown the hidden rows
    // away for good.
    ItemUserRights() = TItemUserRights();
    SetItemVisibilityHooks({});
    EXPECT_EQ(kept(search, QStringLiteral("acc")), Everything);
}

// Every kind, an event series and the space and backslash rules, typed key by key with a kept
// list: each keystroke (backspaces too) gives exactly what a search of its own gives.
TEST_F(LinkSearch, AKeptListAnswersEveryKeystrokeLikeAFreshSearch)
{
    contact(QStringLiteral("John Smith"));
    contact(QStringLiteral("Jonas Stand"));
    group(QStringLiteral("John Smithers"));
    note(QStringLiteral("<b>Intro</b> notes"));
    anchor(page(note(QStringLiteral("Manual"))), QStringLiteral("Intro"));
    event(QStringLiteral("Intro meeting"), QString(), SearchDay + EncodeTime(14, 0));
    standupSeries(SearchDay - 40, 241);
    {
        TToDoList list(fresh.get(), false);
        TToDo *todo = list.AddNew();
        todo->SetTitle(QStringLiteral("Stand review"));
        todo->SetStartTime(SearchDay + 2);
        todo->Store(false);
    }
    passEntry(QStringLiteral("Smtp login"));

    struct Key
    {
        const char *typed;
        int hits;
    };
    // The counts follow from the rows above. "s" gives 7: John Smith and Jonas Stand by their
    // second words, Smtp login, Stand review and three standups. "m" gives 1, the note Manual, as
    // Intro meeting has it only in a later word. Going from "john s" back to "jo" checks that a
    // narrowed answer loses no row that a shorter text needs.
    const Key keys[] = {
        {"j", 3},  {"jo", 3},  {"joh", 2}, {"john s", 2}, {"jo", 3},      {"s", 7},
        {"st", 5}, {"sm", 2},  {"i", 3},   {"\\", 1},     {"\\in", 1},    {"intro m", 1},
        {"m", 1},  {"zzz", 0}, {"", 12},   {"stan", 5},   {"stand r", 1},
    };
    TLinkTargetSearch search(*fresh);
    TQRVLSearchInfoList keptHits, freshHits;
    for (const Key &key : keys) {
        const QString text = QString::fromUtf8(key.typed);
        search.Search(text, keptHits, SearchDay);
        GlobalItemSearch(*fresh, text, freshHits, SearchDay);
        EXPECT_EQ(hitRows(keptHits), hitRows(freshHits)) << key.typed;
        // The comparison alone would pass if both searches were wrong in the same way, so the
        // number is checked against a fixed figure too.
        EXPECT_EQ(keptHits.Count(), key.hits) << key.typed;
    }
}

// Long lists come from the database several rows at a time. Around the size of one batch, every
// kind offers each of its rows once, with its own name, in the order a plain select over the
// kind's view reads them one by one.
TEST_F(LinkSearch, LongListsOfferEveryRowOnceInTheViewsOrder)
{
    // This note is called Pages so that neither the typed "row" nor the filter in the select on
    // notes picks it up.
    const qint64 idPage = page(note(QStringLiteral("Pages")));
    // The selects stand in the order in which the hits list the kinds. Whole lists are compared,
    // so a change in that order has to be made here too.
    const char *const plainSelects[] = {
        "select idNote,Title from NoteEditView where Status=0 and Title starting 'row'",
        "select idAnchor,Name from AnchorFullView where Status=0",
        "select idContact,Subject from ContactEditView where Status=0 and CollAdr=0",
        "select idContact,Subject from GroupFullView where Status=0 and CollAdr=0",
        "select idPassEntry,Subject from PassEntryEditView where Status=0",
    };
    int made = 0;
    // The counts sit below, on and above 16 and 32. made carries over between rounds, so each
    // round adds just the missing rows: going from 16 to 17 makes only "row 16" of each kind.
    for (const int count : {0, 1, 15, 16, 17, 32, 33, 50}) {
        for (; made < count; ++made) {
            const QString name = QStringLiteral("row %1").arg(made);
            note(name);
            anchor(idPage, name);
            contact(name);
            group(name);
            passEntry(name);
        }
        QStringList expected;
        for (const char *select : plainSelects) {
            TSQL *sql = fresh->ExecReadSQL(QString::fromLatin1(select));
            for (; !sql->Eof(); sql->Next())
                expected << sql->Fields(0).AsString() + u'|' + sql->Fields(1).AsUTF8String();
            sql->Close();
        }
        // Without this, selects that read nothing would let an empty hit list pass.
        ASSERT_EQ(expected.size(), 5 * count);
        TQRVLSearchInfoList hits;
        GlobalItemSearch(*fresh, QStringLiteral("row"), hits, SearchDay);
        QStringList offered;
        for (int i = 0; i < hits.Count(); ++i)
            offered << QString::number(hits.Get(i)->idItem) + u'|' + hits.Get(i)->Subject;
        EXPECT_EQ(offered, expected) << count << " rows of each kind";
    }
}

// What makes a kept list read the database again. Until then it keeps answering from the rows it
// read (a new contact is not there yet, a deleted one still is); afterwards the new one is offered
// and the deleted one is gone.
struct RefreshCase
{
    const char *name;
    // Runs between the changes to the database and the last search. It gets the search object for
    // the cases that act on it directly.
    std::function<void(TLinkTargetSearch &)> before;
    // The day given to the last search. A day other than SearchDay is a trigger by itself.
    TDateTime today;
};

// GoogleTest finds this function by its name and prints the case's name in failures instead of the
// bytes of the struct.
void PrintTo(const RefreshCase &c, std::ostream *out)
{
    *out << c.name;
}

class LinkSearchRefresh : public LinkSearch, public ::testing::WithParamInterface<RefreshCase>
{
};

TEST_P(LinkSearchRefresh, ReadsTheRowsAgain)
{
    const RefreshCase &c = GetParam();
    // Anchor hits show their page's path, which holds the note's title.
    RegisterNoteAnchorServices();
    const qint64 old = contact(QStringLiteral("refresh old"));
    const qint64 n = note(QStringLiteral("Old title"));
    anchor(page(n), QStringLiteral("refresh mark"));
    // Subjects, with the path of the anchor.
    auto offered = [&](TLinkTargetSearch &search, TDateTime today) {
        TQRVLSearchInfoList hits;
        search.Search(QStringLiteral("refresh"), hits, today);
        // The suffix " in new" marks a hit whose time text holds the new note title, so one set
        // shows both which rows are offered and whether the anchor's path was read again.
        std::set<QString> result;
        for (int i = 0; i < hits.Count(); ++i)
            result.insert(hits.Get(i)->Subject + (hits.Get(i)->TimeStr.contains(QStringLiteral("New title"))
                                                      ? QStringLiteral(" in new")
                                                      : QString()));
        return result;
    };
    TLinkTargetSearch search(*fresh);
    const std::set<QString> before{QStringLiteral("refresh old"), QStringLiteral("refresh mark")};
    ASSERT_EQ(offered(search, SearchDay), before);

    contact(QStringLiteral("refresh new"));
    deleteContact(old);
    exec(QStringLiteral("update Notes set Title=:P0 where idNote=:P1"), {QStringLiteral("New title"), n});
    // The changes went in by plain SQL, past the search object, so the answer still has to equal
    // the first one.
    EXPECT_EQ(offered(search, SearchDay), before);

    c.before(search);
    EXPECT_EQ(offered(search, c.today),
              (std::set<QString>{QStringLiteral("refresh new"), QStringLiteral("refresh mark in new")}));
}

// DatabaseEvent names contacts, yet the note title behind the anchor has to be fresh as well. Aged
// allows an age of 0, so the rows are too old by the next search. NextDay does nothing in its
// lambda, and the changed day alone has to cause the new read.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkSearchRefresh,
    ::testing::Values(RefreshCase{"Invalidate", [](TLinkTargetSearch &s) { s.Invalidate(); }, SearchDay},
                      RefreshCase{"DatabaseEvent",
                                  [](TLinkTargetSearch &) { HandleItemDBEvent(QStringLiteral("CONTACT")); },
                                  SearchDay},
                      RefreshCase{"Aged", [](TLinkTargetSearch &s) { s.SetMaxAge(0); }, SearchDay},
                      RefreshCase{"NextDay", [](TLinkTargetSearch &) {}, SearchDay + 1}),
    [](const ::testing::TestParamInfo<RefreshCase> &info) { return std::string(info.param.name); });

} // namespace
