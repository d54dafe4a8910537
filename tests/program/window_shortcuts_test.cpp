// The keys of the main window as start-up wires it, with each module showing in turn: no key is
// shared by two enabled commands (Qt would run neither), and Ctrl+Q, the search box's key, takes
// the focus to the shown module's search box and leaves the program running. Both run on a private
// X server: the desktop's standard keys exist only there (the offscreen platform has none, so a
// menu entry given "the platform's Quit key" would show no key at all).

#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/menu_shortcuts.h"
#include "program/program_services.h"
#include "tests/common/shortcut_clashes.h"
#include "tests/common/wait_until.h"
#include "tests/modules/calendar/editor/meeting_test_support.h"
#include "tests/platform/desktop/desktop_peers.h"
#include "ui/main/main_keys_logic.h"
#include "ui/main/module_placeholder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMap>
#include <QMenu>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt's messages while keys are pressed (its warning of an ambiguous key among them), from any thread.
QMutex keptLock;
QStringList kept;
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &Text)
{
    const QMutexLocker lock(&keptLock);
    kept << Text;
}

// False when the test ran again on a private X server (its outcome checked here); true when this
// run is the one on the X server.
bool onXServer()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    desktoptest::TXvfb xvfb;
    EXPECT_FALSE(xvfb.display().isEmpty());
    if (xvfb.display().isEmpty())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), xvfb.display());
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1.%2")
                   .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    const bool ended = run.waitForFinished(600000);
    const QString out = QString::fromUtf8(run.readAll());
    EXPECT_TRUE(ended && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
        << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("[  PASSED  ] 1 test"))) << out.toStdString();
    return false;
}

void exitWith(const QStringList &Faults)
{
    for (const QString &fault : Faults)
        std::fprintf(stderr, "%s\n", qPrintable(fault));
    std::fflush(stderr);
    std::_Exit(Faults.isEmpty() ? 0 : 1);
}

class WindowShortcutsTest : public MainFormTest
{
protected:
    // The window as start-up makes it, open on the test's database and active. In a process of
    // its own: the install fills program-wide hooks that the other tests set up for themselves.
    void startProgram()
    {
        InstallProgramServices();
        InstallMainWindowServices(form.get());
        // Nothing here asks a question; one that waits for an answer would stop the process.
        auto *watchdog = new QTimer(form.get());
        QObject::connect(watchdog, &QTimer::timeout, [] {
            std::fprintf(stderr, "a window waited for an answer\n");
            std::_Exit(2);
        });
        watchdog->start(180000);
        form->resize(1200, 760);
        form->show();
        // No window manager hands the window the focus on the private display.
        if (!QTest::qWaitForWindowExposed(form.get()))
            std::_Exit(4);
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowActive(form.get()))
            std::_Exit(5);
        if (!form->DBOpen(file, true, 0)) {
            std::fprintf(stderr, "the database did not open\n");
            std::_Exit(3);
        }
        // A mail account, so that the mail commands and the composer are offered.
        meetingtest::MakeOwnMailAccount(&form->Database());
    }
    // Runs Checks on a private X server, in a process of its own, and fails with what they found.
    void checkOnXServer(QStringList (WindowShortcutsTest::*Checks)())
    {
        if (!onXServer())
            return;
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                startProgram();
                exitWith((this->*Checks)());
            },
            ::testing::ExitedWithCode(0), "");
    }
    // Shows the module and waits for its own window (not the placeholder).
    bool showModule(int Mode)
    {
        form->SetViewMode(Mode, false);
        return qrvltest::waitUntil([&] {
            QWidget *module = form->ActiveForm();
            return form->ViewMode() == Mode && module && module->isVisible() &&
                   !qobject_cast<TModulePlaceholderForm *>(module);
        });
    }
    // The clashes of a window with the focus on each place it can take, with the first such place.
    // Commands follow the focus (their states and their reach).
    static QMap<QString, QString> clashesOf(QWidget *Window)
    {
        QMap<QString, QString> clashes;
        // Focus changes may open and close editors: the widgets are held by guarded pointers.
        const QList<QWidget *> children = Window->findChildren<QWidget *>();
        const QList<QPointer<QWidget>> widgets(children.begin(), children.end());
        for (const QPointer<QWidget> &w : widgets) {
            if (!w || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus ||
                w->window() != Window || w->focusProxy())
                continue;
            w->setFocus(Qt::OtherFocusReason);
            if (!w || !w->hasFocus())
                continue;
            // The states that follow the focus are set by zero timers.
            QCoreApplication::processEvents();
            if (!w)
                continue;
            for (const QString &clash : qrvltest::ShortcutClashes(Window, w))
                if (!clashes.contains(clash))
                    clashes[clash] = w->objectName() + u'/' + QLatin1String(w->metaObject()->className());
        }
        return clashes;
    }

public:
    // What is wrong with the keys, module by module and in each item editor.
    QStringList keyClashes()
    {
        QStringList faults;
        for (int mode = 0; mode < ModuleCount; ++mode) {
            if (!showModule(mode)) {
                faults << QStringLiteral("%1: the module's window did not show").arg(ModuleNames[mode]);
                continue;
            }
            const QMap<QString, QString> clashes = clashesOf(form.get());
            for (auto it = clashes.begin(); it != clashes.end(); ++it)
                faults << QStringLiteral("%1, focus on %2: %3").arg(ModuleNames[mode], it.value(), it.key());
        }
        // The item editors, each a window of its own, as the Insert menu opens them; a dialog that
        // comes first (a new note's properties) is accepted as it stands.
        for (const char *insert :
             {"InsertTask", "InsertToDo", "InsertNote", "InsertContact", "InsertMessage", "InsertPass"}) {
            const QString name = QLatin1String(insert);
            QAction *action = form->Action(name);
            form->UpdateActions();
            if (!action || !action->isEnabled()) {
                faults << name + QStringLiteral(": the command is not offered");
                continue;
            }
            const QWidgetList before = QApplication::topLevelWidgets();
            QTimer dialogs;
            QObject::connect(&dialogs, &QTimer::timeout, [] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!dialog || !dialog->isVisible())
                    return;
                // Its own OK, as a click runs it; not a bare accept, which would skip what OK does.
                if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("OKBtn"));
                    ok && ok->isEnabled())
                    ok->click();
            });
            dialogs.start(10);
            action->trigger();
            QWidget *editor = nullptr;
            qrvltest::waitUntil([&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (!before.contains(w) && w->isVisible() && !qobject_cast<QMenu *>(w) &&
                        !QApplication::activeModalWidget())
                        editor = w;
                return editor != nullptr;
            });
            dialogs.stop();
            if (!editor) {
                faults << name + QStringLiteral(": no editor came");
                continue;
            }
            editor->activateWindow();
            QApplication::setActiveWindow(editor);
            QTest::qWaitForWindowActive(editor);
            const QMap<QString, QString> clashes = clashesOf(editor);
            for (auto it = clashes.begin(); it != clashes.end(); ++it)
                faults << QStringLiteral("%1 (%2), focus on %3: %4")
                              .arg(name, editor->objectName(), it.value(), it.key());
            // Hidden, not closed: closing would ask whether to keep the new item.
            editor->hide();
        }
        return faults;
    }
    // What Ctrl+Q did wrong in the modules with a search box.
    QStringList searchKeyFaults()
    {
        QStringList faults;
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        // The search-box key is the designed one.
        if (ShortCutToKeySequence(LookupShortcut(cmdFocusSearch, false)) !=
            QKeySequence(Qt::CTRL | Qt::Key_Q))
            faults << QStringLiteral("the search box's key is not Ctrl+Q");
        // The modules whose window has a search box of its own: calendar, to-dos, notes, mail.
        for (int mode : {1, 2, 3, 5}) {
            if (!showModule(mode)) {
                faults << QStringLiteral("%1: the module's window did not show").arg(ModuleNames[mode]);
                continue;
            }
            // The search box may stand in the module's tool bar, which the main window hosts.
            QWidget *box = nullptr;
            for (QWidget *w : form->findChildren<QWidget *>(QStringLiteral("FindCB")))
                if (w->isVisible())
                    box = w;
            QAbstractItemView *list = nullptr;
            for (QAbstractItemView *view : form->ActiveForm()->findChildren<QAbstractItemView *>())
                if (!list && view->isVisible() && view->focusPolicy() != Qt::NoFocus)
                    list = view;
            if (!box || !list) {
                faults << QStringLiteral("%1: no search box or list shows").arg(ModuleNames[mode]);
                continue;
            }
            list->setFocus();
            if (!qrvltest::waitUntil([&] { return list->hasFocus(); }))
                faults << QStringLiteral("%1: the list took no focus").arg(ModuleNames[mode]);
            QTest::keyClick(list, Qt::Key_Q, Qt::ControlModifier);
            const bool focused = qrvltest::waitUntil([&] {
                QWidget *focus = QApplication::focusWidget();
                return focus && (focus == box || box->isAncestorOf(focus));
            });
            if (!focused)
                faults << QStringLiteral("%1: Ctrl+Q left the focus on %2")
                              .arg(ModuleNames[mode], QApplication::focusWidget()
                                                          ? QApplication::focusWidget()->objectName()
                                                          : QStringLiteral("nothing"));
            if (!form->isVisible())
                faults << QStringLiteral("%1: Ctrl+Q closed the window").arg(ModuleNames[mode]);
        }
        qInstallMessageHandler(previous);
        const QMutexLocker lock(&keptLock);
        for (const QString &message : kept)
            if (message.contains(QLatin1String("Ambiguous shortcut")))
                faults << QStringLiteral("Qt found a key ambiguous: ") + message;
        return faults;
    }
};

} // namespace

TEST_F(WindowShortcutsTest, NoKeyIsSharedByTwoCommandsWhicheverModuleShows)
{
    checkOnXServer(&WindowShortcutsTest::keyClashes);
}

TEST_F(WindowShortcutsTest, CtrlQFocusesTheSearchBoxAndDoesNotEndTheProgram)
{
    checkOnXServer(&WindowShortcutsTest::searchKeyFaults);
}
