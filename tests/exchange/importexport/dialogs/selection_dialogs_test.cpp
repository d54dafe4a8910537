// The import source dialog and the note and contact selection, driven as a user would, with
// their screenshots.

#include "exchange/importexport/dialogs/file_name_dialog.h"
#include "exchange/importexport/dialogs/notes_select_dialog.h"

#include "tests/common/screenshot.h"
#include "tests/items/english_texts.h"
#include "tests/ui/common/modal_helper.h"

#include "app/start/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the import source dialog and the note and contact selection without a database. Each test
// queues a handler for the modal dialog, calls the function that opens it and checks the values
// handed back through references. The full form reads and writes Settings::Notes, which is shared
// by the whole program, so the fixture copies that section before each test and restores it
// afterwards.
class SelectionDialogs : public ::testing::Test
{
protected:
    void SetUp() override { m_notes = Settings::Notes; }
    void TearDown() override { Settings::Notes = m_notes; }
    EnglishTexts english;

private:
    Settings::TNotesSection m_notes;
};

TEST_F(SelectionDialogs, TypingPicksTheSourceAndEnablesOK)
{
    TFileNameDialog dialog;
    dialog.show();
    qrvltest::saveScreenshot(&dialog, QStringLiteral("file_name_dialog"));
    EXPECT_TRUE(dialog.LocalRB->isChecked());
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    dialog.activateWindow();
    dialog.WebCB->setFocus();
    // Key events go to the widget with the focus, and the window system may activate the window
    // only later, so typing waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.WebCB->hasFocus(); }));
    QTest::keyClicks(dialog.WebCB, QStringLiteral("webcal://example.org/a.ics"));
    EXPECT_TRUE(dialog.WebRB->isChecked());
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
    // Emptying the text must take OK away again, not only typing bring it.
    dialog.WebCB->lineEdit()->clear();
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
}

TEST_F(SelectionDialogs, BrowsedFileMovesToTheTopOfItsHistory)
{
    QStringList local{QStringLiteral("/data/a.ics"), QStringLiteral("/data/Holidays.ics")};
    QStringList web{QStringLiteral("https://example.org/x.ics")};
    // A copy, not a reference, since the hook itself is replaced next and has to be put back
    // afterwards.
    const auto chooser = ImportFileChooser();
    QString startedIn;
    // Answers in place of the file chooser, so Browse opens no window. It captures a local by
    // reference and must not stay installed beyond this test.
    ImportFileChooser() = [&](QWidget *, const QString &folder) {
        startedIn = folder;
        return QStringLiteral("/data/HOLIDAYS.ics");
    };
    Settings::Files.LastImportDir = QStringLiteral("/start");
    qrvltest::onNextModal<TFileNameDialog>([](TFileNameDialog *dialog) {
        QTest::mouseClick(dialog->BrowseBtn, Qt::LeftButton);
        EXPECT_TRUE(dialog->LocalRB->isChecked());
        EXPECT_TRUE(dialog->OKBtn->isEnabled());
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    QString source;
    EXPECT_TRUE(InputImportSource(local, web, source));
    ImportFileChooser() = chooser;
    EXPECT_EQ(startedIn, QLatin1String("/start"));
    // The folder of the chosen file becomes the start for next time.
    EXPECT_EQ(Settings::Files.LastImportDir, QLatin1String("/data"));
    EXPECT_EQ(source, QLatin1String("/data/HOLIDAYS.ics"));
    // HOLIDAYS.ics equals Holidays.ics when case is ignored, so the old entry is replaced by the
    // new spelling and the list stays at two.
    EXPECT_EQ(local, (QStringList{QStringLiteral("/data/HOLIDAYS.ics"), QStringLiteral("/data/a.ics")}));
    EXPECT_EQ(web.size(), 1);

    // A cancelled dialog must return false and add nothing to the history.
    qrvltest::onNextModal<TFileNameDialog>([](TFileNameDialog *dialog) { dialog->reject(); });
    EXPECT_FALSE(InputImportSource(local, web, source));
    EXPECT_EQ(local.size(), 2);
}

TEST_F(SelectionDialogs, FullFormFollowsAndWritesTheSettings)
{
    Settings::Notes.ExpScope = 2;
    Settings::Notes.ExpInclLeafs = false;
    Settings::Notes.ExpSepFiles = false;
    // Set although separate files are off, to show that the split box is disabled and its value
    // does not get through.
    Settings::Notes.ExpSplitLeafs = true;
    Settings::Notes.ExpInclHeaders = false;
    Settings::Notes.ExpNaming = 1;
    qrvltest::onNextModal<TNotesSelectDialog>([](TNotesSelectDialog *dialog) {
        EXPECT_TRUE(dialog->SelectedRB->isChecked());
        EXPECT_TRUE(dialog->AllLeafsCB->isEnabled());
        EXPECT_FALSE(dialog->SepLeafsCB->isEnabled());
        EXPECT_EQ(dialog->NamingCB->currentIndex(), 1);
        qrvltest::saveScreenshot(dialog, QStringLiteral("notes_select_dialog_full"));
        QTest::mouseClick(dialog->HeadersCB, Qt::LeftButton);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    // Every variable starts with a value other than the expected one, so each check proves that
    // the call wrote it.
    int scope = -1, naming = -1;
    bool allPages = true, headers = false, asOne = false, split = true;
    EXPECT_TRUE(ChooseNotesForExport(scope, allPages, headers, asOne, split, naming, false));
    // The stored scope and the returned one are coded differently: 2 in the settings comes back as
    // 0.
    EXPECT_EQ(scope, 0);
    EXPECT_FALSE(allPages);
    EXPECT_TRUE(headers);
    // The opposite of ExpSepFiles, which is off here.
    EXPECT_TRUE(asOne);
    EXPECT_FALSE(split); // one file for everything: no file per page, whatever the box says
    EXPECT_EQ(naming, 1);
    EXPECT_TRUE(Settings::Notes.ExpInclHeaders);
    EXPECT_EQ(Settings::Notes.ExpScope, 2);
}

TEST_F(SelectionDialogs, ShortFormLeavesTheSettingsAlone)
{
    // Both values differ from what the short form uses: it opens on AllAllRB in spite of scope 1,
    // and it returns headers although they are off here.
    Settings::Notes.ExpScope = 1;
    Settings::Notes.ExpInclHeaders = false;
    qrvltest::onNextModal<TNotesSelectDialog>([](TNotesSelectDialog *dialog) {
        EXPECT_TRUE(dialog->AllAllRB->isChecked());
        EXPECT_FALSE(dialog->GroupBox2->isVisible());
        EXPECT_FALSE(dialog->HeadersCB->isVisible());
        qrvltest::saveScreenshot(dialog, QStringLiteral("notes_select_dialog_short"));
        // Moves the choice away from the preselected button, so the returned 1 comes from the
        // click.
        QTest::mouseClick(dialog->AllRB, Qt::LeftButton);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    int scope = -1, naming = -1;
    bool allPages = false, headers = false, asOne = false, split = true;
    EXPECT_TRUE(ChooseNotesForExport(scope, allPages, headers, asOne, split, naming, true));
    EXPECT_EQ(scope, 1);
    EXPECT_TRUE(allPages);
    EXPECT_TRUE(headers);
    EXPECT_FALSE(split);
    EXPECT_EQ(Settings::Notes.ExpScope, 1);
    EXPECT_FALSE(Settings::Notes.ExpInclHeaders);
}

TEST_F(SelectionDialogs, ContactVariant)
{
    // With groups ticked a single export gives 9 and a multiple one 12; unticking them takes off
    // 8, which leaves 4.
    const struct
    {
        bool multiple;
        bool untickGroups;
        int flags;
    } cases[] = {{false, false, 9}, {true, false, 12}, {true, true, 4}};
    for (const auto &c : cases) {
        qrvltest::onNextModal<TNotesSelectDialog>([&](TNotesSelectDialog *dialog) {
            EXPECT_FALSE(dialog->AllAllRB->isVisible());
            // The preselection depends on the argument: all entries for false, another button for
            // true.
            EXPECT_EQ(dialog->AllRB->isChecked(), !c.multiple);
            EXPECT_EQ(dialog->AllRB->text(), QLatin1String("All entries"));
            EXPECT_EQ(dialog->AllLeafsCB->text(), QLatin1String("Contact groups too"));
            EXPECT_TRUE(dialog->AllLeafsCB->isEnabled());
            if (!c.multiple)
                qrvltest::saveScreenshot(dialog, QStringLiteral("notes_select_dialog_contacts"));
            if (c.untickGroups)
                QTest::mouseClick(dialog->AllLeafsCB, Qt::LeftButton);
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        int flags = 0;
        EXPECT_TRUE(ChooseExportContacts(flags, c.multiple));
        EXPECT_EQ(flags, c.flags) << c.multiple << c.untickGroups;
    }
}

} // namespace
