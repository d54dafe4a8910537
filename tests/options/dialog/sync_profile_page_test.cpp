// The sync profile page: which parts show for each kind, the refresh entries of a subscription, and
// on a real database the page filled from a profile and written back by leaving its node and OK,
// secrets enciphered in the stored row, defaults of absent parameters, and deleting a profile.

#include "options_dialog_fixture.h"

#include "tests/common/screenshot.h"

#include "items/core/sync_profiles.h"
#include "items/modules/calendar_list.h"
#include "options/dialog/options_sync_profile_parts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace optionstest;

namespace {

// Checks the sync page's rules on their own and its whole round trip through the database. The two
// SyncProfileParts tests call the rule functions directly, with no window. The page tests store
// profiles through a TThreadParamList on the fixture's database, let that list go, open the
// dialog, work its controls and press OK. The result is then read through a new list, or as raw
// column text where a secret must not be readable. What passes from the storing block to the rest
// of a test is the profile's id, so the values checked later come from the database.
bool everyModuleOn(TItemType)
{
    return true;
}

// Stands in for a user who has the password module switched off. Compared with the same Google row
// under everyModuleOn, the last module box goes ("11111" becomes "1111.") and so does the master
// password part.
bool passwordsOff(TItemType kind)
{
    return kind != itPassEntry;
}

TEST(SyncProfileParts, EachKindShowsItsParts)
{
    struct TCase
    {
        TSyncType kind;
        bool googleCalendars;
        // A function pointer, so each row can pick its own set of enabled modules without touching
        // the program's settings.
        bool (*enabled)(TItemType);
        // URL, subscription, login, password, IP, port, own server, run, direction, create
        // calendar, modules, Android attachments, master password, date range, calendar box
        const char *expected;
        // task, to-do, note, contact, password entry boxes
        const char *modules;
    };
    // Each string has one character per part, '1' for shown and '.' for hidden. CalDAV's
    // "1.11...11.1..1." reads: URL, login, password, run, direction, modules and date range shown;
    // its "11..." offers the task and to-do boxes. The two Google rows with all modules on differ
    // in one place, the create-calendar box, which appears when googleCalendars is true.
    const TCase cases[] = {
        {stCalDav, false, everyModuleOn, "1.11...11.1..1.", "11..."},
        {stCardDav, false, everyModuleOn, "1.11...11.1....", "...1."},
        {stGoogle, false, everyModuleOn, ".......11.1.11.", "11111"},
        {stGoogle, true, everyModuleOn, ".......1111.11.", "11111"},
        {stGoogle, false, passwordsOff, ".......11.1..1.", "1111."},
        {stiCalFeed, false, everyModuleOn, "11.............", "....."},
        {stAndroid, false, everyModuleOn, "....11..1.11111", "11111"},
        {stiPhone, false, everyModuleOn, ".....1..111.11.", "11.11"},
        {stQRVLServer, false, everyModuleOn, "1.1...111.1....", "11111"},
        {stQRVLCloud, false, everyModuleOn, "..11...1..1....", "11111"},
        {stMSToDo, false, everyModuleOn, ".......11......", "....."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " calendars " << c.googleCalendars);
        const TSyncProfileParts p = SyncProfileParts(c.kind, c.googleCalendars, c.enabled);
        // The order here has to match the legend above "expected" exactly. A part added or moved
        // in one place and not in the other shifts the characters after it, and the rows then
        // compare the wrong parts.
        const bool shown[] = {p.URLPan,  p.SubsPan,   p.LoginPan,      p.PassPan,       p.IPPan,
                              p.PortPan, p.QRVLGB,    p.RunPan,        p.DirectionGB,   p.CreateCalCB,
                              p.ModPan,  p.AndrAttCB, p.MasterPassPan, p.TasksParamPan, p.CalendarsCB};
        QString got;
        for (const bool b : shown)
            got += b ? u'1' : u'.';
        QString modules;
        for (const bool b : p.Modules)
            modules += b ? u'1' : u'.';
        // As std::string the text is compared by its characters with the const char *, and a
        // failure prints both patterns, so the part that differs can be counted off.
        EXPECT_EQ(got.toStdString(), c.expected);
        EXPECT_EQ(modules.toStdString(), c.modules);
        // Checked apart from the pattern: the button depends on the kind alone, so both Google
        // calendar settings expect it.
        EXPECT_EQ(p.GoogleCalBtn, c.kind == stGoogle);
    }
}

TEST(SyncProfileParts, RefreshSnapsToTheNearestEntry)
{
    const struct
    {
        int minutes;
        // The pairs 30/40 and 700/800 stand on either side of the points where the entry changes.
        // 0 and 100000 show that values at or beyond the ends take the first or last entry instead
        // of an index out of range.
        int index;
    } cases[] = {{0, 0}, {5, 0}, {30, 0}, {40, 1}, {60, 1}, {700, 1}, {800, 2}, {1440, 2}, {100000, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(SubsRefreshIndex(c.minutes), c.index);
    }
}

class SyncProfilePageTest : public OptionsDialogTest
{
protected:
    // The list keeps the profile, so the returned pointer is for use while that list lives. The id
    // can be read at once, before Store, but the row that a dialog or a second list reads needs
    // list.Store first.
    TThreadParam *addProfile(TThreadParamList &list, TSyncType type, const QString &name)
    {
        TThreadParam *p = list.AddNew();
        p->SetSyncType(type);
        p->SetName(name);
        return p;
    }
    // The window opened on the profile's node.
    void openAt(qint32 id)
    {
        // Has to be set before open(), which selects the node from it. A profile's node is named
        // by its id as text, a fixed page by its page name.
        LastOptionsPage = QString::number(id);
        open();
        // The tree item carries the profile's id in the role after Qt::UserRole, so this proves
        // that the right node was selected and not just some sync page. ASSERT macros need a
        // function returning void, which is why openAt returns nothing.
        ASSERT_EQ(dialog->ContentsVT()->currentItem()->data(0, Qt::UserRole + 1).toInt(), id);
    }
    // Asks isHidden and not isVisible, because isVisible is also false when a parent is not on
    // screen, while isHidden tells the state of the part itself. A name that finds no control
    // counts as not shown, so spell the names in the EXPECT_FALSE lists with care.
    bool partShown(const char *name)
    {
        QWidget *w = control(QLatin1String(name));
        return w && !w->isHidden();
    }
    // Builds a second list from the stored rows, so nothing left in the dialog's own objects can
    // satisfy a check. The caller owns the list and must keep it as long as it uses a pointer from
    // FindParam.
    std::unique_ptr<TThreadParamList> reload()
    {
        auto list = std::make_unique<TThreadParamList>(fresh.get());
        list->LoadAll();
        return list;
    }
    QString rawColumn(const char *column, qint32 id)
    {
        // The column name goes into the text because SQL cannot bind a name as a parameter; the id
        // is bound as :P0. Reading the field directly skips TThreadParam, so the test sees the
        // stored text as it is, before any deciphering.
        return fresh->ReadFieldAsUTF8String(
            QStringLiteral("select %1 from Threads where idThread=:P0").arg(QLatin1String(column)), id);
    }
};

// As a user would: on a CalDAV profile's node change URL, login and password, go to another node,
// press OK; the profile reads back and its row shows no password.
TEST_F(SyncProfilePageTest, CalDavProfileIsWrittenBackWithItsPasswordEnciphered)
{
    readSettings("");
    qint32 id = 0;
    {
        // The block ends this list before the window opens; the id is all that leaves it.
        TThreadParamList list(fresh.get());
        TThreadParam *p = addProfile(list, stCalDav, QStringLiteral("Work calendar"));
        p->SetURL(QStringLiteral("https://old.example.org/dav/"));
        p->SetLogin(QStringLiteral("old"));
        p->SetPassword(QStringLiteral("old password"));
        p->SetItemTypes({itTask});
        p->SetRunEvery(30);
        list.Store(false);
        id = p->idThreadParam();
    }
    openAt(id);
    EXPECT_EQ(dialog->CurrentPageName(), QStringLiteral("SyncTS"));
    for (const char *name :
         {"SyncURLPan", "SyncLoginPan", "SyncPassPan", "SyncRunPan", "DirectionGB", "TasksParamPan"})
        EXPECT_TRUE(partShown(name)) << name;
    // SyncContCB is here although its panel belongs to this kind: contacts are off in CalDAV's
    // "11...".
    for (const char *name : {"SubsPan", "SyncIPPan", "SyncPortPan", "SyncQRVLGB", "SyncAndrAttCB",
                             "SyncMasterPassPan", "CalendarsCB", "SyncContCB"})
        EXPECT_FALSE(partShown(name)) << name;
    EXPECT_EQ(control<QLineEdit>("SyncURLEd")->text(), QStringLiteral("https://old.example.org/dav/"));
    // text() gives the real password even though the echo mode below shows it masked.
    EXPECT_EQ(control<QLineEdit>("SyncPassEd")->text(), QStringLiteral("old password"));
    EXPECT_EQ(control<QLineEdit>("SyncPassEd")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(control<QCheckBox>("RunEveryCB")->isChecked());
    EXPECT_EQ(control<QSpinBox>("RunEveryUD")->value(), 30);
    EXPECT_TRUE(control<QCheckBox>("SyncTasksCB")->isChecked());

    control<QLineEdit>("SyncURLEd")->setText(QStringLiteral("https://dav.example.org/cal/"));
    control<QLineEdit>("SyncLoginEd")->setText(QStringLiteral("ann"));
    control<QLineEdit>("SyncPassEd")->setText(QStringLiteral("n3w s3cret"));
    // click() sends the clicked signal as a user's press does, which setChecked would not. The box
    // starts ticked because the profile runs every 30 minutes; unticking it sets the spin box to
    // 0, and that 0 is what is stored as RunEvery.
    control<QCheckBox>("RunEveryCB")->click();
    EXPECT_EQ(control<QSpinBox>("RunEveryUD")->value(), 0);
    control<QRadioButton>("Direction3RB")->click();
    // Going to another node makes the page hand its values to the profile. When OK is pressed the
    // general page is showing, so the edits survive only if they were taken over on leaving.
    ASSERT_TRUE(dialog->ShowPageKey(QStringLiteral("GeneralTS")));
    EXPECT_EQ(dialog->CurrentPageName(), QStringLiteral("GeneralTS"));
    ASSERT_TRUE(dialog->OKBtnClick());

    auto list = reload();
    TThreadParam *p = list->FindParam(id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->URL(), QStringLiteral("https://dav.example.org/cal/"));
    EXPECT_EQ(p->Login(), QStringLiteral("ann"));
    EXPECT_EQ(p->Password(), QStringLiteral("n3w s3cret"));
    EXPECT_EQ(p->RunEvery(), 0);
    EXPECT_EQ(p->Direction(), sdToQRVL);
    // The test sets no date range, so this value is the default the page supplied and wrote back.
    EXPECT_EQ(p->Params().Value(QStringLiteral("DateRangeFrom")), QStringLiteral("9125"));
    const QString row = rawColumn("Login", id);
    // The column begins with the login in clear, followed by a bar. The next check is that the
    // password's plain text does not occur in it.
    EXPECT_TRUE(row.startsWith(QStringLiteral("ann|")));
    EXPECT_FALSE(row.contains(QStringLiteral("n3w s3cret")));
}

// Showing an Android profile fills what its Params lack: the default calendar is written into
// "idCalendar", absent attachments and date range read as their defaults; the master password
// goes back enciphered.
TEST_F(SyncProfilePageTest, AndroidProfileTakesItsDefaultsAndKeepsTheMasterPassEnciphered)
{
    readSettings("");
    qint32 id = 0;
    {
        TThreadParamList list(fresh.get());
        TThreadParam *p = addProfile(list, stAndroid, QStringLiteral("Phone"));
        p->Params().SetValue(QStringLiteral("Port"), QStringLiteral("50800"));
        // 400 is deliberately not one of the box's entries: it shows as entry 1 and is stored as
        // 365 after OK.
        p->Params().SetValue(QStringLiteral("DateRangeTo"), QStringLiteral("400"));
        // The password entry type is included so that the master password panel is enabled, as
        // checked below.
        p->SetItemTypes({itTask, itPassEntry});
        list.Store(false);
        id = p->idThreadParam();
    }
    openAt(id);
    for (const char *name : {"SyncIPPan", "SyncPortPan", "CalendarsCB", "SyncAndrAttCB", "SyncMasterPassPan"})
        EXPECT_TRUE(partShown(name)) << name;
    for (const char *name : {"SyncURLPan", "SyncLoginPan", "SyncRunPan"})
        EXPECT_FALSE(partShown(name)) << name;
    EXPECT_TRUE(control<QLineEdit>("SyncIPEd")->isReadOnly());
    EXPECT_EQ(control<QLineEdit>("SyncPortEd")->text(), QStringLiteral("50800"));
    // SyncAttachm is absent from the Params and reads as on; the click below turns it off, which
    // is stored as "0".
    EXPECT_TRUE(control<QCheckBox>("SyncAndrAttCB")->isChecked());
    EXPECT_EQ(control<QComboBox>("DateRangeFromCB")->currentIndex(), 5);
    EXPECT_EQ(control<QComboBox>("DateRangeToCB")->currentIndex(), 1);
    EXPECT_TRUE(control<QWidget>("SyncMasterPassPan")->isEnabled());

    control<QLineEdit>("SyncMasterPassEd")->setText(QStringLiteral("master key"));
    control<QCheckBox>("SyncAndrAttCB")->click();
    // Here OK is pressed with the profile's node still selected, so OK itself must take over the
    // page that is showing.
    ASSERT_TRUE(dialog->OKBtnClick());

    TCalendarList calendars(fresh.get());
    calendars.LoadAll();
    // With exactly one calendar, Get(0) can only be the default one. The assertion also keeps
    // Get(0) from being called on an empty list.
    ASSERT_EQ(calendars.Count(), 1);
    auto list = reload();
    TThreadParam *p = list->FindParam(id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Params().Value(QStringLiteral("idCalendar")),
              QString::number(calendars.Get(0)->idCalendar()));
    EXPECT_EQ(p->Params().Value(QStringLiteral("SyncAttachm")), QStringLiteral("0"));
    // The create-calendar box is hidden for Android, yet its value is stored all the same, as off.
    EXPECT_EQ(p->Params().Value(QStringLiteral("CreateCal")), QStringLiteral("0"));
    EXPECT_EQ(p->Params().Value(QStringLiteral("DateRangeTo")), QStringLiteral("365"));
    // The two checks belong together: this one shows the password can be read back, the next that
    // it does not stand in the row as typed. Either alone would also pass if it were stored plain
    // or lost.
    EXPECT_EQ(SecretSyncParam(p->Params(), QStringLiteral("MasterPass")), QStringLiteral("master key"));
    EXPECT_FALSE(rawColumn("Params", id).contains(QStringLiteral("master key")));
}

// The phones count the master password's bytes in 8 bits: typing or pasting stops at 255 bytes of
// UTF-8, whatever the characters, and what was accepted is what is stored.
TEST_F(SyncProfilePageTest, ThePhoneMasterPasswordStopsAt255Bytes)
{
    readSettings("");
    qint32 id = 0;
    {
        TThreadParamList list(fresh.get());
        TThreadParam *p = addProfile(list, stiPhone, QStringLiteral("Phone"));
        p->SetItemTypes({itPassEntry});
        list.Store(false);
        id = p->idThreadParam();
    }
    openAt(id);
    auto *edit = control<QLineEdit>("SyncMasterPassEd");
    // A disabled widget ignores key events, so the typing below would leave the field empty.
    ASSERT_TRUE(control<QWidget>("SyncMasterPassPan")->isEnabled());
    // Typed as a keyboard sends text, one character a key.
    const auto type = [edit](const QString &text) {
        for (const QChar ch : text) {
            // The key code is 0, so the field goes by the event's text. sendEvent delivers at once
            // and straight to the field, without needing focus. Taking one QChar at a time suits
            // the characters used here; one outside the basic plane would arrive as two halves.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(edit, &press);
        }
    };
    // The limit is on bytes, not characters. U+00E9 takes two bytes: 127 of them make 254, and one
    // more would make 256, so 127 of the 200 stay. U+20AC takes three: after 254 bytes it would
    // reach 257, so it is refused whole and one byte stays unused.
    const struct
    {
        const char *name;
        QString typed;
        QString kept;
    } cases[] = {
        {"255 ASCII bytes", QString(255, u'k'), QString(255, u'k')},
        {"a 256th byte", QString(256, u'k'), QString(255, u'k')},
        {"two-byte characters", QString(200, QChar(0x00e9)), QString(127, QChar(0x00e9))},
        {"a three-byte character over the edge", QString(254, u'k') + QChar(0x20ac), QString(254, u'k')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        edit->clear();
        type(c.typed);
        EXPECT_EQ(edit->text(), c.kept);
        EXPECT_LE(edit->text().toUtf8().size(), 255);
    }
    // A paste longer than the limit is refused whole.
    edit->clear();
    // The 300 characters arrive as one change and are judged together, so none stay; typed one by
    // one, the first 255 would have been kept. The shorter insert that follows shows the field
    // still accepts text after a refusal.
    edit->insert(QString(300, u'p'));
    EXPECT_TRUE(edit->text().isEmpty());
    edit->insert(QStringLiteral("master key"));
    ASSERT_TRUE(dialog->OKBtnClick());
    auto list = reload();
    EXPECT_EQ(SecretSyncParam(list->FindParam(id)->Params(), QStringLiteral("MasterPass")),
              QStringLiteral("master key"));
}

// The program's own server keeps its database login in Params, its two passwords enciphered.
TEST_F(SyncProfilePageTest, OwnServerPasswordsAreEnciphered)
{
    readSettings("");
    qint32 id = 0;
    {
        TThreadParamList list(fresh.get());
        TThreadParam *p = addProfile(list, stQRVLServer, QStringLiteral("Office server"));
        // Written before secrets were enciphered: read as it stands.
        p->Params().SetValue(QStringLiteral("Password"), QStringLiteral("plain old"));
        list.Store(false);
        id = p->idThreadParam();
    }
    openAt(id);
    EXPECT_TRUE(partShown("SyncQRVLGB"));
    EXPECT_TRUE(partShown("SyncLoginPan"));
    // This kind has its own password fields inside SyncQRVLGB, so the general password panel stays
    // hidden while the login panel shows.
    EXPECT_FALSE(partShown("SyncPassPan"));
    EXPECT_EQ(control<QLineEdit>("SyncQRVLPassEd")->text(), QStringLiteral("plain old"));
    control<QLineEdit>("SyncQRVLLoginEd")->setText(QStringLiteral("SYSDBA"));
    control<QLineEdit>("SyncQRVLDataPassEd")->setText(QStringLiteral("data secret"));
    ASSERT_TRUE(dialog->OKBtnClick());

    auto list = reload();
    TThreadParam *p = list->FindParam(id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Params().Value(QStringLiteral("Login")), QStringLiteral("SYSDBA"));
    // Nobody edited this password, yet OK rewrites it: the value is the same, but the raw row
    // checked below no longer holds it in clear. Opening and confirming the page is enough to
    // convert an old plain value.
    EXPECT_EQ(SecretSyncParam(p->Params(), QStringLiteral("Password")), QStringLiteral("plain old"));
    EXPECT_EQ(SecretSyncParam(p->Params(), QStringLiteral("DataPassword")), QStringLiteral("data secret"));
    const QString row = rawColumn("Params", id);
    EXPECT_FALSE(row.contains(QStringLiteral("plain old")));
    EXPECT_FALSE(row.contains(QStringLiteral("data secret")));
}

// A subscription shows its refresh as the nearest entry and writes that entry's minutes back;
// absent clean-up flags count as on.
TEST_F(SyncProfilePageTest, SubscriptionRefreshSnapsAndFlagsDefaultOn)
{
    readSettings("");
    qint32 id = 0;
    {
        TThreadParamList list(fresh.get());
        TThreadParam *p = addProfile(list, stiCalFeed, QStringLiteral("Holidays"));
        p->SetURL(QStringLiteral("https://feeds.example.org/holidays.ics"));
        p->SetRunEvery(700);
        list.Store(false);
        id = p->idThreadParam();
    }
    openAt(id);
    EXPECT_TRUE(partShown("SubsPan"));
    EXPECT_TRUE(partShown("SyncURLPan"));
    for (const char *name : {"SyncLoginPan", "SyncModPan", "SyncRunPan", "DirectionGB"})
        EXPECT_FALSE(partShown(name)) << name;
    EXPECT_EQ(control<QComboBox>("SubsRefreshCB")->currentIndex(), 1);
    EXPECT_TRUE(control<QCheckBox>("SubsRemAlertsCB")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("SubsRemAttachmentsCB")->isChecked());
    EXPECT_EQ(control<QPushButton>("SyncDeleteBtn")->text(), LangText(1130));
    // Just one of the two flags is changed, so the stored values show both states: on as "-1", off
    // as "0". RemoveAlerts was absent before and is now written out.
    control<QCheckBox>("SubsRemAttachmentsCB")->click();
    ASSERT_TRUE(dialog->OKBtnClick());

    auto list = reload();
    TThreadParam *p = list->FindParam(id);
    ASSERT_NE(p, nullptr);
    // The profile came in with 700 minutes and nobody touched the refresh box, but OK stores the
    // minutes of the entry shown, so 700 becomes 60.
    EXPECT_EQ(p->RunEvery(), 60);
    EXPECT_EQ(p->Params().Value(QStringLiteral("RemoveAlerts")), QStringLiteral("-1"));
    EXPECT_EQ(p->Params().Value(QStringLiteral("RemoveAttachments")), QStringLiteral("0"));
}

// Deleting the last profile below the sync node removes its node, leaves "delete all" disabled
// and, with OK, the profile's row.
TEST_F(SyncProfilePageTest, DeletingTheLastProfileRemovesItWithOk)
{
    readSettings("");
    qint32 id = 0;
    {
        TThreadParamList list(fresh.get());
        // The id is taken before Store and still names the same profile in the tree and in the
        // database afterwards.
        id = addProfile(list, stCardDav, QStringLiteral("Address book"))->idThreadParam();
        list.Store(false);
    }
    openAt(id);
    EXPECT_TRUE(control<QPushButton>("SyncDelAllBtn")->isEnabled());
    // Merely opening the page must not count as a change; the same button is checked again after
    // the deletion.
    EXPECT_FALSE(dialog->ApplyBtn()->isEnabled());
    control<QPushButton>("SyncDeleteBtn")->click();
    // The search is recursive because profile nodes lie below the sync node, not at the top of the
    // tree.
    EXPECT_TRUE(dialog->ContentsVT()
                    ->findItems(QStringLiteral("Address book"), Qt::MatchExactly | Qt::MatchRecursive)
                    .isEmpty());
    // With its node gone, the selection falls back to the page of the sync node.
    EXPECT_EQ(dialog->CurrentPageName(), QStringLiteral("TabSheet2"));
    EXPECT_FALSE(control<QPushButton>("SyncDelAllBtn")->isEnabled());
    EXPECT_TRUE(dialog->ApplyBtn()->isEnabled());
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_EQ(reload()->FindParam(id), nullptr);
}

// "Delete all" on the sync node asks first; No keeps every profile, Yes removes every profile below
// the node (the subscription stays) and OK deletes their rows.
TEST_F(SyncProfilePageTest, DeleteAllAsksAndRemovesTheProfilesBelowTheSyncNode)
{
    readSettings("");
    qint32 caldav = 0, google = 0, feed = 0;
    {
        TThreadParamList list(fresh.get());
        caldav = addProfile(list, stCalDav, QStringLiteral("Calendar server"))->idThreadParam();
        google = addProfile(list, stGoogle, QStringLiteral("Google account"))->idThreadParam();
        feed = addProfile(list, stiCalFeed, QStringLiteral("Holidays"))->idThreadParam();
        list.Store(false);
    }
    // A page name instead of an id, so open() is called directly: openAt would expect a profile's
    // id on the selected node.
    LastOptionsPage = QStringLiteral("TabSheet2");
    open();
    ASSERT_EQ(dialog->CurrentPageName(), QStringLiteral("TabSheet2"));
    auto *delAll = control<QPushButton>("SyncDelAllBtn");
    ASSERT_TRUE(delAll->isEnabled());
    QTreeWidgetItem *syncNode = dialog->ContentsVT()->currentItem();
    // Three profiles are stored but two are counted: the subscription is not a child of this node,
    // which is why "delete all" leaves it alone.
    ASSERT_EQ(syncNode->childCount(), 2);

    // The answer must be ready before the click, because the question is asked and answered while
    // click() runs.
    answers = {IDNO};
    delAll->click();
    // Comparing the whole list shows that exactly one question was asked, and which.
    EXPECT_EQ(asked, QStringList{LangText(1137)});
    EXPECT_EQ(syncNode->childCount(), 2);
    EXPECT_TRUE(delAll->isEnabled());

    answers = {IDYES};
    delAll->click();
    // The sync node itself stays in the tree, so the pointer taken before the deletion is still
    // good here.
    EXPECT_EQ(syncNode->childCount(), 0);
    EXPECT_FALSE(delAll->isEnabled());
    EXPECT_TRUE(dialog->ApplyBtn()->isEnabled());
    ASSERT_TRUE(dialog->OKBtnClick());
    auto list = reload();
    EXPECT_EQ(list->FindParam(caldav), nullptr);
    EXPECT_EQ(list->FindParam(google), nullptr);
    EXPECT_NE(list->FindParam(feed), nullptr);
}

// What a user sees of the page for a server, a phone, a Google account and a subscription.
TEST_F(SyncProfilePageTest, ProfilePagesScreenshots)
{
    readSettings("");
    // Pairs each profile's id with the name of its picture, gathered while the list is alive and
    // used after it has gone.
    std::vector<std::pair<qint32, QString>> shots;
    {
        TThreadParamList list(fresh.get());
        TThreadParam *dav = addProfile(list, stCalDav, QStringLiteral("Work calendar"));
        dav->SetURL(QStringLiteral("https://dav.example.org/cal/"));
        dav->SetLogin(QStringLiteral("ann"));
        dav->SetPassword(QStringLiteral("secret"));
        dav->SetItemTypes({itTask, itToDo});
        dav->SetRunEvery(30);
        shots.emplace_back(dav->idThreadParam(), QStringLiteral("options_SyncTS_caldav"));
        TThreadParam *phone = addProfile(list, stAndroid, QStringLiteral("Phone"));
        phone->SetItemTypes({itTask, itContact});
        shots.emplace_back(phone->idThreadParam(), QStringLiteral("options_SyncTS_android"));
        TThreadParam *google = addProfile(list, stGoogle, QStringLiteral("someone@gmail.example"));
        google->SetItemTypes({itTask, itContact});
        google->SetRunEvery(60);
        shots.emplace_back(google->idThreadParam(), QStringLiteral("options_SyncTS_google"));
        TThreadParam *feed = addProfile(list, stiCalFeed, QStringLiteral("Holidays"));
        feed->SetURL(QStringLiteral("https://feeds.example.org/holidays.ics"));
        feed->SetRunEvery(1440);
        shots.emplace_back(feed->idThreadParam(), QStringLiteral("options_SyncTS_subscription"));
        list.Store(false);
    }
    open();
    // A fixed size keeps the pictures comparable from run to run.
    dialog->resize(860, 720);
    for (const auto &[id, name] : shots) {
        SCOPED_TRACE(name.toStdString());
        // One window serves all four pictures, so moving on also leaves the previous profile's
        // node, and parts shown for one kind must be hidden again for the next.
        ASSERT_TRUE(dialog->ShowPageKey(QString::number(id)));
        EXPECT_EQ(dialog->CurrentPageName(), QStringLiteral("SyncTS"));
        // Lets pending layout and paint events run, so the picture shows the page just selected in
        // its final arrangement.
        QCoreApplication::processEvents();
        qrvltest::saveScreenshot(dialog.get(), name);
    }
}

} // namespace
