/*
 * Checks the rules behind the setup wizard without opening it. The item kinds, page layout, module
 * boxes, page order and repeat minutes come from plain function calls that are compared with
 * tables or single values. For storing, a TSyncWizardChoice is filled as if the user had made the
 * entries, handed to a store function, and the row is loaded again by the id that comes back. The
 * case tables are filled by position, so the order of a struct's fields must match its rows.
 */
#include "options/setup/sync_wizard_kinds.h"
#include "options/setup/sync_wizard_store.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

namespace {

QString typesText(TItemTypes Types)
{
    QStringList names;
    const std::pair<TItemType, const char *> known[] = {{itContact, "contact"}, {itNote, "note"},
                                                        {itTask, "event"},      {itToDo, "todo"},
                                                        {itMessage, "mail"},    {itPassEntry, "password"}};
    for (const auto &[type, name] : known)
        if (Types.contains(type))
            names << QString::fromLatin1(name);
    return names.join(u',');
}

class SyncWizardStoreTest : public FreshDatabaseTest
{
protected:
    // Loads by id, so profiles stored by earlier cases of the same test do not get into the count.
    std::unique_ptr<TThreadParamList> reload(qint32 ID)
    {
        auto list = std::make_unique<TThreadParamList>(fresh.get());
        list->Load(ID);
        return list;
    }
};

} // namespace

TEST(SyncTypeItemTypes, EachKindCarriesItsItemKinds)
{
    // The last rows cover kinds without item types of their own: unknown, IMAP, QRVLSync and the
    // number 999, which is cast in place of a named kind. They must give an empty set and not fall
    // back to some default.
    const std::pair<TSyncType, const char *> cases[] = {
        {stOutlook, "contact,note,event,todo"},
        {stPalm, "contact,note,event,todo"},
        {stGoogle, "contact,note,event,todo,mail,password"},
        {stCalDav, "event,todo"},
        {stiCalFeed, "event,todo"},
        {stAOL, "contact,event"},
        {stToodledo, "note,todo"},
        {stEgroupware, "contact,event,todo"},
        {stHighRise, "contact,todo"},
        {stBackPack, "event"},
        {stiPhone, "contact,event,todo,password"},
        {stAndroid, "contact,note,event,todo,password"},
        {stQRVLServer, "contact,note,event,todo,password"},
        {stiCloud, "contact,event,mail"},
        {stCardDav, "contact"},
        {stExchange, "contact,note,event,todo,mail"},
        {stOutlookCom, "contact,note,event,todo,mail"},
        {stMSToDo, "todo"},
        {stUnknown, ""},
        {stIMAP, ""},
        {stQRVLSync, ""},
        {TSyncType(999), ""},
    };
    for (const auto &[kind, types] : cases)
        EXPECT_EQ(typesText(SyncTypeItemTypes(kind)), QString::fromLatin1(types)) << "kind " << int(kind);
}

TEST(SyncWizardLayout, PagesZeroAndThreeShowWhatTheKindNeeds)
{
    struct Case
    {
        TSyncType kind;
        // The flags stand in the order of the got and want arrays below. A failure reports the
        // index in that order, so "element 2" means the range flag, which is compared with
        // TasksParamPan.
        bool login, pass, range, calendars, msNote, run, direction, android, localAcc;
        // The number of the caption text. It is 97 even for kinds whose login panel is hidden, and
        // 0 for iCloud, where the dialog shows "Apple ID:".
        int loginCaption;
    } cases[] = {
        {stGoogle, false, false, true, false, false, true, true, false, true, 97},
        {stCalDav, true, true, true, false, false, true, true, false, true, 97},
        {stCardDav, true, true, false, false, false, true, true, false, true, 97},
        {stiCloud, true, true, false, false, false, true, true, false, true, 0},
        {stQRVLServer, true, false, false, false, false, true, true, false, false, 3302},
        {stOwnCloud, true, true, true, false, false, true, true, false, true, 97},
        {stiPhone, false, false, true, false, false, false, true, false, false, 97},
        {stAndroid, false, false, true, true, false, false, true, true, false, 97},
        {stOutlook, false, false, false, true, false, true, true, false, false, 97},
        {stPalm, true, true, false, false, false, true, false, false, false, 97},
        {stMSToDo, false, false, false, false, true, true, true, false, true, 97},
        {stExchange, false, false, true, false, true, true, true, false, true, 97},
    };
    for (const Case &c : cases) {
        const TSyncWizardLayout l = SyncWizardLayout(c.kind);
        const bool got[] = {l.LoginPan, l.PassPan,      l.TasksParamPan, l.CalendarsCB, l.OutlComLab,
                            l.RunPan,   l.DirectionPan, l.AndroidParts,  l.LocalAccPan};
        const bool want[] = {c.login, c.pass,      c.range,   c.calendars, c.msNote,
                             c.run,   c.direction, c.android, c.localAcc};
        for (size_t i = 0; i < std::size(got); ++i)
            EXPECT_EQ(got[i], want[i]) << "kind " << int(c.kind) << " element " << i;
        EXPECT_EQ(l.LoginCaption, c.loginCaption) << "kind " << int(c.kind);
    }
}

// Boxes in the order calendar, to-dos, notes, contacts, mail: "s" shown, "c" shown and checked.
TEST(SyncWizardModuleBoxes, FilterChecksOnlyItsModuleAndDisabledModulesHide)
{
    // These two answer whether a module is enabled. noNotes switches off notes alone, to show that
    // a kind which carries notes then hides that box.
    const auto allOn = [](TItemType) { return true; };
    const auto noNotes = [](TItemType t) { return t != itNote; };
    struct Case
    {
        TSyncType kind;
        int filter;
        bool notesEnabled;
        // One character per box, with a blank for a hidden one. "cs   " for CalDAV with the itTask
        // filter reads: calendar checked, to-dos shown but unchecked, and notes, contacts and mail
        // hidden.
        const char *boxes;
    } cases[] = {
        {stGoogle, -1, true, "ccccc"},
        {stGoogle, itContact, true, "ssscs"},
        {stCalDav, itTask, true, "cs   "},
        // A filter for a module the kind cannot carry checks nothing.
        {stCardDav, itTask, true, "   s "},
        {stiCloud, -1, true, "c  cc"},
        {stOwnCloud, -1, false, "cc c "},
    };
    for (const Case &c : cases) {
        // The two lambdas have different types, so one side is turned into a std::function to give
        // the conditional a common type.
        const auto boxes = SyncWizardModuleBoxes(
            c.kind, c.filter, c.notesEnabled ? std::function<bool(TItemType)>(allOn) : noNotes);
        QString got;
        // Checked is looked at before Shown, so a box yields exactly one character and the
        // position in the string tells which module it is.
        for (const TModuleBoxState &b : boxes)
            got += b.Checked ? u'c' : b.Shown ? u's' : u' ';
        EXPECT_EQ(got, QString::fromLatin1(c.boxes)) << "kind " << int(c.kind) << " filter " << c.filter;
    }
}

TEST(SyncWizardSteps, PagesAndFinishFollowTheKind)
{
    // Page 1 is on when the kind signs in through the browser, the third argument is true and no
    // tokens are held yet. The three lines after this one take away one of these conditions at a
    // time.
    EXPECT_TRUE(SyncWizardPageEnabled(1, stGoogle, true, false));
    EXPECT_FALSE(SyncWizardPageEnabled(1, stGoogle, true, true)); // tokens held for these boxes
    EXPECT_FALSE(SyncWizardPageEnabled(1, stGoogle, false, false));
    EXPECT_FALSE(SyncWizardPageEnabled(1, stCalDav, true, false));
    // Held tokens switch off the sign-in page but not the pairing page, which stays on for Android
    // with the last argument true.
    EXPECT_TRUE(SyncWizardPageEnabled(2, stAndroid, true, true));
    EXPECT_FALSE(SyncWizardPageEnabled(2, stCalDav, true, true));
    const struct
    {
        int page;
        TSyncType kind;
        // With modules false there is no profile to set up, so page 3 is not needed. iCloud can
        // then finish on page 0, where its login is typed, while Google has to sign in first and
        // finishes on page 1. With modules true the earlier pages do not finish.
        bool modules, finishes;
    } cases[] = {{3, stCalDav, true, true},   {0, stCalDav, true, false}, {0, stiCloud, false, true},
                 {0, stGoogle, false, false}, {1, stGoogle, false, true}, {1, stGoogle, true, false},
                 {2, stiPhone, false, true},  {2, stiPhone, true, false}};
    for (const auto &c : cases)
        EXPECT_EQ(SyncWizardFinishes(c.page, c.kind, c.modules), c.finishes) << c.page << " " << int(c.kind);
}

TEST(SyncWizardSteps, RunEveryBoxSetsTheMinutes)
{
    // Checking the box fills in the third argument when the minutes are 0, but keeps a value that
    // is already there: 0 becomes 1 and 25 stays 25. Unchecking gives 0, which means no repeated
    // run.
    EXPECT_EQ(RunEveryAfterBoxClick(true, 0, 1), 1);
    EXPECT_EQ(RunEveryAfterBoxClick(true, 25, 1), 25);
    EXPECT_EQ(RunEveryAfterBoxClick(false, 25, 1), 0);
    EXPECT_EQ(RunEveryAfterBoxClick(true, 0, 60), 60);
}

// What Finish stores per kind, read back from the database.
TEST_F(SyncWizardStoreTest, ProfilesPerKind)
{
    struct Case
    {
        // The kind chosen and the kind stored can differ: Exchange is kept as stOutlookCom.
        TSyncType kind, stored;
        bool tasks, todos, notes, contacts;
        const char *types;
        // Params as "name=value" lines in stored order.
        QStringList params;
        QString login, password;
        // The choice asks for start, exit and 15 minutes in each case. CalDAV stores that as 3 and
        // 15, the phones get the start bit and no repetition, and the Exchange and To Do rows end
        // with 0 and 0.
        TThreadRuns run;
        int runEvery;
    } cases[] = {
        {stCalDav,
         stCalDav,
         true,
         true,
         false,
         false,
         "event,todo",
         {"DateRangeFrom=90", "DateRangeTo=365", "SyncCalendars=1"},
         "anna",
         "s3cret",
         3,
         15},
        {stCardDav,
         stCardDav,
         false,
         false,
         false,
         true,
         "contact",
         {"SyncCalendars=1"},
         "anna",
         "s3cret",
         3,
         15},
        {stQRVLServer, stQRVLServer, false, false, true, false, "note", {}, "anna", "", 3, 15},
        {stExchange,
         stOutlookCom,
         false,
         false,
         false,
         true,
         "contact",
         {"DateRangeFrom=90", "DateRangeTo=365", "SyncCalendars=1"},
         "",
         "",
         0,
         0},
        {stMSToDo, stMSToDo, false, false, false, false, "todo", {"SyncCalendars=1"}, "", "", 0, 0},
        {stiPhone,
         stiPhone,
         true,
         false,
         false,
         false,
         "event",
         {"DateRangeFrom=90", "DateRangeTo=365", "Port=21109", "DeviceID=dev-1", "CreateCal=1",
          "SyncCalendars=1"},
         "",
         "",
         ThreadRunBit(trOnStart),
         0},
        {stAndroid,
         stAndroid,
         false,
         true,
         false,
         false,
         "todo",
         {"DateRangeFrom=90", "DateRangeTo=365", "Port=21109", "DeviceID=dev-1", "SyncAttachm=1"},
         "",
         "",
         ThreadRunBit(trOnStart),
         0},
    };
    // The cases share one full choice, apart from the kind, the name and the boxes. A value
    // missing from a row's expectation was therefore offered and left out by the store: QRVLServer
    // keeps the login but not the password, CardDAV drops the date range, and port and device stay
    // with the two phone kinds.
    for (const Case &c : cases) {
        TSyncWizardChoice choice;
        choice.Kind = c.kind;
        choice.Name = QStringLiteral("Profile %1").arg(int(c.kind));
        choice.Tasks = c.tasks;
        choice.ToDos = c.todos;
        choice.Notes = c.notes;
        choice.Contacts = c.contacts;
        choice.DateRangeFrom = 90;
        choice.DateRangeTo = 365;
        choice.Login = QStringLiteral("anna");
        choice.Password = QStringLiteral("s3cret");
        choice.OnStart = choice.OnExit = true;
        choice.RunEvery = 15;
        choice.Port = 21109;
        choice.DeviceID = QStringLiteral("dev-1");
        // Set for each case, but among these kinds just Android writes it, as SyncAttachm=1.
        choice.SyncAttachments = true;
        choice.Direction = sdToQRVL;
        const qint32 id = StoreSyncWizardProfile(*fresh, choice);
        // An id of 0 means that nothing was stored. ASSERT ends the whole test here, as the checks
        // below need a row to load.
        ASSERT_NE(id, 0) << int(c.kind);
        auto list = reload(id);
        ASSERT_EQ(list->Count(), 1);
        const TThreadParam *p = list->Get(0);
        EXPECT_EQ(p->SyncType(), c.stored) << int(c.kind);
        EXPECT_EQ(p->Name(), choice.Name);
        EXPECT_EQ(typesText(p->StoredItemTypes()), QString::fromLatin1(c.types)) << int(c.kind);
        // Joined into one string, so the order of the parameters counts as well as their values. A
        // parameter too many fails just like a missing one.
        EXPECT_EQ(p->Params().Lines().join(u';'), c.params.join(u';')) << int(c.kind);
        EXPECT_EQ(p->Login(), c.login) << int(c.kind);
        EXPECT_EQ(p->Password(), c.password) << int(c.kind);
        EXPECT_EQ(p->Run(), c.run) << int(c.kind);
        EXPECT_EQ(p->RunEvery(), c.runEvery) << int(c.kind);
        EXPECT_EQ(p->Direction(), sdToQRVL) << int(c.kind);
        // An empty password has to be skipped, because a string always contains the empty string.
        // The query reads the raw column, as p->Password() returns the readable text whatever the
        // database holds.
        if (!c.password.isEmpty())
            EXPECT_FALSE(fresh
                             ->ReadFieldAsString(
                                 QStringLiteral("select Login from ThreadView where idThread=%1").arg(id))
                             .contains(c.password))
                << "the password is stored in the clear";
    }
}

TEST_F(SyncWizardStoreTest, MailAloneStoresNoProfile)
{
    TSyncWizardChoice choice;
    choice.Kind = stiCloud;
    // Mail is the one box set; the test relies on the others being off in a new choice. The result
    // then has an account id and a profile id of 0.
    choice.Mail = true;
    choice.Login = QStringLiteral("anna@icloud.example");
    choice.Password = QStringLiteral("app-pass");
    const TSyncWizardResult stored = CreateAccountAndProfile(*fresh, choice);
    EXPECT_EQ(stored.ProfileID, 0);
    EXPECT_NE(stored.AccountID, 0);
    // Counts the rows in the view itself, so a profile that was stored but not reported would be
    // noticed too.
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from ThreadView")), 0);
}

TEST_F(SyncWizardStoreTest, MailAccountsPerProvider)
{
    struct Case
    {
        TSyncType kind;
        QString email;
        // Set after the Graph interface turned the mailbox down. For Exchange it changes the
        // incoming protocol from 2 to 1, while the servers and ports stay the same.
        bool imapRetry;
        int inProtocol;
        const char *inServer, *outServer;
        // Port and mode belong together: 465 comes with 2 and 587 with 1. The incoming side is the
        // same for these providers, so 993 and 2 are written straight into the checks below.
        int outPort, outSSL;
        // Kinds that sign in with a token store "XOAUTH2" and the refresh token. iCloud stores the
        // address and the password that was typed.
        const char *login, *secret;
    } cases[] = {
        {stGoogle, "someone@gmail.example", false, 1, "imap.gmail.com", "smtp.gmail.com", 465, 2, "XOAUTH2",
         "rt-1"},
        {stiCloud, "anna@icloud.example", false, 1, "imap.mail.me.com", "smtp.mail.me.com", 587, 1,
         "anna@icloud.example", "app-pass"},
        {stExchange, "boss@firm.example", false, 2, "outlook.office365.com", "smtp.office365.com", 587, 1,
         "XOAUTH2", "rt-1"},
        {stExchange, "boss@firm.example", true, 1, "outlook.office365.com", "smtp.office365.com", 587, 1,
         "XOAUTH2", "rt-1"},
        {stOutlookCom, "me@hotmail.com", false, 1, "imap-mail.outlook.com", "smtp-mail.outlook.com", 587, 1,
         "XOAUTH2", "rt-1"},
        // Not a consumer domain: the hosted servers, whatever kind the user picked.
        {stOutlookCom, "me@firm.example", false, 1, "outlook.office365.com", "smtp.office365.com", 587, 1,
         "XOAUTH2", "rt-1"},
    };
    for (const Case &c : cases) {
        TSyncWizardChoice choice;
        choice.Kind = c.kind;
        choice.Mail = true;
        // The address takes one of two ways in: for iCloud the user types it as the login, for the
        // others the sign-in supplies it. Both must end as the account's name and as the address
        // of its default identity.
        choice.Email = c.kind == stiCloud ? QString() : c.email;
        choice.Login = c.kind == stiCloud ? c.email : QString();
        // Password and refresh token are both set in each case, so the stored secret shows which
        // one the kind picked. The iCloud row must end with "app-pass" and not "rt-1".
        choice.Password = QStringLiteral("app-pass");
        choice.RefreshToken = QStringLiteral("rt-1");
        choice.IMAPRetry = c.imapRetry;
        // These two come back as CheckStartup and CheckEvery: a mail account takes over the same
        // schedule choice that a profile would.
        choice.OnStart = false;
        choice.RunEvery = 25;
        const qint32 id = StoreSyncWizardMailAccount(*fresh, choice);
        ASSERT_NE(id, 0);
        TMailAccountList list(fresh.get());
        list.Load(id, true);
        ASSERT_EQ(list.Count(), 1);
        TMailAccount *a = list.Get(0);
        // Two Exchange rows share one address, so the suffix is needed to tell them apart in a
        // failure.
        const std::string what = c.email.toStdString() + (c.imapRetry ? " retry" : "");
        EXPECT_EQ(a->Name(), c.email) << what;
        EXPECT_EQ(a->InProtocol(), c.inProtocol) << what;
        EXPECT_EQ(a->InServer(), c.inServer) << what;
        EXPECT_EQ(a->InPort(), 993) << what;
        EXPECT_EQ(a->InSSL(), 2) << what;
        EXPECT_EQ(a->InLogin(), c.login) << what;
        EXPECT_EQ(a->InPass(), c.secret) << what;
        EXPECT_FALSE(a->CheckStartup()) << what;
        EXPECT_EQ(a->CheckEvery(), 25) << what;
        ASSERT_NE(a->DefIdentity(), nullptr);
        EXPECT_EQ(a->DefIdentity()->Email(), c.email) << what;
        // The outgoing server must carry the same login and secret as the incoming side, since the
        // wizard asks for them once.
        TMailSMTPServer *out = a->OutServer();
        ASSERT_NE(out, nullptr) << what;
        EXPECT_EQ(out->Server(), c.outServer) << what;
        EXPECT_EQ(out->Port(), c.outPort) << what;
        EXPECT_EQ(out->SSL(), c.outSSL) << what;
        EXPECT_EQ(out->Login(), c.login) << what;
        EXPECT_EQ(out->Pass(), c.secret) << what;
        // Looks into the raw column, because InPass() hands out the readable secret and would not
        // show how it is kept.
        EXPECT_FALSE(fresh
                         ->ReadFieldAsString(
                             QStringLiteral("select InLogin from MailAccountView where idAccount=%1").arg(id))
                         .contains(c.secret))
            << "the secret is stored in the clear";
    }
}
