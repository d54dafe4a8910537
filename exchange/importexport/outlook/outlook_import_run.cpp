#include "exchange/importexport/outlook/outlook_import_run.h"

#include "exchange/importexport/outlook/outlook_folders.h"
#include "exchange/importexport/outlook/outlook_items.h"
#include "exchange/importexport/outlook/outlook_mail.h"
#include "exchange/importexport/outlook/outlook_store.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/notes.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <functional>

namespace {

enum : int {
    txtImportCaption = 1700,
    txtStoring = 2305,
    txtImportingContacts = 1010,
    txtImportingNotes = 1011,
    txtImportingEvents = 1012,
    txtImportingToDos = 1013,
};

// Items of a kind are taken from every folder, whatever the folder's own kind: users keep
// contacts among their mail too.
void ForEachMessage(const TFolderList &Folders, TOutlookItemType Kind,
                    const std::function<void(const IOutlookMessage &)> &Copy)
{
    TOutlItemInfoList Items;
    for (int f = 0; f < Folders.Count(); ++f) {
        const IOutlookFolder &Folder = Folders.Get(f).Folder();
        Items.LoadFolder(Folder, {Kind});
        for (int i = 0; i < Items.Count(); ++i)
            Copy(*Folder.Message(Items.Get(i).Index));
        SetStatusProgress(f, Folders.Count() - 1);
    }
}

void ImportContacts(const TFolderList &All, TDB &DB)
{
    SetStatusText(LangText(txtImportingContacts));
    TContactList Contacts(&DB, false, false, false);
    TContactList Groups(&DB, true, false, false);
    Groups.LoadAll();
    ForEachMessage(All, TOutlookItemType::itContact,
                   [&](const IOutlookMessage &M) { ImportOutlookContact(M, *Contacts.AddNew(), Groups); });
    Contacts.Store(true);
    Groups.Store(true);
}

// Categories first (items name them), then the items, then the rule rows that hang off the items'.
template <class Item, class List> void StoreWithRules(List &Items, TCategoryList &Categories, TDB &DB)
{
    Categories.Store(true);
    Items.Store(true);
    for (int i = 0; i < Items.Count(); ++i) {
        auto *One = static_cast<Item *>(Items.Get(i));
        if (One->RepeatInfo().StartDate() > 1)
            One->RepeatInfo().Store(DB, true);
    }
}

void ImportEvents(const TFolderList &All, TDB &DB, TDateTime FromDate, TDateTime ToDate)
{
    SetStatusText(LangText(txtImportingEvents));
    TTaskList Events(&DB, false);
    TCategoryList Categories(&DB);
    Categories.Load({ctCategory});
    // The range is judged before the item is mapped: mapping adds the item's category to the
    // list, and an event left out must not leave a new category behind.
    ForEachMessage(All, TOutlookItemType::itAppointment, [&](const IOutlookMessage &M) {
        if (FromDate >= PropAsLocalTime(M.NamedProp(npAppointmentEnd)) ||
            ToDate <= PropAsLocalTime(M.NamedProp(npAppointmentStart)))
            return;
        ImportOutlookAppointment(M, *Events.AddNew(), Categories);
    });
    StoreWithRules<TTask>(Events, Categories, DB);
}

void ImportToDos(const TFolderList &All, TDB &DB)
{
    SetStatusText(LangText(txtImportingToDos));
    TToDoList ToDos(&DB, false);
    TCategoryList Categories(&DB);
    Categories.Load({ctCategory});
    ForEachMessage(All, TOutlookItemType::itTask,
                   [&](const IOutlookMessage &M) { ImportOutlookTask(M, *ToDos.AddNew(), Categories, DB); });
    StoreWithRules<TToDo>(ToDos, Categories, DB);
}

void ImportNotes(const TFolderList &All, TDB &DB)
{
    SetStatusText(LangText(txtImportingNotes));
    TNoteList Notes(&DB);
    ForEachMessage(All, TOutlookItemType::itNote,
                   [&](const IOutlookMessage &M) { ImportOutlookNote(M, *Notes.AddNew()); });
    Notes.Store(true);
}

// The progress window and the write transaction of one run, both undone however the run ends.
class RunScope
{
public:
    explicit RunScope(TDB &DB) : m_db(DB)
    {
        OpenStatus(LangText(txtImportCaption), 9, true);
        SetStatusText(LangText(txtStoring));
        m_db.StartTransaction(1);
    }
    ~RunScope()
    {
        if (m_db.InTransaction(1))
            m_db.RollbackTransaction(1);
        CloseStatus();
    }
    void Commit() { m_db.CommitTransaction(1); }

private:
    TDB &m_db;
};

} // namespace

bool RunOutlookImport(const IOutlookStore &Store, TDB &DB, int Flags, TDateTime FromDate, TDateTime ToDate,
                      qint32 idAccount)
{
    RunScope Scope(DB);
    TFolderList All;
    All.Load(Store, true);
    const struct
    {
        int Bit;
        std::function<void()> Step;
    } Steps[] = {
        {OutlookContacts, [&] { ImportContacts(All, DB); }},
        {OutlookEvents, [&] { ImportEvents(All, DB, FromDate, ToDate); }},
        {OutlookToDos, [&] { ImportToDos(All, DB); }},
        {OutlookNotes, [&] { ImportNotes(All, DB); }},
        {OutlookMail, [&] { ImportOutlookMail(All, DB, idAccount); }},
    };
    for (const auto &Step : Steps) {
        if (!(Flags & Step.Bit))
            continue;
        Step.Step();
        if (StatusCancelled())
            return false;
    }
    Scope.Commit();
    return true;
}

bool RunOutlookImport(const QString &FileName, TDB &DB, int Flags, TDateTime FromDate, TDateTime ToDate,
                      qint32 idAccount)
{
    const auto Store = OpenOutlookDataFile(FileName);
    return RunOutlookImport(*Store, DB, Flags, FromDate, ToDate, idAccount);
}
