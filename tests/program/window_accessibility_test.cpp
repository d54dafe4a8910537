// The program's windows as a screen reader meets them, with everything start-up installs, on a
// database of its own: each module window in the main window, wide and narrow (where the tool bars
// fold into their overflow buttons), has no button without a name; and each window the Insert and
// Tools menus open is a frame or a dialog named by its title, its buttons named too.

#include "tests/common/accessible_tree.h"
#include "tests/common/wait_until.h"
#include "tests/program/own_process_faults.h"
#include "tests/db/db_test_support.h"

#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/startup_window.h"
#include "platform/desktop/global_hotkeys.h"
#include "platform/desktop/session_end.h"
#include "program/main_window_start.h"
#include "program/program_services.h"
#include "ui/main/main_form.h"
#include "ui/main/main_keys_hooks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Keys the desktop takes without asking; none reaches the test machine's desktop.
class TSilentHotKeys : public TGlobalHotKeys
{
public:
    bool Register(int, int) override { return true; }
    void Unregister(int) override {}
};

// The commands that open a window of its own and the window each opens; none asks first.
struct TWindowCommand
{
    const char *Action;
    const char *Window;
};
const TWindowCommand WindowCommands[] = {
    {"InsertTask", "TTaskDialog"},     {"InsertToDo", "TToDoDialog"}, {"InsertContact", "TContEditDialog"},
    {"AdvSearch", "TGlobalSearchFrm"}, {"AttManager", "TAttManForm"}, {"TagExplorer", "TTagExplorerForm"},
    {"PGPKeyManMI", "TPGPKeysForm"},
};

QStringList prefixed(const QString &where, const QStringList &faults)
{
    QStringList lines;
    for (const QString &fault : faults)
        lines << where + QStringLiteral(": ") + fault;
    return lines;
}

// What a screen reader could not tell of a top-level window: its kind, its name, its buttons.
QStringList windowFaults(QWidget *window)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
    const QString what = QLatin1String(window->metaObject()->className());
    QStringList faults;
    if (iface->role() != QAccessible::Window && iface->role() != QAccessible::Dialog)
        faults << QStringLiteral("%1 \"%2\" is no frame or dialog but role %3")
                      .arg(what, window->windowTitle())
                      .arg(int(iface->role()));
    const QString name = iface->text(QAccessible::Name);
    if (name.trimmed().isEmpty() || name != window->windowTitle())
        faults << QStringLiteral("%1 is named \"%2\", its title is \"%3\"")
                      .arg(what, name, window->windowTitle());
    return faults + prefixed(what, qrvltest::unnamedButtons(iface));
}

QStringList programWindowFaults()
{
    QTemporaryDir dir;
    ResetSettings();
    dbtest::PrepareQuietOpen();
    DatabaseFolder = dir.path() + QStringLiteral("/db/");
    LogsFolder = dir.path() + QStringLiteral("/logs/");
    const QString file = dir.path() + QStringLiteral("/main.qrvl");
    if (!QFile::copy(dbtest::NewDatabaseTemplate(), file))
        return {QStringLiteral("no database to open")};
    GlobalHotKeysFactory = [] { return std::unique_ptr<TGlobalHotKeys>(std::make_unique<TSilentHotKeys>()); };
    SessionEndFactory = [](QObject *) { return std::unique_ptr<TSessionEnd>(); };
    InstallProgramServices();
    InstallMainWindow();
    TMainObjects objects = CreateMainObjects();
    InstallMainWindowServices(objects.mainForm.get());
    auto *form = qobject_cast<TMainForm *>(objects.mainForm.get());
    if (!form)
        return {QStringLiteral("no main window")};
    form->resize(1200, 800);
    form->show();
    if (!QTest::qWaitForWindowExposed(form) || !form->DBOpen(file, true, 0))
        return {QStringLiteral("the main window did not open the database")};

    QStringList faults;
    QAccessibleInterface *main = QAccessible::queryAccessibleInterface(form);
    for (int mode = 0; mode < ModuleCount; ++mode) {
        form->setViewMode(mode);
        if (!qrvltest::waitUntil([&] { return form->ActiveForm() && !form->ActiveForm()->Loading(); })) {
            faults << QStringLiteral("module %1 did not load").arg(mode);
            continue;
        }
        const QString module = QLatin1String(form->ActiveForm()->metaObject()->className());
        for (const int width : {1200, 640}) {
            // A module window may hold the main window wider than asked.
            qrvltest::waitUntil([&] {
                form->resize(width, 800);
                return form->width() == std::max(width, form->minimumWidth());
            });
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            faults += prefixed(QStringLiteral("%1 at %2 pixels").arg(module).arg(width),
                               qrvltest::unnamedButtons(main));
        }
    }
    faults += windowFaults(form);

    for (const TWindowCommand &command : WindowCommands) {
        QAction *action = form->Action(QLatin1String(command.Action));
        if (!action || !action->isEnabled()) {
            faults << QStringLiteral("no command %1").arg(QLatin1String(command.Action));
            continue;
        }
        action->trigger();
        QWidget *opened = nullptr;
        qrvltest::waitUntil([&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->inherits(command.Window))
                    opened = window;
            return opened != nullptr;
        });
        if (!opened) {
            faults << QStringLiteral("%1 opened no %2")
                          .arg(QLatin1String(command.Action), QLatin1String(command.Window));
            continue;
        }
        faults += windowFaults(opened);
        opened->close();
    }
    form->DBClose();
    return faults;
}

} // namespace

TEST(ProgramWindowAccessibility, EveryWindowIsNamedAsAWindowAndEveryButtonInItIsNamed)
{
    qrvltest::expectNoFaultsInOwnProcess(programWindowFaults);
}
