#include "program/link_picker_setup.h"

#include "modules/calendar/editor/task_dialog.h"
#include "modules/crossviews/link_picker_services.h"
#include "modules/crossviews/sel_links_dialog.h"
#include "ui/common/main_window_services.h"
#include "ui/main/main_window_logic.h"
#include "ui/main/navigation_panel_glyphs.h"
#include "ui/main/navigation_panel_layout.h"
#include "ui/richtext/dialogs/hyperlink_dialog.h"

#include <QApplication>
#include <QPalette>

void InstallLinkPickerServices()
{
    TLinkPickerServices &services = LinkPickerServices();
    services.ModuleIcon = [](int Module) {
        return NavGlyphIcon(Module, QApplication::palette().color(QPalette::WindowText));
    };
    services.EditEventModal = [](TTask &Event) { return ShowTaskEditorForItemModal(Event, false); };
    // The hyperlink dialog links one text to the items picked: several may be chosen, at most ten.
    HyperlinkItemPicker() = [](QWidget *Owner, const QString &Preselect, QString &Names, QString &URLs) {
        const TMainWindowServices &main = MainWindowServices();
        TDB *db = main.Database ? main.Database() : nullptr;
        if (!db)
            return false;
        URLs = Preselect;
        return ChooseLinkedItems(Owner, *db, Names, URLs, true, true, 0);
    };
}
