/*
 * Holds the registries through which the main window reaches other subsystems without depending on
 * them directly. Each accessor hands out a reference to one static object made on its first call,
 * so what a subsystem stores there is what the main window later reads. The dialog set differs
 * from the hook sets in starting with working functions, which can be replaced.
 */
#include "ui/main/main_form_hooks.h"

#include "app/core/language.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/control_routines.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>

#include <array>

namespace {

Q_LOGGING_CATEGORY(lcMainForm, "qrvl.mainform")

std::array<TModuleFormFactory, 8> &factories()
{
    // Being local to the function, the list exists as soon as somebody registers, whatever the
    // order of static initialisation.
    static std::array<TModuleFormFactory, 8> list;
    return list;
}

const QString DatabaseFilter = QStringLiteral("*.qrvl (*.qrvl)");

} // namespace

void MainLogStep(const QString &step)
{
    qCInfo(lcMainForm).noquote() << step;
}

void RegisterModuleForm(int viewMode, TModuleFormFactory factory)
{
    // Numbers outside 0 to 7 are ignored, and a second registration replaces the first.
    if (viewMode >= 0 && viewMode < int(factories().size()))
        factories()[viewMode] = std::move(factory);
}

const TModuleFormFactory &ModuleFormFactory(int viewMode)
{
    // A static empty factory keeps the returned reference valid for an unknown mode.
    static const TModuleFormFactory none;
    return viewMode >= 0 && viewMode < int(factories().size()) ? factories()[viewMode] : none;
}

TItemEditorHooks &ItemEditorHooks()
{
    static TItemEditorHooks hooks;
    return hooks;
}

TMainEngineHooks &MainEngineHooks()
{
    static TMainEngineHooks hooks;
    return hooks;
}

TSideBarHooks &SideBarHooks()
{
    static TSideBarHooks hooks;
    return hooks;
}

TCalendarHooks &CalendarHooks()
{
    static TCalendarHooks hooks;
    return hooks;
}

TMainFormDialogs &MainFormDialogs()
{
    static TMainFormDialogs dialogs{
        [](QWidget *owner, const QString &text, const QString &caption, unsigned flags) {
            return ShowWindowMessageBox(owner, text, caption, flags);
        },
        [](QWidget *owner, const QString &folder) {
            return QFileDialog::getOpenFileName(owner, QString(), folder, DatabaseFilter);
        },
        [](QWidget *owner, const QString &current) {
            QString name = QFileDialog::getSaveFileName(owner, QString(), current, DatabaseFilter);
            // "work" becomes "work.qrvl", while "work.old" keeps its own suffix.
            if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
                name += QStringLiteral(".qrvl");
            return name;
        }};
    return dialogs;
}
