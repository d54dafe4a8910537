// The password generator's window in the light and the dark look, as a person looks at it: the
// password drawn in its field, every option with its caption, OK and Cancel below.

#include "modules/passwords/password_generator_dialog.h"

#include "tests/common/screenshot.h"

#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "ui/common/main_window_services.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

class PassGenScreenshotTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override
    {
        ApplyProgramLook(false);
        MainWindowServices().PutPasswordOnClipboard = nullptr;
        ResetSettings();
    }
};

TEST_P(PassGenScreenshotTest, TheWindowWithAFreshPassword)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::Passwords.Exclude = true;
    Settings::PassGen.Length = 16;
    MainWindowServices().PutPasswordOnClipboard = [](const QString &) {};
    TPassGenDlg dialog(nullptr, false);
    dialog.show();

    // The subject: a 16-character password in its field, all options on and offered.
    ASSERT_EQ(dialog.PassEd->text().size(), 16);
    for (QCheckBox *box :
         {dialog.UpperCB, dialog.LowerCB, dialog.NumberCB, dialog.SpecialCB, dialog.ExcludeCB})
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(dialog.CopyBtn->isEnabled());
    EXPECT_TRUE(dialog.OKBtn->isVisible());
    const QImage picture = dialog.grab().toImage();
    EXPECT_EQ(qrvltest::mostlyDark(picture), dark);
    const QRect field(dialog.PassEd->mapTo(&dialog, QPoint(0, 0)), dialog.PassEd->size());
    EXPECT_GT(qrvltest::inkedPixels(picture, field.adjusted(4, 4, -4, -4)), 40) << "the password is drawn";
    // Every control lies inside the window.
    for (QWidget *w :
         std::initializer_list<QWidget *>{dialog.PassEd, dialog.GenerateBtn, dialog.CopyBtn, dialog.CountUD,
                                          dialog.SpecChEd, dialog.ExcludeEd, dialog.OKBtn, dialog.CancelBtn})
        EXPECT_TRUE(dialog.rect().contains(QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size())))
            << w->objectName().toStdString();

    qrvltest::saveScreenshot(&dialog, QStringLiteral("password_generator") +
                                          (dark ? QStringLiteral("_dark") : QString()));
}

INSTANTIATE_TEST_SUITE_P(Looks, PassGenScreenshotTest, ::testing::Values(false, true));

} // namespace
