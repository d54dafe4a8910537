// The Import and Export submenus: which rows show for the modules switched on, which commands
// the open database and a mail account enable, and the rows that wait for their commands.

#include "tests/exchange/importexport/commands/commands_fixture.h"

#include "exchange/importexport/commands/impexp_commands.h"
#include "tests/common/screenshot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace {

// Builds a File menu with a single row, has the import and export submenus put in front of it, and
// checks their rows by object name. What shows and what is enabled depends on ModuleEnabled, on
// the host's database function and on hasMail. FileImpExpMIPopup turns these into the state of the
// rows, so a test changes them first, calls popup next and only then looks at the rows. The last
// test shows the menus on screen instead and takes their pictures.
class ImpExpMenu : public CommandsTest
{
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        file = std::make_unique<QMenu>(QStringLiteral("File"));
        QAction *password = file->addAction(QStringLiteral("Password"));
        // The password row is the anchor: both menus go in ahead of it, which the first test reads
        // back as rows 0 and 1 of three.
        AttachImportExportMenus(file.get(), password, nullptr);
    }
    // The search covers the whole tree below File, so nested submenus are found too. A name that
    // does not exist gives null, and the callers use the result unchecked.
    QMenu *menu(const char *Name) { return file->findChild<QMenu *>(QLatin1String(Name)); }
    // A submenu and the row that opens it have the same object name, so the type tells them apart:
    // "FileImpMI" is a QMenu in the helper above and a QAction here.
    QAction *action(const char *Name) { return file->findChild<QAction *>(QLatin1String(Name)); }
    // Object names of the visible rows of a menu, in order.
    QStringList visibleRows(QMenu *Menu)
    {
        // A visible row without an object name would add an empty string, so an exact match with
        // the expected list also rules out unnamed rows.
        QStringList names;
        for (QAction *row : Menu->actions())
            if (row->isVisible())
                names << row->objectName();
        return names;
    }
    void popup(QMenu *Menu) { FileImpExpMIPopup(Menu); }

    std::unique_ptr<QMenu> file;
};

TEST_F(ImpExpMenu, BothMenusStandBeforeTheGivenRowWithTheirModuleSubmenus)
{
    const QList<QAction *> rows = file->actions();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->objectName(), u"FileImpMI");
    EXPECT_EQ(rows[1]->objectName(), u"FileExpMI");
    popup(menu("FileImpMI"));
    popup(menu("FileExpMI"));
    EXPECT_EQ(visibleRows(menu("FileImpMI")),
              QStringList({"FileImpTasksMI", "FileImpToDosMI", "FileImpNotesMI", "FileImpContMI",
                           "FileImpMailMI", "FileImpPassMI"}));
    EXPECT_EQ(visibleRows(menu("FileExpMI")),
              QStringList({"FileExpTasksMI", "FileExpToDosMI", "FileExpNotesMI", "FileExpContMI",
                           "FileExpMailMI", "FileExpPassMI"}));
    // The submenus get no popup of their own: their rows must be right after the popup of the menu
    // above them.
    EXPECT_EQ(visibleRows(menu("FileExpTasksMI")),
              QStringList({"FileExpTasksHTMLMI", "FileExpTasksiCalMI", "FileExpTasksCSVMI"}));
    EXPECT_EQ(visibleRows(menu("FileExpToDosMI")),
              QStringList({"FileExpToDosHTMLMI", "FileExpToDosiCalMI", "FileExpToDosCSVMI"}));
    EXPECT_EQ(visibleRows(menu("FileImpToDosMI")), QStringList({"FileImpToDosiCalMI", "FileImpToDosCSVMI"}));
    EXPECT_EQ(visibleRows(menu("FileExpNotesMI")), QStringList({"FileExpNotesHTMLMI", "FileExpNotesRTFMI",
                                                                "FileExpNotesTXTMI", "FileExpNotesDOCXMI"}));
    EXPECT_EQ(action("FileImpTasksiCalMI")->text(), u"iCal (*.ics)...");
    EXPECT_EQ(action("FileImpMailMI")->text(), LangText(127));
    EXPECT_EQ(action("FileImpMI")->text(), LangText(107));
}

TEST_F(ImpExpMenu, ModulesSwitchedOffHideTheirSubmenus)
{
    ModuleEnabled.fill(false);
    ModuleEnabled[5] = true;
    popup(menu("FileImpMI"));
    popup(menu("FileExpMI"));
    EXPECT_EQ(visibleRows(menu("FileImpMI")), QStringList({"FileImpMailMI"}));
    EXPECT_EQ(visibleRows(menu("FileExpMI")), QStringList({"FileExpMailMI"}));
    // The second round swaps one module for another on the same menus, so a popup has to hide rows
    // it showed before as well as bring back hidden ones.
    ModuleEnabled[5] = false;
    ModuleEnabled[3] = true;
    popup(menu("FileImpMI"));
    EXPECT_EQ(visibleRows(menu("FileImpMI")), QStringList({"FileImpNotesMI"}));
}

TEST_F(ImpExpMenu, MailCommandsNeedADatabaseAndAMailAccount)
{
    struct TCase
    {
        bool Database;
        bool Mail;
        bool MailEnabled;
        bool OthersEnabled;
    };
    // Mail commands need both conditions: the first case lacks the account, the last one the
    // database. The other commands need the database alone, so only the last case disables them.
    const TCase cases[] = {{true, false, false, true}, {true, true, true, true}, {false, true, false, false}};
    for (const TCase &c : cases) {
        // The host keeps this function after the loop pass has ended, so it holds its own copy of
        // the case.
        ImpExpHost().Database = [this, c]() -> TDB * { return c.Database ? fresh.get() : nullptr; };
        hasMail = c.Mail;
        popup(menu("FileImpMI"));
        popup(menu("FileExpMI"));
        EXPECT_EQ(action("FileImpMailEMLMI")->isEnabled(), c.MailEnabled) << c.Database << c.Mail;
        EXPECT_EQ(action("FileExpMailEMLMI")->isEnabled(), c.MailEnabled) << c.Database << c.Mail;
        EXPECT_EQ(action("FileExpMailPDFMI")->isEnabled(), c.MailEnabled) << c.Database << c.Mail;
        EXPECT_EQ(action("FileImpContvCardMI")->isEnabled(), c.OthersEnabled) << c.Database << c.Mail;
        EXPECT_EQ(action("FileExpNotesRTFMI")->isEnabled(), c.OthersEnabled) << c.Database << c.Mail;
        // The submenus stay visible either way.
        EXPECT_TRUE(action("FileImpMailMI")->isVisible());
        EXPECT_TRUE(action("FileExpMailMI")->isVisible());
    }
}

TEST_F(ImpExpMenu, ItemFileRowsWaitForTheirCommands)
{
    popup(menu("FileImpMI"));
    popup(menu("FileExpMI"));
    for (const char *name : {"FileImpQRVLMI", "FileImpNotesQRVLMI", "FileImpOutlMI", "FileExpNotesQRVLMI"})
        EXPECT_FALSE(action(name)->isVisible()) << name;
    int runs = 0;
    EXPECT_TRUE(
        RegisterImpExpCommand(menu("FileImpMI"), QStringLiteral("FileImpQRVLMI"), [&runs] { ++runs; }));
    // The command is registered for the New row, yet FileExpNotesQRVLMI is the row expected to
    // show at the end, although no command was registered under that name.
    EXPECT_TRUE(RegisterImpExpCommand(menu("FileExpMI"), QStringLiteral("FileExpNotesQRVLNewMI"),
                                      [&runs] { ++runs; }));
    EXPECT_FALSE(RegisterImpExpCommand(menu("FileImpMI"), QStringLiteral("NoSuchRow"), [] {}));
    // The item-file import needs one of its five modules.
    ModuleEnabled.fill(false);
    // Mail is not one of the five: with module 5 alone the row stays hidden even though its
    // command is registered, and adding module 6 makes it show.
    ModuleEnabled[5] = true;
    popup(menu("FileImpMI"));
    EXPECT_FALSE(action("FileImpQRVLMI")->isVisible());
    ModuleEnabled[6] = true;
    popup(menu("FileImpMI"));
    EXPECT_TRUE(action("FileImpQRVLMI")->isVisible());
    popup(menu("FileExpMI"));
    ModuleEnabled[3] = true;
    popup(menu("FileExpMI"));
    EXPECT_TRUE(action("FileExpNotesQRVLMI")->isVisible());
    action("FileImpQRVLMI")->trigger();
    action("FileExpNotesQRVLNewMI")->trigger();
    EXPECT_EQ(runs, 2);
}

TEST_F(ImpExpMenu, Screenshots)
{
    hasMail = true;
    struct TShot
    {
        const char *Menu;
        bool OnlyMail;
        const char *File;
    };
    const TShot shots[] = {{"FileImpMI", false, "file_import_menu"},
                           {"FileExpMI", false, "file_export_menu"},
                           {"FileImpMI", true, "file_import_menu_mail_only"},
                           {"FileExpMI", true, "file_export_menu_mail_only"}};
    for (const TShot &shot : shots) {
        ModuleEnabled.fill(!shot.OnlyMail);
        ModuleEnabled[5] = true;
        QMenu *m = menu(shot.Menu);
        // The popup helper is not called here, so the row counts below hold only if showing the
        // menu brings its rows up to date as well.
        m->popup(QPoint(10, 10));
        ASSERT_TRUE(m->isVisible());
        qrvltest::saveScreenshot(m, QLatin1String(shot.File));
        const int rows = int(visibleRows(m).size());
        // Exactly one row may show in the mail-only shots, and any other number in the full ones.
        EXPECT_EQ(rows == 1, shot.OnlyMail) << shot.File;
        m->hide();
    }
}

} // namespace
