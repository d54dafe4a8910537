// The passwords module in the main window on a database of its own, as start-up installs it, on a
// real X server: the navigation panel opens the passwords window in its slot, a title typed into
// the new-entry line and Enter list an entry with a generated password, and a double click on its
// password puts it on the X clipboard marked as a secret, where another program (xclip) finds it
// until the countdown clears it. The test runs itself again on a private Xvfb with the X11
// platform.

#include "tests/ui/main/main_form_fixture.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/pass_entries.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "modules/passwords/passwords_form.h"
#include "modules/passwords/passwords_services.h"
#include "program/passwords_setup.h"
#include "tests/common/wait_until.h"
#include "tests/platform/desktop/desktop_peers.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/main_command_hooks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

namespace {

using namespace Passwords;

QString roadRun(const QString &Program, const QStringList &Args, const QProcessEnvironment &Env,
                int *ExitCode = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(Env);
    process.start(Program, Args);
    // The event loop runs meanwhile: the clipboard's owner in this process answers xclip.
    qrvltest::waitUntil([&] { return process.state() == QProcess::NotRunning; }, 120000);
    if (ExitCode)
        *ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PasswordsMainRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallPasswordsModuleServices();
    }
    void TearDown() override
    {
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        MainFormTest::TearDown();
        TPasswordsForm::FreePasswordsUndoStack();
        PasswordsServices() = {};
        MainCommandHooks().ShowPasswordGenerator = nullptr;
    }
};

TEST_F(PasswordsMainRoadTest, ANewEntrysPasswordIsCopiedAndClearedOnARealXServer)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        desktoptest::TXvfb xvfb;
        ASSERT_FALSE(xvfb.display().isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", xvfb.display());
        env.remove("GTEST_TOTAL_SHARDS");
        env.remove("GTEST_SHARD_INDEX");
        int code = -1;
        const QString out = roadRun(QCoreApplication::applicationFilePath(),
                                    {"--gtest_filter=PasswordsMainRoadTest.*"}, env, &code);
        EXPECT_EQ(code, 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto xclipOut = [&](const QString &Target = QString()) {
        QStringList args{"-selection", "clipboard", "-o"};
        if (!Target.isEmpty())
            args << "-t" << Target;
        return roadRun("xclip", args, env);
    };
    Settings::Passwords.ClearCBSecondsAfter = 2;
    Settings::Passwords.VerticalSplit = false;
    Settings::Passwords.VertEntryMode = false;
    form->resize(1100, 700);
    form->show();
    // No window manager hands the window the focus on the private display.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    ASSERT_TRUE(MainCommandHooks().ShowPasswordGenerator) << "the Tools menu's generator is wired";

    TNavButton *button = navigationButton(PasswordsModule);
    ASSERT_NE(button, nullptr) << "the navigation panel offers the passwords";
    QTest::mouseClick(button, Qt::LeftButton);
    auto *passwords = qobject_cast<TPasswordsForm *>(form->ActiveForm());
    ASSERT_NE(passwords, nullptr) << "the passwords slot shows the passwords window, not a placeholder";
    ASSERT_TRUE(qrvltest::waitUntil(
        [&] { return passwords->PassEntriesAddNewVT->isVisible() && !passwords->Loading(); }));

    // A title typed into the new-entry line, then Enter.
    TTreeNode *line = passwords->AddNewModel->root()->child(0);
    const int titleColumn = passwords->ColumnOfField(pfTitle);
    ASSERT_GE(titleColumn, 0);
    const QRect lineCell =
        passwords->PassEntriesAddNewVT->visualRect(passwords->AddNewModel->indexOf(line, titleColumn));
    QTest::mouseClick(passwords->PassEntriesAddNewVT->viewport(), Qt::LeftButton, {},
                      QPoint(lineCell.left() + 10, lineCell.center().y()));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return passwords->PassEntriesAddNewVT->IsEditing() && QApplication::focusWidget() &&
               QApplication::focusWidget() != passwords->PassEntriesAddNewVT;
    }));
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, QStringLiteral("Webmail"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return passwords->EntryCount() == 1 && !passwords->Loading(); }));
    TPassEntry *entry = passwords->ShownEntries().front();
    EXPECT_EQ(entry->GetFieldByID(pfTitle), QStringLiteral("Webmail"));
    const QString password = entry->GetFieldByID(pfPassword);
    ASSERT_EQ(password.size(), Settings::PassGen.Length);
    const auto has = [&](auto Test) { return std::any_of(password.begin(), password.end(), Test); };
    EXPECT_TRUE(!Settings::PassGen.Upper || has([](QChar C) { return C.isUpper(); }));
    EXPECT_TRUE(!Settings::PassGen.Lower || has([](QChar C) { return C.isLower(); }));
    EXPECT_TRUE(!Settings::PassGen.Numbers || has([](QChar C) { return C.isDigit(); }));

    // A double click on its password cell.
    const int passwordColumn = passwords->ColumnOfField(pfPassword);
    ASSERT_GE(passwordColumn, 0);
    const QModelIndex cell =
        passwords->EntriesModel->indexOf(passwords->EntryNode(entry->idItem()), passwordColumn);
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString(8, QChar(0x2022))) << "shown as bullets";
    const QRect rect = passwords->PassEntriesVT->visualRect(cell);
    QTest::mouseDClick(passwords->PassEntriesVT->viewport(), Qt::LeftButton, {},
                       QPoint(rect.left() + 10, rect.center().y()));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ClipboardCountdownRunning(); }));
    EXPECT_EQ(xclipOut(), password) << "another program pastes the password itself";
    EXPECT_EQ(xclipOut("x-kde-passwordManagerHint"), QStringLiteral("secret"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return xclipOut().isEmpty(); }, 15000))
        << "cleared when the time is up";
}

} // namespace
