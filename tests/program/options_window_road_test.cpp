// The options window in the main window as start-up installs it, on a database of its own: Tools >
// Options opens it; a new start module, line colour, proxy and module order, confirmed with OK,
// reach the settings file the main window writes, and the navigation panel shows the new order.

#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"
#include "tests/ui/common/modal_helper.h"
#include "tests/ui/main/main_form_fixture.h"

#include "app/core/ini_file.h"
#include "app/widgets/select_combos.h"
#include "items/core/sync_profiles.h"
#include "modules/mail/core/companion_hooks.h"
#include "options/dialog/options_dialog.h"
#include "options/dialog/options_page_hooks.h"
#include "program/options_dialog_setup.h"
#include "program/options_pages_setup.h"
#include "ui/common/properties_dialog.h"
#include "ui/richtext/spelling/live/frame_spelling.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The fixture opens the main window with its settings file moved into the test's folder, and each
// test then drives the real options dialog from there. The dialog is modal, so a test first
// registers what to do with the next one and then triggers the entry that opens it; the registered
// code must close the dialog or the call never returns. Results are read afterwards from the
// settings file, the database or the navigation panel. TearDown empties the hooks that open the
// dialog and puts the global paths back.
class OptionsWindowRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        savedIni = IniFileName;
        // The path has to change before ReadSettings and before the window opens, so that reading
        // and writing both use the test's folder.
        IniFileName = dir.path() + QStringLiteral("/QRVL.ini");
        LanguageSearchFolder = qrvltest::sourceDir() + QStringLiteral("/resources/languages");
        ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
        InstallOptionsDialogServices();
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        // The window is torn down while IniFileName still points into the test's folder, so
        // anything it saves on closing cannot land in the restored path.
        MainFormTest::TearDown();
        OptionsDialogHooks() = {};
        PropertiesDialogHooks().OpenOptionsDialog = nullptr;
        MailCompanionHooks().OpenTranslationOptions = nullptr;
        SpellOptionsOpener = nullptr;
        ResetSettings();
        LanguageSearchFolder.clear();
        IniFileName = savedIni;
    }
    // Top to bottom, then left to right: the order the panel shows its buttons in.
    bool shownBefore(int first, int second)
    {
        // A missing button is recorded as a failure and returns false, so the null pointer is
        // never used.
        TNavButton *a = navigationButton(first);
        TNavButton *b = navigationButton(second);
        EXPECT_TRUE(a && b);
        if (!a || !b)
            return false;
        // Both corners are mapped to the form, because positions inside different parents cannot
        // be compared. The height decides first: a button at (200, 10) comes before one at (0,
        // 40), and x counts only when y is equal.
        const QPoint pa = a->mapTo(form.get(), QPoint());
        const QPoint pb = b->mapTo(form.get(), QPoint());
        return pa.y() < pb.y() || (pa.y() == pb.y() && pa.x() < pb.x());
    }
    QString savedIni;
};

} // namespace

TEST_F(OptionsWindowRoadTest, ToolsOptionsChangesReachTheSettingsFileAndTheNavigation)
{
    ASSERT_TRUE(shownBefore(5, 4)); // mail before contacts, as a new user has them
    auto *tools = form->findChild<QMenu *>(QStringLiteral("ToolsMI"));
    ASSERT_NE(tools, nullptr);
    // The menu is not really opened here, so its signal is sent by hand to run whatever prepares
    // the entries before they are checked.
    emit tools->aboutToShow();
    QAction *options = form->findChild<QAction *>(QStringLiteral("ToolsOptionsMI"));
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(options->isEnabled());
    ASSERT_TRUE(tools->actions().contains(options));

    int shown = 0;
    // Must be registered before the action is triggered, since trigger() returns only after the
    // dialog has closed.
    qrvltest::onNextModal<TOptionsDialog>(
        [](TOptionsDialog *d) {
            auto *start = d->findChild<QComboBox *>(QStringLiteral("StartModuleCB"));
            start->setCurrentIndex(start->findText(QStringLiteral("Contacts")));
            d->ShowPageKey(QStringLiteral("AppearanceTS"));
            auto *alternate = d->findChild<QComboBox *>(QStringLiteral("AlternateLinesColorCB"));
            alternate->setCurrentIndex(alternate->findData(qint64(0xF0CAA6), ComboColorRole));
            d->ShowPageKey(QStringLiteral("ProxyTS"));
            d->findChild<QCheckBox *>(QStringLiteral("ProxyCB"))->setChecked(true);
            d->findChild<QLineEdit *>(QStringLiteral("ProxyHostEd"))->setText(QStringLiteral("proxy.local"));
            d->findChild<QLineEdit *>(QStringLiteral("ProxyPortEd"))->setText(QStringLiteral("3128"));
            d->ShowPageKey(QStringLiteral("ModulesTS"));
            auto *modules = d->findChild<QListWidget *>(QStringLiteral("ModulesCBL"));
            for (int i = 0; i < modules->count(); ++i)
                if (modules->item(i)->data(Qt::UserRole).toInt() == 4) {
                    // takeItem hands the item over and insertItem gives it back to the list, now
                    // at row 1. The rest keep their order, so 4 lands right behind the first
                    // module and the stored order begins 0, 4, 5. The loop stops here because the
                    // rows have shifted.
                    modules->insertItem(1, modules->takeItem(i));
                    break;
                }
            qrvltest::saveScreenshot(d, QStringLiteral("options_from_main_window"));
            d->OKBtn()->click();
        },
        &shown);
    options->trigger();
    // Proves the dialog appeared and the edits ran; otherwise the checks below would judge an
    // untouched file.
    ASSERT_EQ(shown, 1);

    // A separate reader loads the file from disk, so values that were only changed in memory would
    // fail.
    IniFile ini;
    ASSERT_TRUE(ini.load(IniFileName));
    // The list was searched by the text "Contacts", but the file stores the module's number, 4.
    EXPECT_EQ(ini.value(QStringLiteral("Options"), QStringLiteral("StartModule")), QStringLiteral("4"));
    // The colour is stored in decimal: 0xF0CAA6 is 240 * 65536 + 202 * 256 + 166 = 15780518.
    EXPECT_EQ(ini.value(QStringLiteral("Options"), QStringLiteral("AlternateLinesColor")),
              QString::number(0xF0CAA6));
    EXPECT_EQ(ini.value(QStringLiteral("Proxy"), QStringLiteral("Type")), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("Proxy"), QStringLiteral("Host")), QStringLiteral("proxy.local"));
    EXPECT_EQ(ini.value(QStringLiteral("Proxy"), QStringLiteral("Port")), QStringLiteral("3128"));
    EXPECT_EQ(ini.value(QStringLiteral("Options"), QStringLiteral("ModulesOrder")),
              QStringLiteral("04512367"));
    // The opposite of the first check, on the same window: the panel has to follow the new order
    // without a restart.
    EXPECT_TRUE(shownBefore(4, 5));
}

// The item properties window's settings button and a profile's key reach the same window.
TEST_F(OptionsWindowRoadTest, OtherEntriesOpenTheirPages)
{
    QString page;
    qrvltest::onNextModal<TOptionsDialog>([&page](TOptionsDialog *d) {
        page = d->CurrentPageName();
        d->CancelBtn()->click();
    });
    PropertiesDialogHooks().OpenOptionsDialog(QStringLiteral("PrevVersionsTS"));
    EXPECT_EQ(page, QStringLiteral("PrevVersionsTS"));

    // Cleared before each entry, so the page name from the previous dialog cannot pass for this
    // one.
    page.clear();
    qrvltest::onNextModal<TOptionsDialog>([&page](TOptionsDialog *d) {
        page = d->CurrentPageName();
        d->CancelBtn()->click();
    });
    form->ToolsOptionsMIClick(QStringLiteral("SpamTS"));
    EXPECT_EQ(page, QStringLiteral("SpamTS"));

    page.clear();
    qrvltest::onNextModal<TOptionsDialog>([&page](TOptionsDialog *d) {
        page = d->CurrentPageName();
        d->CancelBtn()->click();
    });
    MailCompanionHooks().OpenTranslationOptions(form.get());
    EXPECT_EQ(page, QStringLiteral("TranslationTS"));

    page.clear();
    qrvltest::onNextModal<TOptionsDialog>([&page](TOptionsDialog *d) {
        page = d->CurrentPageName();
        d->CancelBtn()->click();
    });
    // Checked first, so that an opener nobody has set fails here instead of being called.
    ASSERT_TRUE(SpellOptionsOpener);
    SpellOptionsOpener(form.get());
    EXPECT_EQ(page, QStringLiteral("SpellingTS"));
}

// As a new user would: Tools > Options, on a CalDAV profile's node change URL, login and password,
// go to another node and press OK; the profile reads back, its row holds no password as typed.
TEST_F(OptionsWindowRoadTest, ProfileChangedOnItsNodeIsStoredWithItsPasswordEnciphered)
{
    qint32 id = 0;
    {
        // The list lives only in this block. Just the id is carried on, and the final check loads
        // the profile afresh from the database.
        TThreadParamList list(&form->Database());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stCalDav);
        p->SetName(QStringLiteral("Team calendar"));
        p->SetURL(QStringLiteral("https://old.example.org/"));
        p->SetItemTypes({itTask});
        list.Store(false);
        id = p->idThreadParam();
    }
    QAction *options = form->findChild<QAction *>(QStringLiteral("ToolsOptionsMI"));
    ASSERT_NE(options, nullptr);
    bool reachedNode = false, leftNode = false;
    int shown = 0;
    qrvltest::onNextModal<TOptionsDialog>(
        [&](TOptionsDialog *d) {
            // The recursive flag is needed to find a node below the top level of the tree.
            const auto found = d->ContentsVT()->findItems(QStringLiteral("Team calendar"),
                                                          Qt::MatchExactly | Qt::MatchRecursive);
            if (found.isEmpty()) {
                // Returning without closing would leave the modal dialog waiting for ever. After
                // the cancel, reachedNode is still false and the test fails.
                d->CancelBtn()->click();
                return;
            }
            d->ContentsVT()->setCurrentItem(found.first());
            reachedNode = d->CurrentPageName() == QLatin1String("SyncTS");
            d->findChild<QLineEdit *>(QStringLiteral("SyncURLEd"))
                ->setText(QStringLiteral("https://dav.local/cal/"));
            d->findChild<QLineEdit *>(QStringLiteral("SyncLoginEd"))->setText(QStringLiteral("team"));
            d->findChild<QLineEdit *>(QStringLiteral("SyncPassEd"))->setText(QStringLiteral("t3am pass"));
            qrvltest::saveScreenshot(d, QStringLiteral("options_profile_from_main_window"));
            // Leaving the node before OK checks that the typed values survive the change of page,
            // not only an OK pressed on the page itself.
            leftNode = d->ShowPageKey(QStringLiteral("GeneralTS"));
            d->OKBtn()->click();
        },
        &shown);
    options->trigger();
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(reachedNode);
    EXPECT_TRUE(leftNode);

    TThreadParamList list(&form->Database());
    list.LoadAll();
    TThreadParam *p = list.FindParam(id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->URL(), QStringLiteral("https://dav.local/cal/"));
    EXPECT_EQ(p->Login(), QStringLiteral("team"));
    EXPECT_EQ(p->Password(), QStringLiteral("t3am pass"));
    // Reads the column directly, since Password() returns the readable text. The stored value
    // begins with the login and a bar, and the typed password must not appear anywhere in it.
    const QString row = form->Database().ReadFieldAsUTF8String(
        QStringLiteral("select Login from Threads where idThread=:P0"), id);
    EXPECT_TRUE(row.startsWith(QStringLiteral("team|")));
    EXPECT_FALSE(row.contains(QStringLiteral("t3am pass")));
}

// The Dropbox page says what the database manager says: a database that keeps a Dropbox name has
// a copy in the cloud. Keeping one there needs the Dropbox service, which nothing here reaches:
// the button stays disabled and its hint says why.
TEST_F(OptionsWindowRoadTest, TheDropboxPageNamesTheCloudCopyAndItsButtonSaysWhyItIsOff)
{
    // Only this test installs the page services, and the fixture's TearDown does not empty those
    // hooks, so the test does it at its end.
    InstallOptionsPageServices();
    // Each case pairs a cloud name with the number of the text the label must show.
    const struct
    {
        const char *CloudName;
        int Text;
    } cases[] = {
        {"/Apps/Quorvantelix/main.qrvl", 2412},
        {"", 2411},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.CloudName);
        // Set before the dialog is opened; each pass opens a new one, so the page is built from
        // this value.
        form->DatabaseState().CloudName = QString::fromLatin1(c.CloudName);
        QString label, hint;
        // Starts as true, and the texts start empty, so a label or button that cannot be found
        // fails the checks instead of passing unnoticed.
        bool buttonEnabled = true;
        qrvltest::onNextModal<TOptionsDialog>([&](TOptionsDialog *d) {
            if (auto *text = d->findChild<QLabel *>(QStringLiteral("DropboxLab")))
                label = text->text();
            if (auto *button = d->findChild<QPushButton *>(QStringLiteral("DropboxBtn"))) {
                buttonEnabled = button->isEnabled();
                hint = button->toolTip();
            }
            qrvltest::saveScreenshot(d, QStringLiteral("options_dropbox_page"));
            d->CancelBtn()->click();
        });
        form->ToolsOptionsMIClick(QStringLiteral("DropboxTS"));
        EXPECT_EQ(label, LangText(c.Text));
        EXPECT_FALSE(buttonEnabled);
        EXPECT_EQ(hint, LangText(2422));
    }
    // The loop uses only EXPECT checks, which do not leave the function, so this line is reached
    // even after a failed comparison.
    OptionsPageHooks() = {};
}
