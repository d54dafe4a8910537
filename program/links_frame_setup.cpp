#include "program/links_frame_setup.h"

#include "modules/calendar/editor/calendar_services.h"
#include "modules/contacts/contacts_services.h"
#include "modules/crossviews/links_frame.h"
#include "modules/notes/notes_services.h"
#include "ui/common/main_window_services.h"

#include <QDialog>

namespace {

// Editors store the item on OK themselves; module windows have no OK, so links are stored at once.
bool lfsStoreOnChange(QWidget *Parent)
{
    return !qobject_cast<QDialog *>(Parent->window());
}

QWidget *lfsFrame(QWidget *Parent, TDB &DB, TQRVLItem *Item, const QString &EMails)
{
    auto *frame = new TLinksFrame(DB, Parent);
    frame->Load(Item, EMails, lfsStoreOnChange(Parent), !EMails.isEmpty());
    return frame;
}

} // namespace

void InstallLinksFrameServices()
{
    ContactsServices().CreateLinksFrame = [](QWidget *Parent, TDB &DB, TQRVLItem *Item,
                                             const QString &EMails) {
        return lfsFrame(Parent, DB, Item, EMails);
    };
    CalendarServices().CreateLinksFrame = [](QWidget *Parent, TDB &DB, TQRVLItem *Item) {
        return lfsFrame(Parent, DB, Item, QString());
    };
    // The notes windows make their frame once and bind it to each note they show.
    NotesServices().CreateLinksFrame = [](QWidget *Parent) -> QWidget * {
        const TMainWindowServices &main = MainWindowServices();
        TDB *db = main.Database ? main.Database() : nullptr;
        if (!db)
            return nullptr;
        return lfsFrame(Parent, *db, nullptr, QString());
    };
    NotesServices().LoadLinksFrame = [](QWidget *Frame, TQRVLItem *Item) {
        if (auto *frame = qobject_cast<TLinksFrame *>(Frame))
            frame->Load(Item, QString(), lfsStoreOnChange(Frame), false);
    };
    NotesServices().DoneLinksFrame = [](QWidget *Frame) {
        if (auto *frame = qobject_cast<TLinksFrame *>(Frame))
            frame->Done();
    };
}
