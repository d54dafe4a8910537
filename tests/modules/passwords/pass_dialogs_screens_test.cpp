// Pictures of the field and group dialogs for a person to look at, in the light and the dark look:
// the field dialog offering a hidden definition, and a new group under its parent with an icon.
// Each picture's subject is checked first.

#include "tests/common/screenshot.h"
#include "tests/modules/passwords/passwords_form_fixture.h"

#include "app/core/language.h"
#include "modules/passwords/pass_field_dialog.h"
#include "modules/passwords/pass_group_dialog.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class PassDialogsScreensTest : public PasswordsLooksTest
{
protected:
    void shoot(QWidget *Dialog, const char *Subject)
    {
        Dialog->show();
        QApplication::setActiveWindow(Dialog);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return Dialog->isVisible(); }));
        QApplication::processEvents();
        const QImage image = Dialog->grab().toImage();
        ASSERT_FALSE(image.isNull());
        qrvltest::saveScreenshot(Dialog, QStringLiteral("pass_dialog_") + QLatin1String(Subject) +
                                             (dark ? "_dark" : "_light"));
        EXPECT_EQ(qrvltest::mostlyDark(image), dark) << "the look's colours reached the picture";
    }
};

TEST_P(PassDialogsScreensTest, TheFieldDialogOfferingAHiddenDefinition)
{
    TPassEntryFieldList defs(db.get());
    defs.LoadAll();
    const int index = defs.AddField(QStringLiteral("Customer number"), 0);
    ASSERT_GE(index, 0);
    defs.Store(false);
    // Hidden by the user: its row stays, with the values entries hold for it.
    db->ExecWriteSQL(1, QStringLiteral("update PassEntryFields set Enabled=0 where idField=:P0"),
                     defs.Get(index)->idField(), false);
    TPassEntryFieldList reloaded(db.get());
    reloaded.LoadAll();
    TPassFieldDialog dialog(reloaded, -1);
    ASSERT_EQ(dialog.NameCB->count(), 1);
    EXPECT_EQ(dialog.NameCB->itemText(0), QStringLiteral("Customer number"));
    dialog.NameCB->setEditText(QStringLiteral("Cust"));
    ASSERT_NO_FATAL_FAILURE(shoot(&dialog, "field"));
    EXPECT_TRUE(dialog.NameCB->isVisible());
    EXPECT_EQ(dialog.windowTitle(), LangText(650));
}

TEST_P(PassDialogsScreensTest, ANewGroupUnderItsParent)
{
    const qint64 parent = addGroup(QStringLiteral("Online shops"));
    TPassGroupList groups(db.get(), false);
    TPassGroup *group = groups.AddNew();
    group->SetidParent(parent);
    group->SetIconIndex(12);
    group->Store(false);
    TPassGroupDialog dialog(*group, nullptr, nullptr);
    QTest::keyClicks(dialog.TitleEd, QStringLiteral("Books"));
    ASSERT_NO_FATAL_FAILURE(shoot(&dialog, "group"));
    EXPECT_TRUE(dialog.ParentBtn->isVisible());
    EXPECT_EQ(dialog.ParentBtn->text(), QStringLiteral("Online shops"));
    EXPECT_EQ(dialog.GroupIcon(), 12);
    EXPECT_TRUE(dialog.OKBtn->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Looks, PassDialogsScreensTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
