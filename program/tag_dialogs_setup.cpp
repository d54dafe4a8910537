/*
 * Gives the modules one shared way to the tag dialogs, though their hooks differ in signature.
 * Each call first resolves a database and an owner window, then runs the dialog; without a
 * database it returns false and changes nothing. Modules that keep tags as a list go through a
 * conversion to comma-separated text and back. Hooks that carry no owner pass null, which leads to
 * the active window.
 */
#include "program/tag_dialogs_setup.h"

#include "items/core/item.h"
#include "items/modules/notes.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/contacts/contacts_services.h"
#include "modules/crossviews/select_tags_dialog.h"
#include "modules/crossviews/tag_dialog_services.h"
#include "modules/crossviews/tag_prop_dialog.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/message/tags_frame.h"
#include "modules/notes/notes_services.h"
#include "modules/passwords/passwords_services.h"
#include "modules/todos/todos_services.h"
#include "ui/common/main_window_services.h"
#include "ui/main/main_form.h"

#include <QApplication>
#include <QCursor>
#include <QStringList>

namespace {

// The open database, and the window a dialog belongs to: the caller's, else the one in front.
struct TdsContext
{
    TDB *DB = nullptr;
    QWidget *Owner = nullptr;
};

// Resolved anew for each call, so a database opened or closed since registration is noticed. The
// owner falls back in three steps: the caller's widget, the active window, the main window; it can
// still be null if none exists.
TdsContext tdsContext(QWidget *Owner)
{
    const TMainWindowServices &services = MainWindowServices();
    QWidget *owner = Owner ? Owner : QApplication::activeWindow();
    return {services.Database ? services.Database() : nullptr, owner ? owner : MainForm()};
}

bool tdsEditTag(QWidget *Owner, QString &Name)
{
    const TdsContext at = tdsContext(Owner);
    return at.DB && EditTagProperties(at.Owner, *at.DB, Name);
}

bool tdsChooseTagText(QWidget *Owner, QPoint At, QString &Tags)
{
    const TdsContext at = tdsContext(Owner);
    return at.DB && ChooseTags(at.Owner, *at.DB, At, Tags);
}

// The picker edits one text, so the tags "Home" and "Work" go in as "Home,Work". A comma inside a
// tag would split it in two on the way back.
bool tdsChooseTagList(QWidget *Owner, QPoint At, QStringList &Tags)
{
    QString text = Tags.join(u',');
    // The caller's list is left untouched when the picker returns false.
    if (!tdsChooseTagText(Owner, At, text))
        return false;
    // Without SkipEmptyParts, removing the last tag would give a list with one empty string
    // instead of an empty list.
    Tags = text.split(u',', Qt::SkipEmptyParts);
    return true;
}

// A stored item is written at once; one still being created is stored by its editor.
bool tdsChooseItemTags(QWidget *Owner, TQRVLItem *Item)
{
    const TdsContext at = tdsContext(Owner);
    // The checks run left to right, so neither pointer is dereferenced before it is known to be
    // set.
    return at.DB && Item && ChooseItemTags(at.Owner, *at.DB, *Item, Item->idItem() != 0);
}

} // namespace

void InstallTagDialogServices()
{
    TagDialogServices().ShortcutsChanged = [] {
        if (TMainForm *main = MainForm()) {
            main->UpdateShortCuts();
            main->UpdateTagShortcuts();
        }
    };

    // Adapters for hooks without an owner parameter; the modules whose hooks do pass one get the
    // functions directly.
    const auto newTag = [](QString &Name) { return tdsEditTag(nullptr, Name); };
    const auto chooseTags = [](const QPoint &At, QStringList &Tags) {
        return tdsChooseTagList(nullptr, At, Tags);
    };
    ToDosServices().NewTag = newTag;
    ToDosServices().ChooseTags = chooseTags;
    NotesServices().NewTag = newTag;
    NotesServices().ChooseTags = chooseTags;
    NotesServices().ChooseItemTags = [](TNote &Note, const QPoint &) {
        return tdsChooseItemTags(nullptr, &Note);
    };
    PasswordsServices().NewTag = tdsEditTag;
    PasswordsServices().ChooseTags = tdsChooseTagList;
    ContactsServices().NewTag = newTag;
    ContactsServices().ChooseTags = chooseTags;
    ContactsServices().AssignTagsToItems = [](TDB &DB, const QString &IDs) {
        return AssignTagsToItems(DB, IDs);
    };

    CalendarServices().EditTagProperties = tdsEditTag;
    CalendarServices().ChooseTags = tdsChooseTagList;
    CalendarServices().ChooseItemTags = [](QWidget *Owner, const QPoint &, TQRVLItem *Item) {
        return tdsChooseItemTags(Owner, Item);
    };
    MailModuleHooks().EditTagProperties = tdsEditTag;
    MailModuleHooks().ChooseTags = tdsChooseTagText;
    TagsFrameHooks().EditTagProperties = tdsEditTag;
    TagsFrameHooks().ChooseTags = tdsChooseTagText;
}
