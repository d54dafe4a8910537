// Site icon batches of the passwords window against the local web peers on a real database: how
// many downloads run at once, an entry deleted while its download runs, a cancel in the progress
// window; and which icon and auto-type commands are enabled.

#include "tests/app/utils/web_peers.h"
#include "tests/common/screenshot.h"
#include "tests/common/test_certificates.h"
#include "tests/common/tls_folder_server.h"
#include "tests/modules/passwords/passwords_form_fixture.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/widgets/status_form.h"
#include "items/modules/note_icons.h"
#include "modules/passwords/core/fetch_icon_thread.h"
#include "tests/common/modal_drive.h"
#include "ui/common/icon_picker.h"
#include "ui/common/icon_picker_view.h"

#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>
#include <optional>

namespace {

// Runs site icon downloads from the passwords window against web servers on this machine and reads
// the outcome back from the database. A test selects entries, starts FetchFaviconExecute() and
// waits until the form's IconFetches is gone, which marks the end of the batch; siProgressWindow()
// finds the window shown meanwhile. Download threads can outlive their batch, so LiveCount() is
// awaited separately. The web peers and their request log are shared by the whole suite, so
// requests are counted from a value taken beforehand. The remaining tests cover the icon picker
// and when the commands are enabled.
TStatusForm *siProgressWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden status windows are passed over, so a null result means that no progress is on
        // show, which the tests use to see it closed.
        if (auto *status = qobject_cast<TStatusForm *>(window); status && status->isVisible())
            return status;
    }
    return nullptr;
}

// Starting the web peers once serves the whole suite, while the window and the progress factory
// are set up and taken down around each test.
class PasswordsSiteIconsTest : public PasswordsFormTest
{
protected:
    static void SetUpTestSuite() { peers = std::make_unique<WebPeers>(); }
    static void TearDownTestSuite() { peers.reset(); }
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test's body from running, so no test waits for
        // downloads from servers that are not there.
        ASSERT_TRUE(peers->started()) << "the local web peers did not start";
        ASSERT_NO_FATAL_FAILURE(PasswordsFormTest::SetUp());
        InstallStatusWindow();
        // Every page of the peer falls back to this icon.
        QImage icon(16, 16, QImage::Format_RGB32);
        // One plain colour lets a stored icon be recognised from a single pixel; the certificate
        // test compares with this one.
        icon.fill(qRgb(0, 120, 200));
        // The format is named because it would otherwise be chosen by the ending .ico, and the
        // content is PNG.
        ASSERT_TRUE(icon.save(peers->staticFolder() + QStringLiteral("/favicon.ico"), "PNG"));
    }
    void TearDown() override
    {
        // A download outliving its test would report into the next one's window.
        EXPECT_TRUE(qrvltest::waitUntil([] { return TFetchIconThread::LiveCount() == 0; }, 60000));
        // The base takes the window down after the threads have ended, and the factory is cleared
        // last, so no progress window is made through it in tests that do not install it.
        PasswordsFormTest::TearDown();
        StatusWindowFactory = nullptr;
    }
    // Entries whose addresses stall four seconds each, all selected in the open window.
    std::vector<qint64> openWithSlowSites(int Count)
    {
        std::vector<qint64> ids;
        for (int i = 0; i < Count; ++i) {
            const QString n = QString::number(i);
            // The number makes each address different: entry 7 asks for /slow?entry=7, which
            // slowRequests() recognises by its beginning.
            ids.push_back(addEntry(
                {{801, QStringLiteral("Site ") + n}, {805, peers->url(QStringLiteral("/slow?entry=") + n)}}));
        }
        open();
        // The peers run on this machine, an address the downloads accept once private hosts are
        // allowed. It has to be set before a batch starts.
        form->FetchReach.AllowPrivateHosts = true;
        form->PassEntriesVT->setFocus();
        form->PassEntriesVT->selectAll();
        return ids;
    }
    // The slow pages the peer has been asked for so far.
    static int slowRequests()
    {
        // The log goes on through the suite, so this is a running total. A caller takes it before
        // its batch and subtracts.
        int count = 0;
        for (const QJsonValue &request : peers->log())
            count += request.toObject()
                         .value(QStringLiteral("path"))
                         .toString()
                         .startsWith(QLatin1String("/slow"));
        return count;
    }
    // The entry's icon as stored.
    qint32 storedIcon(qint64 ID, bool InTrash = false)
    {
        TPassEntryList list(db.get(), InTrash);
        list.Load(QString::number(ID));
        // Minus two means that the entry was not found in the chosen place. It differs from -1,
        // the value of an entry without an icon, so a missing entry cannot pass for one that has
        // none.
        return list.Count() == 1 ? list.Get(0)->IconIndex() : -2;
    }
    // The entries selected, the first one focused.
    void select(const std::vector<qint64> &IDs)
    {
        // The rows are added to an emptied selection one by one. IDs must not be empty, as its
        // first element gets the focus.
        QItemSelectionModel *selection = form->PassEntriesVT->selectionModel();
        selection->clearSelection();
        for (const qint64 id : IDs)
            selection->select(cellOf(id, 801), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the focus and leaves the selection as it is; a plain setCurrentIndex() on
        // the view could reduce it to one row.
        selection->setCurrentIndex(cellOf(IDs.front(), 801), QItemSelectionModel::NoUpdate);
    }
    int storedIconCount()
    {
        TNoteIconList icons(db.get());
        icons.LoadAll();
        return icons.Count();
    }

    static inline std::unique_ptr<WebPeers> peers;
};

TEST_F(PasswordsSiteIconsTest, ABatchRuns25AtOnceThenOneByOneAndDropsADeletedEntry)
{
    const int before = slowRequests();
    const int iconsBefore = storedIconCount();
    // Thirty entries are five more than may run at once, so the last one is sure to wait at the
    // start.
    const std::vector<qint64> ids = openWithSlowSites(30);
    ASSERT_TRUE(form->FetchFaviconUpdate());
    form->FetchFaviconExecute();
    ASSERT_TRUE(form->IconFetches);
    // The map holds the downloads that have not reported, those still waiting for a place
    // included.
    EXPECT_EQ(form->IconFetches->size(), 30u);
    TStatusForm *progress = siProgressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->windowTitle(), LangText(2515));
    EXPECT_EQ(progress->StatusLab->text(), LangText(6664));
    qrvltest::saveScreenshot(progress, QStringLiteral("passwords_icon_batch_progress"));

    // While none has reported, exactly 25 pages are asked for; after that never more than 25 plus
    // one per report. (The reports are counted after the log is read, so a report in between only
    // loosens the bound.)
    bool sawFullBatch = false;
    bool deleted = false;
    const int mergesBefore = merges;
    int running = 0;
    const bool ended = qrvltest::waitUntil(
        [&] {
            // The log is read before the number of reports. The other way round, a report in
            // between could let a newly started download break the bound.
            const int asked = slowRequests() - before;
            if (!form->IconFetches)
                return true;
            // With 27 downloads left, 3 have reported, and at most 28 pages may have been asked
            // for.
            const int reported = 30 - int(form->IconFetches->size());
            EXPECT_LE(asked, 25 + reported);
            // Kept outside the lambda for the failure message, which then tells how far the batch
            // came.
            running = asked;
            if (asked == 25 && reported == 0)
                sawFullBatch = true;
            // The lambda is called again and again while waiting, so the flag lets the deletion
            // happen once. At 25 pages asked for, the last entry has not had its turn.
            if (!deleted && asked == 25) {
                // The last entry waits for a free place: it is deleted before its turn.
                trashEntry(ids.back());
                deleted = true;
            }
            return false;
        },
        90000);
    ASSERT_TRUE(ended) << running << " pages asked for";
    EXPECT_TRUE(sawFullBatch);
    ASSERT_TRUE(deleted);
    EXPECT_GT(merges, mergesBefore) << "the deletion reached the window while the batch ran";
    EXPECT_EQ(siProgressWindow(), nullptr) << "the progress window closes with the batch";
    ASSERT_NE(form->FetchIconTimer, nullptr);
    // The timer object stays after the batch, but it must not go on ticking.
    EXPECT_FALSE(form->FetchIconTimer->isActive());

    // One site icon for all of them, stored once; the deleted entry got none.
    EXPECT_EQ(storedIconCount(), iconsBefore + 1);
    const qint32 icon = storedIcon(ids.front());
    EXPECT_GE(icon, 0);
    // The loop runs from 0 to 28 and leaves out the last entry, which was deleted. Adding to i
    // rather than subtracting from the unsigned size also keeps an empty list from wrapping round.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i)
        EXPECT_EQ(storedIcon(ids[i]), icon) << i;
    // The deleted entry is looked up in the trash, where it must still be without an icon.
    EXPECT_EQ(storedIcon(ids.back(), true), -1);
}

TEST_F(PasswordsSiteIconsTest, CancelInTheProgressWindowStoresNothing)
{
    const int iconsBefore = storedIconCount();
    const std::vector<qint64> ids = openWithSlowSites(30);
    form->FetchFaviconExecute();
    TStatusForm *progress = siProgressWindow();
    ASSERT_NE(progress, nullptr);
    // The click does not end the batch on the spot: the form's timer notices it later, so the end
    // is awaited.
    QTest::mouseClick(progress->CancelBtn, Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->IconFetches; }, 5000)) << "the timer sees the cancel";
    EXPECT_EQ(siProgressWindow(), nullptr);
    // The downloads run out and report to nobody.
    ASSERT_TRUE(qrvltest::waitUntil([] { return TFetchIconThread::LiveCount() == 0; }, 60000));
    // Results that the ended threads left in the event queue are delivered here, so an icon
    // wrongly stored late would be seen by the checks below.
    QTest::qWait(0);
    EXPECT_EQ(storedIconCount(), iconsBefore);
    for (const qint64 id : ids)
        EXPECT_EQ(storedIcon(id), -1);
    // The entry held by the open window is checked as well as the stored ones.
    EXPECT_EQ(shownEntry(ids.front())->IconIndex(), -1);

    // A new batch starts at once.
    form->FetchFaviconExecute();
    // The selection made by openWithSlowSites() is still in place, so the second batch needs no
    // new one. The threads of this batch are awaited in TearDown().
    EXPECT_TRUE(form->IconFetches);
    EXPECT_NE(siProgressWindow(), nullptr);
    QTest::mouseClick(siProgressWindow()->CancelBtn, Qt::LeftButton);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !form->IconFetches; }, 5000));
}

TEST_F(PasswordsSiteIconsTest, AFailedCertificateNeverFallsBackToPlainHttp)
{
    // One host with both servers: https on the port that stands for 443, and the web peer, which
    // logs what it is asked, on the one that stands for 80. The entries' addresses name no port.
    QTemporaryDir certificateFolder;
    QTemporaryDir secureSite;
    TTestCertificates certificates(certificateFolder.path());
    ASSERT_TRUE(certificates.Ok());
    QImage secureIcon(16, 16, QImage::Format_RGB32);
    // Red comes from the https server and blue from the plain one, so the stored picture tells
    // which server delivered it.
    secureIcon.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(secureIcon.save(secureSite.path() + QStringLiteral("/favicon.ico"), "PNG"));
    // Both servers offer the same page, which names no icon, so the icon has to come from
    // /favicon.ico of the server that answered.
    for (const QString &folder : {secureSite.path(), peers->staticFolder()}) {
        QFile page(folder + QStringLiteral("/login.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><head><title>Sign in</title></head></html>");
    }
    // Tells from which server a case must get its icon, if from either.
    enum class TOver { Nothing, Https, Http };
    const struct
    {
        const char *name;
        std::optional<TTestCertificate> certificate; // none: the https port refuses
        TOver icon;
    } cases[] = {
        {"certificate of a CA nobody trusts", certificates.UnknownCA(), TOver::Nothing},
        {"expired certificate", certificates.Expired(), TOver::Nothing},
        {"certificate of another host", certificates.OtherHost(), TOver::Nothing},
        {"trusted certificate", certificates.Localhost(), TOver::Https},
        {"no https at all", std::nullopt, TOver::Http},
    };
    std::vector<qint64> ids;
    // The addresses say http, yet https is expected to be tried first: with a trusted certificate
    // the icon is the red one and the plain server is not asked at all.
    for (const auto &c : cases)
        ids.push_back(
            addEntry({{801, QLatin1String(c.name)}, {805, QStringLiteral("http://127.0.0.1/login.html")}}));
    open();
    form->FetchReach.AllowPrivateHosts = true;
    // The test certificates come from an authority made for the test, so the downloads are told to
    // accept it. Without that the good certificate would fail like the bad ones.
    form->FetchReach.CAFile = certificates.CAFile();
    form->FetchReach.HttpPort = peers->httpPort();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        // The server lives for one pass of the loop, so the next case starts with its own
        // certificate or with none.
        std::optional<TTlsFolderServer> secure;
        if (c.certificate) {
            secure.emplace(secureSite.path(), *c.certificate);
            ASSERT_NE(secure->Port(), 0) << "the https server did not start";
        }
        // Nothing listens on port 1.
        form->FetchReach.HttpsPort = secure ? secure->Port() : 1;
        // Requests up to here belong to earlier cases; those from this position on are judged.
        const qsizetype logged = peers->log().size();
        select({ids[i]});
        ASSERT_TRUE(form->FetchFaviconUpdate());
        form->FetchFaviconExecute();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->IconFetches; }, 60000));
        // The batch may be over while a thread still runs. Its requests must be in the log before
        // the log is read.
        ASSERT_TRUE(qrvltest::waitUntil([] { return TFetchIconThread::LiveCount() == 0; }, 60000));

        const QJsonArray log = peers->log();
        QStringList plainRequests;
        // With 40 requests logged before, the reading starts at index 40. The call that counted
        // them may itself appear there, hence the path left out below.
        for (qsizetype at = logged; at < log.size(); ++at)
            // Reading the log is a request of its own.
            if (const QString path = log.at(at).toObject().value(QStringLiteral("path")).toString();
                path != QLatin1String("/__log"))
                plainRequests << path;
        if (c.icon == TOver::Http) {
            EXPECT_TRUE(plainRequests.contains(QStringLiteral("/login.html")))
                << plainRequests.join(u' ').toStdString();
            EXPECT_TRUE(plainRequests.contains(QStringLiteral("/favicon.ico")))
                << plainRequests.join(u' ').toStdString();
        } else {
            // Comparing the joined paths with an empty text, instead of testing for an empty list,
            // makes a failure print the paths that were asked for.
            EXPECT_EQ(plainRequests.join(u' ').toStdString(), "")
                << "no request reaches the plain http server";
        }
        const qint32 icon = storedIcon(ids[i]);
        if (c.icon == TOver::Nothing) {
            EXPECT_EQ(icon, -1) << "no icon is taken";
            // Without an icon there is no picture to compare.
            continue;
        }
        ASSERT_GE(icon, 0) << "the site icon is taken";
        TNoteIconList icons(db.get());
        icons.LoadAll();
        // The entry holds just the icon's id, so the picture is looked up in a freshly loaded icon
        // list.
        const TNoteIcon *stored = icons.FindIcon(icon);
        ASSERT_NE(stored, nullptr);
        const QImage picture = QImage::fromData(stored->Icon());
        ASSERT_FALSE(picture.isNull());
        // The icons are 16 by 16 in one colour, so the pixel near the middle speaks for the whole
        // picture.
        EXPECT_EQ(picture.pixelColor(8, 8),
                  c.icon == TOver::Https ? QColor(200, 30, 30) : QColor(0, 120, 200));
    }
}

TEST_F(PasswordsSiteIconsTest, RemoveIconTakesTheIconsOffTheSelectedEntries)
{
    const qint64 withIcon = addEntry({{801, QStringLiteral("A")}});
    const qint64 without = addEntry({{801, QStringLiteral("B")}});
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(withIcon));
        list.Get(0)->SetIconIndex(3);
        list.Get(0)->Store(false);
    }
    // The icon is stored before the window opens, so the window loads the entry with it.
    open();
    struct TCase
    {
        std::vector<qint64> Selected;
        bool Enabled;
    };
    // One entry with an icon is enough to enable the command, even when the focused one has none,
    // as in the third case.
    const TCase cases[] = {{{without}, false}, {{withIcon}, true}, {{without, withIcon}, true}};
    for (const TCase &c : cases) {
        form->PassEntriesVT->selectionModel()->clearSelection();
        for (const qint64 id : c.Selected)
            form->PassEntriesVT->selectionModel()->select(cellOf(id, 801), QItemSelectionModel::Select |
                                                                               QItemSelectionModel::Rows);
        form->PassEntriesVT->selectionModel()->setCurrentIndex(cellOf(c.Selected.front(), 801),
                                                               QItemSelectionModel::NoUpdate);
        EXPECT_EQ(form->RemoveIconUpdate(), c.Enabled) << c.Selected.size();
    }
    // The selection of the last case is still in force, so the command works on both entries, one
    // of which has no icon to lose.
    form->RemoveIconExecute();
    EXPECT_EQ(storedIcon(withIcon), -1);
    EXPECT_EQ(storedIcon(without), -1);
    // After the removal the same selection has no icon left, so the command switches itself off.
    EXPECT_FALSE(form->RemoveIconUpdate());
}

TEST_F(PasswordsSiteIconsTest, ThePickerSetsTheIconOfEverySelectedEntryOrFetchesTheSiteIcons)
{
    // The page has no icon link, so the download falls back to the favicon.ico saved in SetUp().
    peers->putFile(QStringLiteral("shop.html"), "<head><title>no icon link</title></head>");
    const qint64 site =
        addEntry({{801, QStringLiteral("Shop")}, {805, peers->url(QStringLiteral("/shop.html"))}});
    const qint64 plain = addEntry({{801, QStringLiteral("Notes")}});
    open();
    form->FetchReach.AllowPrivateHosts = true;
    const qint32 chosen = 2;
    // The lambda holds this by reference, so one pick() serves both rounds: first it chooses from
    // the list, then it presses the favicon button.
    bool favicon = false;
    const auto pick = [&](TSelIconDialog &Dialog) {
        // The button must be usable exactly when the round expects it, which depends on the
        // focused entry's address.
        EXPECT_EQ(Dialog.FavIconBtn->isVisible() && Dialog.FavIconBtn->isEnabled(), favicon);
        if (favicon) {
            QTest::mouseClick(Dialog.FavIconBtn, Qt::LeftButton);
            return;
        }
        // The icon is searched by its id, as its position in the list need not be the same number.
        for (int i = 0; i < Dialog.IconsLV->Count(); ++i) {
            if (Dialog.IconsLV->Item(i).idIcon == chosen)
                Dialog.IconsLV->SetSelected(i);
        }
        QTest::mouseClick(Dialog.OKBtn, Qt::LeftButton);
    };
    // The focused entry has no web address: no favicon button to use.
    select({plain, site});
    // The dialog blocks PickIconExecute() until it closes, so driveModal() runs pick() on it
    // meanwhile.
    ASSERT_TRUE(qrvltest::driveModal<TSelIconDialog>(pick, [&] { form->PickIconExecute(); }));
    EXPECT_EQ(storedIcon(site), chosen);
    EXPECT_EQ(storedIcon(plain), chosen);
    EXPECT_FALSE(form->IconFetches) << "no download without the favicon button";

    favicon = true;
    // The same two entries in the other order: now the focused one has a web address.
    select({site, plain});
    ASSERT_TRUE(qrvltest::driveModal<TSelIconDialog>(pick, [&] { form->PickIconExecute(); }));
    ASSERT_TRUE(form->IconFetches) << "the favicon button starts the download of the selection";
    EXPECT_EQ(form->IconFetches->size(), 1u) << "only the entry with a web address";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->IconFetches; }, 60000));
    // The downloaded icon gets an id in the range of the user's icons, which tells it from the
    // built-in icon 2 chosen before.
    EXPECT_GE(storedIcon(site), FirstUserNoteIconID) << "the site's own icon";
    // The entry without an address keeps the icon from the first round.
    EXPECT_EQ(storedIcon(plain), chosen);
}

TEST_F(PasswordsSiteIconsTest, WhichEntriesTheCommandsServe)
{
    struct TCase
    {
        const char *Name;
        QString User;
        QString Password;
        QString URL;
        bool AutoType;
        bool Fetch;
    };
    // Auto-type needs a user name, a password and an address that is not blank, though mere words
    // will do. The download asks for a web address alone, so "my bank" gives true for auto-type
    // and false for the download.
    const TCase cases[] = {
        {"all there", "ann", "pw", "https://shop.example/", true, true},
        {"blank address", "ann", "pw", "   ", false, false},
        {"no user name", "", "pw", "https://shop.example/", false, true},
        {"no password", "ann", "", "https://shop.example/", false, true},
        {"words, no address", "ann", "pw", "my bank", true, false},
    };
    std::vector<qint64> ids;
    for (const TCase &c : cases)
        ids.push_back(
            addEntry({{801, QLatin1String(c.Name)}, {802, c.User}, {803, c.Password}, {805, c.URL}}));
    open();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Both commands look at the current selection, so each entry is focused before its row of
        // the table is checked.
        focusCell(cellOf(ids[i], 801));
        EXPECT_EQ(form->AutoTypeUpdate(), cases[i].AutoType) << cases[i].Name;
        EXPECT_EQ(form->FetchFaviconUpdate(), cases[i].Fetch) << cases[i].Name;
        EXPECT_TRUE(form->PickIconUpdate()) << cases[i].Name;
    }
    // Two selected: auto-type needs exactly one.
    select({ids[0], ids[2]});
    EXPECT_FALSE(form->AutoTypeUpdate());
    // The download, unlike auto-type, works on several entries.
    EXPECT_TRUE(form->FetchFaviconUpdate());
}

TEST_F(PasswordsSiteIconsTest, TheCommandsSitInTheEditMenu)
{
    const qint64 id = addEntry({{801, QStringLiteral("Shop")},
                                {802, QStringLiteral("ann")},
                                {803, QStringLiteral("pw")},
                                {805, QStringLiteral("https://shop.example/")}});
    open();
    focusCell(cellOf(id, 801));
    auto *edit = form->TBXToolbar1->findChild<QMenu *>(QStringLiteral("PassEditMI"));
    ASSERT_NE(edit, nullptr);
    QMenu *icons = nullptr;
    // The submenu is reached through its action in the Edit menu, which proves that it hangs
    // there; a search by name could find it elsewhere.
    for (QAction *action : edit->actions())
        if (action->menu() && action->menu()->objectName() == QLatin1String("IconSMI"))
            icons = action->menu();
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->title(), LangText(2517));
    QStringList shown;
    for (QAction *action : edit->actions())
        shown << action->text();
    EXPECT_TRUE(shown.contains(LangText(6831)));
    QStringList iconItems;
    for (QAction *action : icons->actions())
        iconItems << action->text();
    // The lists are compared whole, so order and number of the items count as well as their texts.
    EXPECT_EQ(iconItems, (QStringList{LangText(2515), LangText(2508), LangText(632)}));
    // The entry menu carries both, the toolbar the auto-type button.
    EXPECT_TRUE(form->PassEntryPM->actions().contains(icons->menuAction()));
    EXPECT_TRUE(form->PassEntryPM->actions().contains(form->AutoType));
    QAction *autoTypeButton = nullptr;
    for (QAction *action : form->TopTB->actions())
        if (action->objectName() == QLatin1String("AutoTypeTBI"))
            autoTypeButton = action;
    ASSERT_NE(autoTypeButton, nullptr);
    EXPECT_TRUE(autoTypeButton->isEnabled()) << "it follows the command";
    // popup() does not block, so the commands can be checked while the menu is open.
    edit->popup(form->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return edit->isVisible(); }));
    const auto autoType = form->findChild<QAction *>(QStringLiteral("AutoType"));
    const auto removeIcon = form->findChild<QAction *>(QStringLiteral("RemoveIcon"));
    ASSERT_TRUE(autoType && removeIcon);
    EXPECT_TRUE(autoType->isEnabled());
    // The entry was added without an icon, so the command has nothing to remove, while auto-type
    // finds all it needs.
    EXPECT_FALSE(removeIcon->isEnabled()) << "the entry has no icon";
    qrvltest::saveScreenshot(edit, QStringLiteral("passwords_edit_menu_autotype"));
    edit->hide();
}

} // namespace
