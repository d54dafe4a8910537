#include "program/tag_explorer_setup.h"

#include "modules/calendar/editor/calendar_services.h"
#include "modules/contacts/contacts_services.h"
#include "modules/crossviews/tag_explorer_form.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/message/tags_frame.h"
#include "modules/notes/notes_services.h"
#include "ui/common/main_window_services.h"
#include "ui/main/main_command_hooks.h"

#include <QString>

namespace {

// Items of a module waiting for the database password, or private items hidden somewhere, could
// show in the list, so a window not yet open asks the password first.
void tesOpen(const QString &Tags, const QString &Tag)
{
    const TMainWindowServices &services = MainWindowServices();
    TDB *db = services.Database ? services.Database() : nullptr;
    if (!db)
        return;
    if (!TagExplorer() && !PasswordAllowsEveryModule())
        return;
    // The strips write ", " between tags; the explorer reads plain commas.
    QString tags = Tags;
    tags.replace(QStringLiteral(", "), QStringLiteral(","));
    OpenTagExplorer(*db, tags, Tag);
}

} // namespace

void InstallTagExplorerServices()
{
    MainCommandHooks().OpenTagExplorer = [] { tesOpen(QString(), QString()); };
    ContactsServices().OpenTagExplorer = tesOpen;
    CalendarServices().OpenTagExplorer = tesOpen;
    MailModuleHooks().OpenTagExplorer = tesOpen;
    NotesServices().TagButtonClick = tesOpen;
    TagsFrameHooks().OpenTagExplorer = tesOpen;
}
