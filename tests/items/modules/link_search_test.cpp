// The link-target suggestions against a database made from the schema script.

#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"
#include "items/modules/event_series.h"
#include "items/modules/link_search.h"
#include "tests/items/fresh_database.h"
#include "tests/items/modules/sql_rows.h"

#include "items/core/item_services.h"
#include "items/core/item_visibility.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariant>
#include <set>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

const TDateTime Today = EncodeDate(2033, 5, 10);

class LinkSearch : public FreshDatabaseTest
{
protected:
    void TearDown() override
    {
        ItemUserRights() = TItemUserRights();
        SetItemVisibilityHooks({});
        FreshDatabaseTest::TearDown();
    }
    void exec(const QString &text, const QVariantList &params) { ExecRow(*fresh, text, params); }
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
    qint64 page(qint64 idNote, qint64 readAccess = -1)
    {
        const qint64 id = NewItemID(itNoteTab);
        exec(QStringLiteral("insert into NoteTabs (idNoteTab,idNote,ReadAccess,WriteAccess,Status,Name) "
                            "values(:P0,:P1,:P2,-1,0,'Page')"),
             {id, idNote, readAccess});
        return id;
    }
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
    std::set<QString> subjects(const QString &text)
    {
        TQRVLSearchInfoList hits;
        GlobalItemSearch(*fresh, text, hits, Today);
        std::set<QString> result;
        for (int i = 0; i < hits.Count(); ++i)
            result.insert(hits.Get(i)->Subject);
        return result;
    }
};

TEST_F(LinkSearch, NamesMatchByTheirBeginningOrALaterWordOfAContact)
{
    contact(QStringLiteral("John Smith"));
    group(QStringLiteral("John Smithers"));
    note(QStringLiteral("<b>Smoke</b> test"));
    passEntry(QStringLiteral("Smtp login"));
    event(QString(), QStringLiteral("Smalltalk with the team"), Today + 1 + EncodeTime(9, 0));
    event(QStringLiteral("Far away smirk"), QString(), Today + 200);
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
    const qint64 e = event(QStringLiteral("Intro meeting"), QString(), Today + EncodeTime(14, 0));
    TQRVLSearchInfoList hits;
    GlobalItemSearch(*fresh, QStringLiteral("intro"), hits, Today);
    ASSERT_EQ(hits.Count(), 3);
    EXPECT_EQ(hits.Get(0)->idItem, e);
    EXPECT_EQ(hits.Get(0)->StartTime, Today + EncodeTime(14, 0));
    EXPECT_TRUE(hits.Get(0)->TimeStr.endsWith(QStringLiteral("  ")));
    EXPECT_EQ(hits.Get(1)->idItem, n);
    EXPECT_EQ(hits.Get(2)->idItem, a);
    EXPECT_EQ(hits.Get(2)->idParent, p);
    // A backslash starts an anchor name only.
    GlobalItemSearch(*fresh, QStringLiteral("\\intro"), hits, Today);
    ASSERT_EQ(hits.Count(), 1);
    EXPECT_EQ(hits.Get(0)->idItem, a);
}

TEST_F(LinkSearch, ASeriesOffersAtMostThreeOccurrencesFromToday)
{
    TTaskList list(fresh.get(), false);
    TTask *head = list.AddNew();
    head->SetTitle(QStringLiteral("standup"));
    head->SetStartTime(Today - 40 + EncodeTime(9, 0));
    head->SetEndTime(Today - 40 + EncodeTime(9, 15));
    TTaskRepeatInfo &rule = head->RepeatInfo();
    rule.SetStartDate(Today - 40);
    rule.SetRepeatType(rtDaily);
    rule.SetOccurCount(241);
    rule.Store(*fresh, false);

    TQRVLSearchInfoList hits;
    GlobalItemSearch(*fresh, QStringLiteral("stand"), hits, Today);
    ASSERT_EQ(hits.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hits.Get(i)->StartTime, Today + i + EncodeTime(9, 0)) << i;
        EXPECT_EQ(hits.Get(i)->idParent, head->idItem());
    }
}

// Rows readable by everybody, by mask bit 2, by mask bit 4, and a private note; all edited by the
// database's own user. Locked modules and hidden private items take their kinds' rows away.
struct AccessCase
{
    const char *name;
    bool fullAccess;
    bool editorIsUser;
    TItemType locked;
    bool notesHidePrivate;
    std::set<QString> expected;
};

class LinkSearchAccess : public LinkSearch, public ::testing::WithParamInterface<AccessCase>
{
};

TEST_P(LinkSearchAccess, OffersOnlyWhatTheUserMaySee)
{
    const AccessCase &c = GetParam();
    const qint64 first = contact(QStringLiteral("acc everybody"));
    contact(QStringLiteral("acc bit two"), 2);
    contact(QStringLiteral("acc bit four"), 4);
    note(QStringLiteral("acc private"), 0);
    const qint64 n = note(QStringLiteral("acc public"));
    anchor(page(n, 4), QStringLiteral("acc anchor"));
    passEntry(QStringLiteral("acc vault"));
    const qint32 editor =
        fresh->ReadFieldAsInteger(QStringLiteral("select idEditor from Contacts where idContact=:P0"), first);

    TItemUserRights &rights = ItemUserRights();
    rights.FullAccess = c.fullAccess;
    rights.UserMask = 2;
    rights.UserID = c.editorIsUser ? editor : editor + 1;
    const TItemType locked = c.locked;
    const bool hidePrivate = c.notesHidePrivate;
    SetItemVisibilityHooks({[locked](TItemType kind) { return kind == locked; },
                            [hidePrivate](TItemType kind) { return hidePrivate && kind == itNote; }});
    EXPECT_EQ(subjects(QStringLiteral("acc")), c.expected);
}

const std::set<QString> Everything{QStringLiteral("acc everybody"), QStringLiteral("acc bit two"),
                                   QStringLiteral("acc bit four"),  QStringLiteral("acc private"),
                                   QStringLiteral("acc public"),    QStringLiteral("acc anchor"),
                                   QStringLiteral("acc vault")};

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

} // namespace
