/*
 * Covers program start: the order in which the main objects are made and freed, the default main
 * window, the font new windows take, the dark look, and bringing the program's windows back. The
 * objects are made through replaceable global functions, which the first test swaps for recording
 * ones and then restores. The other tests use the defaults.
 */
#include "app/widgets/startup_window.h"
#include "app/widgets/window_look.h"

#include "app/core/program_folders.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QPalette>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

TEST(StartupWindow, MainObjectsAreMadeInOrderAndFreedInReverse)
{
    QStringList events;
    struct Tracked : QObject
    {
        Tracked(QStringList &events, const QString &name) : events(events), name(name)
        {
            events << "made " + name;
        }
        ~Tracked() override { events << "freed " + name; }
        QStringList &events;
        QString name;
    };
    const auto saved =
        std::make_tuple(CreateDataModule, CreateMainForm, CreateSelectDialog, CreateReportsModule);
    CreateDataModule = [&] { return std::make_unique<Tracked>(events, "data"); };
    CreateSelectDialog = [&] { return std::make_unique<Tracked>(events, "select"); };
    CreateReportsModule = [&] { return std::make_unique<Tracked>(events, "reports"); };
    // Wraps the saved maker instead of replacing it, so a real main window is made. It is not a
    // Tracked object, which is why the expected list has "made main" but no matching "freed main".
    CreateMainForm = [&, makeMain = std::get<1>(saved)] {
        events << "made main";
        return makeMain();
    };
    {
        TMainObjects objects = CreateMainObjects();
        ASSERT_TRUE(objects.mainForm);
        EXPECT_EQ(objects.mainForm->windowTitle(), ProgramTitle);
    }
    std::tie(CreateDataModule, CreateMainForm, CreateSelectDialog, CreateReportsModule) = saved;
    EXPECT_EQ(events.join(", "),
              "made data, made main, made select, made reports, freed reports, freed select, "
              "freed data");
}

TEST(StartupWindow, DefaultMainWindowCarriesTheProgramTitle)
{
    TMainObjects objects = CreateMainObjects();
    ASSERT_TRUE(objects.mainForm);
    // By default no data module is made, so code using these objects has to allow for a null one.
    EXPECT_FALSE(objects.dataModule);
    EXPECT_EQ(objects.mainForm->windowTitle(), ProgramTitle);
    objects.mainForm->show();
    qrvltest::saveScreenshot(objects.mainForm.get(), QStringLiteral("startup_main_window"));
}

TEST(StartupWindow, FontNewWindowsTake)
{
    const struct
    {
        int desktopPoints;
        bool oldFont;
        const char *family; // nullptr: the desktop's
        int points;
    } cases[] = {{8, false, nullptr, 8},  {9, false, nullptr, 9},  {10, false, nullptr, 9},
                 {12, false, nullptr, 9}, {12, true, "Tahoma", 8}, {8, true, "Tahoma", 8}};
    for (const auto &c : cases) {
        QFont desktop(QStringLiteral("DejaVu Sans"));
        desktop.setPointSize(c.desktopPoints);
        const QFont font = StartupFont(desktop, c.oldFont);
        // Compares the family asked for, so the test does not depend on Tahoma being installed.
        EXPECT_EQ(font.family(), c.family ? QString::fromUtf8(c.family) : desktop.family())
            << c.desktopPoints;
        EXPECT_EQ(font.pointSize(), c.points) << c.desktopPoints << " old " << c.oldFont;
    }
}

TEST(StartupWindow, DarkLookDarkensTheWholeApplication)
{
    const QPalette before = QApplication::palette();
    ApplyProgramLook(true);
    // Lightness runs from 0 to 255, so 128 splits dark from light: the background must fall below
    // it and the text above.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128);
    EXPECT_GT(QApplication::palette().color(QPalette::WindowText).lightness(), 128);
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_TRUE(DesktopPrefersDark()); // read from the palette when the desktop says nothing
    TMainObjects objects = CreateMainObjects();
    QWidget &window = *objects.mainForm;
    window.resize(400, 200);
    window.show();
    qrvltest::saveScreenshot(&window, QStringLiteral("startup_dark_main_window"));
    // The palette belongs to the whole application, and later tests in the same process would
    // otherwise run dark.
    QApplication::setPalette(before);
}

TEST(StartupWindow, ActivationRestoresTheProgramsWindowsOnly)
{
    QMainWindow ours;
    // The windows are of the same class and differ by title alone. The title here has a file name
    // after the program's, so an exact comparison would miss it.
    ours.setWindowTitle(ProgramTitle + QStringLiteral(" - Mail.qrvl"));
    QMainWindow other;
    other.setWindowTitle(QStringLiteral("Some other window"));
    for (QMainWindow *window : {&ours, &other})
        window->showMinimized();
    ActivateProgramWindows();
    EXPECT_FALSE(ours.isMinimized());
    EXPECT_TRUE(other.isMinimized());
}

} // namespace
