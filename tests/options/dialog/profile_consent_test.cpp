// The new consent of a Google or Microsoft profile that gains an item type, through the real
// options window and the real sign-in: the provider's page is fetched by curl as the user's
// browser (following the redirect to the wait window's loopback listener), the provider is the
// local fake of tests/servers (oauth_peer.py as Google, graph_peer.py as the Microsoft identity
// platform). Granted, the tokens land enciphered in the profile; refused, cancelled or failed, the
// profile keeps its old types and the node stays.

#include "options_dialog_fixture.h"

#include "app/core/progress_status.h"
#include "app/widgets/link_opening.h"
#include "items/core/sync_profiles.h"
#include "mail/oauth/oauth_providers.h"
#include "mail/oauth/signin/auth_wait_dialog.h"
#include "options/dialog/options_sync_profile_parts.h"
#include "tests/common/screenshot.h"
#include "tests/mail/engine/graph_peer.h"
#include "tests/modules/mailsetup/sign_in_peers.h"
#include "tests/options/setup/setup_test_support.h"
#include "tests/ui/common/modal_helper.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTreeWidget>

using namespace optionstest;

namespace {

constexpr const char *ContactsScope = "https://www.google.com/m8/feeds";
constexpr const char *CalendarScope = "https://www.googleapis.com/auth/calendar";
constexpr const char *EmailScope = "https://www.googleapis.com/auth/userinfo.email";

TEST(ProfileConsent, OnlyAGainedTypeOfAGoogleOrMicrosoftProfileAsks)
{
    const struct
    {
        TSyncType kind;
        TItemTypes oldTypes, newTypes;
        bool asks;
    } cases[] = {
        {stGoogle, {itTask}, {itTask, itContact}, true},
        {stGoogle, {itTask, itContact}, {itContact}, false},
        {stGoogle, {itTask, itToDo}, {itTask, itToDo}, false},
        {stGoogle, {}, {itPassEntry}, true},
        {stGoogle, {itTask, itMessage}, {itContact}, true},
        {stOutlookCom, {itContact}, {itContact, itNote}, true},
        {stOutlookCom, {itContact, itNote}, {itNote}, false},
        {stMSToDo, {}, {itToDo}, false},
        {stCalDav, {itTask}, {itTask, itToDo}, false},
        {stAndroid, {}, {itContact}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " from " << c.oldTypes.bits() << " to "
                                        << c.newTypes.bits());
        EXPECT_EQ(ProfileConsentNeeded(c.kind, c.oldTypes, c.newTypes), c.asks);
    }
}

// A row of the tests below: what the fake provider is told, and whether the consent holds.
struct TPeerCase
{
    const char *name;
    QJsonObject control;
    bool granted;
};

// The window that lets the test see the profile it shows (the dialog's own list entry).
class TWatchedOptionsDialog : public TOptionsDialog
{
public:
    using TOptionsDialog::TOptionsDialog;
    void ShowSyncProfile(TThreadParam *profile) override
    {
        if (profile)
            Shown = profile;
        TOptionsDialog::ShowSyncProfile(profile);
    }
    TThreadParam *Shown = nullptr;
};

// A browser that only notes the links the program opens: no redirect ever comes back.
struct TIdleBrowser
{
    TIdleBrowser()
    {
        SetOpenLinkTargetHandler([this](const QString &url) { opened << url; });
    }
    ~TIdleBrowser() { SetOpenLinkTargetHandler(nullptr); }
    TIdleBrowser(const TIdleBrowser &) = delete;
    TIdleBrowser &operator=(const TIdleBrowser &) = delete;
    QStringList opened;
};

// The progress window of the main thread's status: what it was shown with, and whether it closed.
class TRecordedStatusWindow : public IStatusWindow
{
public:
    struct TTrace
    {
        QStringList shown;
        int open = 0;
    };
    explicit TRecordedStatusWindow(TTrace &trace) : m_trace(trace) { ++m_trace.open; }
    ~TRecordedStatusWindow() override { --m_trace.open; }
    void ShowFor(TStatus &status, bool) override { m_trace.shown << status.Text(); }
    void SetText(const QString &text) override { m_trace.shown << text; }
    void SetBarPosition(int) override {}
    void SetBarRange(int) override {}
    bool IsVisible() const override { return true; }

private:
    TTrace &m_trace;
};

class ProfileConsentTest : public OptionsDialogTest
{
protected:
    void SetUp() override
    {
        OptionsDialogTest::SetUp();
        StatusWindowFactory = [this] { return std::make_unique<TRecordedStatusWindow>(status); };
        OptionsMessageBox = [this](QWidget *, const QString &text, const QString &caption, unsigned flags) {
            asked << text;
            captions << caption;
            this->flags << flags;
            return int(IDOK);
        };
        readSettings("");
    }
    void TearDown() override
    {
        StatusWindowFactory = nullptr;
        OptionsDialogTest::TearDown();
    }

    qint32 storeProfile(TSyncType kind, TItemTypes types)
    {
        TThreadParamList list(fresh.get());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(kind);
        p->SetName(QStringLiteral("Provider account"));
        p->SetItemTypes(types);
        list.Store(false);
        return p->idThreadParam();
    }
    TWatchedOptionsDialog &openAt(qint32 id)
    {
        LastOptionsPage = QString::number(id);
        auto watched = std::make_unique<TWatchedOptionsDialog>(fresh.get(), nullptr);
        TWatchedOptionsDialog &shown = *watched;
        dialog = std::move(watched);
        dialog->show();
        EXPECT_TRUE(waitUntil([this] { return dialog->isVisible() && dialog->ContentsVT()->currentItem(); }));
        EXPECT_EQ(dialog->ContentsVT()->currentItem()->data(0, Qt::UserRole + 1).toInt(), id);
        EXPECT_NE(shown.Shown, nullptr);
        return shown;
    }
    void click(const char *box)
    {
        auto *b = control<QCheckBox>(QLatin1String(box));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible()) << box;
        b->click();
    }
    bool onProfileNode(qint32 id) const
    {
        return dialog->CurrentPageName() == QLatin1String("SyncTS") &&
               dialog->ContentsVT()->currentItem()->data(0, Qt::UserRole + 1).toInt() == id;
    }
    // The stored profiles, read back from the database.
    std::unique_ptr<TThreadParamList> stored()
    {
        auto list = std::make_unique<TThreadParamList>(fresh.get());
        list->LoadAll();
        return list;
    }
    // The stored profile carries the types and tokens the provider issued, enciphered in its row.
    void expectStoredWithTokens(qint32 id, TItemTypes types, const QStringList &issued)
    {
        auto list = stored();
        TThreadParam *p = list->FindParam(id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->StoredItemTypes(), types);
        const QString access = SecretSyncParam(p->Params(), QStringLiteral("AccessToken"));
        const QString refresh = SecretSyncParam(p->Params(), QStringLiteral("RefreshToken"));
        EXPECT_TRUE(!access.isEmpty() && issued.contains(access));
        EXPECT_TRUE(!refresh.isEmpty() && issued.contains(refresh));
        const QString row = rawParams(id);
        for (const QString &secret : issued)
            EXPECT_FALSE(row.contains(secret)) << "a token stands in the row as it is";
    }
    QString rawParams(qint32 id)
    {
        return fresh->ReadFieldAsUTF8String(QStringLiteral("select Params from Threads where idThread=:P0"),
                                            id);
    }

    QStringList captions;
    QList<unsigned> flags;
    TRecordedStatusWindow::TTrace status;
};

// Leaving a Google profile's node after ticking a module. Every row starts from a profile that
// syncs the calendar and gains the contacts.
TEST_F(ProfileConsentTest, GoogleProfileGainingAModule)
{
    enum class TBrowser { Follows, Idle };
    const struct
    {
        const char *name;
        QJsonObject control;
        TBrowser browser;
        bool cancelWait;
        bool exchanges; // a code came and went to the token endpoint
        bool granted;
        int message; // 0: none
    } cases[] = {
        {"granted", {}, TBrowser::Follows, false, true, true, 0},
        {"contacts scope unticked",
         {{"withhold", QJsonArray{ContactsScope}}},
         TBrowser::Follows,
         false,
         true,
         false,
         4320},
        {"address scope unticked",
         {{"withhold", QJsonArray{EmailScope}}},
         TBrowser::Follows,
         false,
         true,
         false,
         4320},
        {"consent denied: no code", {{"deny", true}}, TBrowser::Follows, false, false, false, 0},
        {"wait window cancelled", {}, TBrowser::Idle, true, false, false, 0},
        {"token answer not JSON", {{"html", true}}, TBrowser::Follows, false, true, false, 0},
        {"token answer without a token", {{"no_access", true}}, TBrowser::Follows, false, true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setuptest::TGooglePeer google;
        ASSERT_TRUE(google.Started()) << google.Errors().toStdString();
        google.Control(c.control);
        const qint32 id = storeProfile(stGoogle, {itTask});
        asked.clear();
        captions.clear();
        flags.clear();
        status = {};

        std::unique_ptr<mailsetuptest::TCurlBrowser> browser;
        std::unique_ptr<TIdleBrowser> idle;
        if (c.browser == TBrowser::Follows)
            browser = std::make_unique<mailsetuptest::TCurlBrowser>();
        else
            idle = std::make_unique<TIdleBrowser>();
        int waitWindows = 0;
        if (c.cancelWait)
            qrvltest::onNextModal<TAuthWaitDlg>(
                [](TAuthWaitDlg *wait) {
                    qrvltest::saveScreenshot(wait, "options_profile_consent_wait");
                    wait->reject();
                },
                &waitWindows);

        TWatchedOptionsDialog &shown = openAt(id);
        click("SyncContCB");
        const bool left = dialog->ShowPageKey(QStringLiteral("GeneralTS"));
        const QStringList opened = browser ? browser->opened : idle->opened;
        ASSERT_EQ(opened.size(), 1) << "one sign-in page";
        EXPECT_TRUE(opened[0].contains(QLatin1String("scope="))) << opened[0].toStdString();
        EXPECT_TRUE(opened[0].contains(QUrl::toPercentEncoding(QLatin1String(ContactsScope))));
        EXPECT_TRUE(opened[0].contains(QUrl::toPercentEncoding(QLatin1String(CalendarScope))));
        EXPECT_FALSE(opened[0].contains(QUrl::toPercentEncoding(QStringLiteral("https://mail.google.com/"))));
        if (c.cancelWait)
            EXPECT_EQ(waitWindows, 1);

        EXPECT_EQ(left, c.granted);
        // The code exchange runs under the status "please wait", which is closed again.
        EXPECT_EQ(status.shown, c.exchanges ? QStringList{LangText(6664)} : QStringList());
        EXPECT_EQ(status.open, 0);
        if (c.message) {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0], LangText(c.message));
            EXPECT_EQ(captions[0], LangText(80));
            EXPECT_TRUE(flags[0] & MB_ICONERROR);
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
        }

        if (c.granted) {
            EXPECT_EQ(dialog->CurrentPageName(), QStringLiteral("GeneralTS"));
            ASSERT_TRUE(dialog->OKBtnClick());
            expectStoredWithTokens(id, (TItemTypes{itTask, itContact}), google.Issued());
        } else {
            EXPECT_TRUE(onProfileNode(id)) << "the node was left";
            EXPECT_EQ(shown.Shown->StoredItemTypes(), TItemTypes{itTask}) << "the old types are back";
            EXPECT_TRUE(shown.Shown->Params().Value(QStringLiteral("AccessToken")).isEmpty());
            EXPECT_TRUE(shown.Shown->Params().Value(QStringLiteral("RefreshToken")).isEmpty());
            // Unticking the module again lets the user leave without a second sign-in.
            click("SyncContCB");
            EXPECT_TRUE(dialog->ShowPageKey(QStringLiteral("GeneralTS")));
            EXPECT_EQ((browser ? browser->opened : idle->opened).size(), 1);
            ASSERT_TRUE(dialog->OKBtnClick());
            auto list = stored();
            TThreadParam *p = list->FindParam(id);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->StoredItemTypes(), TItemTypes{itTask});
        }
        dialog.reset();
    }
}

// Through the window's own entry point, started on the profile: OK after ticking the to-dos runs
// the consent. Granted, OK closes the window and the scheduler reloads the profile with its
// tokens; with the tasks scope unticked, OK shows 4320 and the window stays until Cancel, which
// stores nothing.
TEST_F(ProfileConsentTest, OkOnAGoogleProfileRunsTheConsentFirst)
{
    const TPeerCase cases[] = {
        {"granted", {}, true},
        {"tasks scope unticked", {{"withhold", QJsonArray{"https://www.googleapis.com/auth/tasks"}}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setuptest::TGooglePeer google;
        ASSERT_TRUE(google.Started()) << google.Errors().toStdString();
        google.Control(c.control);
        mailsetuptest::TCurlBrowser browser;
        const qint32 id = storeProfile(stGoogle, {itTask});
        asked.clear();
        int reloads = 0;
        OptionsDialogHooks().UpdateSyncScheduler = [&reloads] { ++reloads; };
        bool stayedOpen = false;
        qrvltest::onNextModal<TOptionsDialog>([&stayedOpen](TOptionsDialog *d) {
            d->findChild<QCheckBox *>(QStringLiteral("SyncToDosCB"))->click();
            d->OKBtn()->click();
            stayedOpen = d->isVisible();
            if (stayedOpen)
                d->CancelBtn()->click();
        });
        bool modulesChanged = true;
        const bool applied =
            OpenOptionsDialog(fresh.get(), nullptr, modulesChanged, QStringLiteral("Sync:%1").arg(id));
        EXPECT_EQ(browser.opened.size(), 1);
        EXPECT_EQ(applied, c.granted);
        EXPECT_EQ(stayedOpen, !c.granted);
        EXPECT_EQ(reloads, c.granted ? 1 : 0);
        EXPECT_EQ(asked, c.granted ? QStringList() : QStringList{LangText(4320)});
        auto list = stored();
        TThreadParam *p = list->FindParam(id);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->StoredItemTypes(), c.granted ? (TItemTypes{itTask, itToDo}) : TItemTypes{itTask});
        const QString refresh = SecretSyncParam(p->Params(), QStringLiteral("RefreshToken"));
        if (c.granted)
            EXPECT_TRUE(!refresh.isEmpty() && google.Issued().contains(refresh));
        else
            EXPECT_TRUE(refresh.isEmpty());
        OptionsDialogHooks() = {};
    }
}

// Dropping a module or changing nothing else signs in nowhere; OK keeps what the boxes say.
TEST_F(ProfileConsentTest, GoogleProfileWithoutANewTypeSignsInNowhere)
{
    TIdleBrowser browser;
    qrvltest::ModalCounter modals;
    const qint32 id = storeProfile(stGoogle, {itTask, itContact});
    openAt(id);
    click("SyncContCB");
    EXPECT_TRUE(dialog->ShowPageKey(QStringLiteral("GeneralTS")));
    ASSERT_TRUE(dialog->ShowPageKey(QString::number(id)));
    EXPECT_TRUE(dialog->ShowPageKey(QStringLiteral("GeneralTS")));
    ASSERT_TRUE(dialog->OKBtnClick());
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(modals.count(), 0);
    auto list = stored();
    TThreadParam *p = list->FindParam(id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->StoredItemTypes(), TItemTypes{itTask});
}

// A Microsoft profile gaining the notes signs in through the browser; the tokens land enciphered.
// A sign-in whose account look-up fails tells the user and keeps the old types.
TEST_F(ProfileConsentTest, MicrosoftProfileGainingAModule)
{
    const TPeerCase cases[] = {
        {"granted", {}, true},
        {"account look-up fails",
         {{"fail", QJsonArray{QJsonObject{{"path", "/v1.0/me"},
                                          {"status", 500},
                                          {"times", 5},
                                          {"code", "ServiceUnavailable"},
                                          {"message", "The mailbox is not ready"}}}}},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GraphPeer peer(0);
        ASSERT_TRUE(peer.Started()) << peer.Errors().toStdString();
        mailsetuptest::TMicrosoftOnPeer microsoft(peer.Base(), GraphPeer::ClientId);
        if (!c.control.isEmpty())
            peer.Control(c.control);
        asked.clear();
        captions.clear();
        mailsetuptest::TCurlBrowser browser;
        const qint32 id = storeProfile(stOutlookCom, {itContact});

        TWatchedOptionsDialog &shown = openAt(id);
        click("SyncNotesCB");
        const bool left = dialog->ShowPageKey(QStringLiteral("GeneralTS"));
        ASSERT_EQ(browser.opened.size(), 1);
        EXPECT_TRUE(browser.opened[0].contains(QLatin1String("/common/oauth2/v2.0/authorize")));
        EXPECT_EQ(left, c.granted);
        if (c.granted) {
            EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
            ASSERT_TRUE(dialog->OKBtnClick());
            expectStoredWithTokens(id, (TItemTypes{itContact, itNote}), peer.Issued());
        } else {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked[0].startsWith(LangText(4270))) << asked[0].toStdString();
            EXPECT_EQ(captions[0], LangText(80));
            for (const QString &secret : peer.Issued())
                EXPECT_FALSE(asked[0].contains(secret)) << "a code or token reached the screen";
            EXPECT_TRUE(onProfileNode(id));
            EXPECT_EQ(shown.Shown->StoredItemTypes(), TItemTypes{itContact});
            EXPECT_TRUE(shown.Shown->Params().Value(QStringLiteral("AccessToken")).isEmpty());
        }
        dialog.reset();
    }
}

} // namespace
