// Pictures of the password entry editor for a person to look at, in the light and the dark look: a
// new entry, an entry with its icon and tags, and a read-only entry. Each picture's subject is
// checked first.

#include "tests/common/screenshot.h"
#include "tests/modules/passwords/pass_edit_fixture.h"

#include "app/widgets/window_look.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QToolButton>

namespace {

// Runs each scene once per parameter value, false for the light look and true for the dark one.
// SetUp builds on the database fixture and then applies the look; a scene opens an editor, checks
// the state it is meant to show and hands the window to shoot(), which sizes, grabs and saves it.
// fullEntry() stores the entry that the icon scene and the read-only scene share. TearDown puts
// the light look back, so that later tests in the same process do not inherit the dark one.
class PassEditScreensTest : public PassEditTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function returns from that function alone; the wrapper
        // makes this SetUp stop as well, before the look is touched.
        ASSERT_NO_FATAL_FAILURE(PassEditTest::SetUp());
        dark = GetParam();
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
    }
    void TearDown() override
    {
        PassEditTest::TearDown();
        ApplyProgramLook(false);
    }
    void shoot(TPassEditDialog *Editor, const char *Subject)
    {
        // The fixed size makes the light and the dark picture of a subject comparable, and the
        // pending events run so that the new layout is in place before the grab.
        Editor->resize(560, 600);
        QApplication::processEvents();
        const QImage image = Editor->grab().toImage();
        ASSERT_FALSE(image.isNull());
        qrvltest::saveScreenshot(Editor, QStringLiteral("pass_edit_") + QLatin1String(Subject) +
                                             (dark ? "_dark" : "_light"));
        // Compared with the parameter and not just tested for true, so a dark picture in the light
        // run fails too.
        EXPECT_EQ(qrvltest::mostlyDark(image), dark) << "the look's colours reached the picture";
    }
    qint64 fullEntry()
    {
        const qint64 id = addEntry({{801, QStringLiteral("Online bank")},
                                    {802, QStringLiteral("ann.smith")},
                                    {803, QStringLiteral("correct horse battery")},
                                    {805, QStringLiteral("https://bank.example.org")}});
        // Icon, tags and notes are set on the loaded entry object. The editor opens by ID, so they
        // have to be stored first.
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(id));
        TPassEntry *entry = list.Get(0);
        entry->SetIconIndex(12);
        entry->AddTag(QStringLiteral("finance"));
        entry->AddTag(QStringLiteral("family"));
        entry->SetNotesHTML(QStringLiteral("Card number on the back of the folder."));
        entry->Store(false);
        return id;
    }
    bool dark = false;
};

TEST_P(PassEditScreensTest, ANewEntry)
{
    // Set before the editor opens, because the password is expected in its row straight after
    // opening.
    Settings::Passwords.AutoGenerate = true;
    TPassEditDialog *editor = openEditor(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->RowValue(editor->Rows().PasswordRow).isEmpty()) << "a generated password, masked";
    EXPECT_TRUE(editor->PassGenBtn->isVisible());
    EXPECT_FALSE(editor->DeleteBtn->isEnabled()) << "nothing stored to delete yet";
    shoot(editor, "new");
}

TEST_P(PassEditScreensTest, AnEntryWithItsIconAndTags)
{
    TPassEditDialog *editor = openEditor(fullEntry());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->EntryIcon, 12);
    EXPECT_TRUE(editor->IconPB->isVisible());
    EXPECT_TRUE(editor->ForTagsPan->isVisible()) << "the tag chips show";
    // The search goes through nested children by exact object name, so a chip left behind under
    // the same name would give 2.
    EXPECT_EQ(editor->TagsPnl->findChildren<QWidget *>(QStringLiteral("TagBtn0")).size(), 1);
    shoot(editor, "icon_tags");
}

TEST_P(PassEditScreensTest, AReadOnlyEntry)
{
    const qint64 id = fullEntry();
    {
        // The block ends this list before the editor opens the same entry.
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(id));
        list.Get(0)->SetStatusReadOnly(true);
        list.Get(0)->Store(false);
    }
    TPassEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->ReadOnlyCB->isChecked());
    EXPECT_TRUE(editor->NotesMem->RichViewEdit->isReadOnly());
    EXPECT_FALSE(editor->PassGenBtn->isEnabled());
    EXPECT_FALSE(editor->DeleteBtn->isEnabled());
    shoot(editor, "read_only");
}

INSTANTIATE_TEST_SUITE_P(Looks, PassEditScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // The returned word ends the test's name, as in
                             // Looks/PassEditScreensTest.ANewEntry/Dark.
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
