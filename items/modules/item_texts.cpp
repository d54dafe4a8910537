/*
 * Looks up an item by its id alone and produces its icon, user names or full text. The kind
 * derived from the id selects the icon, the view to query and, unless the caller gives a kind, the
 * loader for the text. ItemFullTextByID checks locks and privacy before it hands over to a loader,
 * so the helpers above it do no such checks and must be reached through it. Most loaders fill a
 * temporary list with the one item and return the text of its first entry. ItemFullTextByURL takes
 * the same path after splitting the link.
 */
#include "items/modules/item_texts.h"

#include "items/modules/base_task.h"
#include "items/modules/contacts.h"
#include "items/modules/base_task_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"

#include "items/core/item.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_url.h"
#include "items/core/item_visibility.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <algorithm>

namespace {

// Builds a query on the edit view of the id's kind for the given user column, then turns the user
// id into a name. Kinds without a view or id field, and user ids of 0 or below, give an empty
// string.
QString userOfColumn(TDB &DB, qint64 ID, const char *Column)
{
    const TItemType kind = ItemTypeOfID(ID);
    if (int(kind) >= ItemTypeCount || !*ItemEditViews[kind] || !*ItemIDFields[kind])
        return QString();
    // Table and column names come from the program's own constants, never from outside.
    const QString text = QStringLiteral("select %1 from %2 where %3=:P0")
                             .arg(QLatin1String(Column), QLatin1String(ItemEditViews[kind]),
                                  QLatin1String(ItemIDFields[kind]));
    const qint64 idUser = DB.ReadFieldAsInt64(text, ID);
    return idUser > 0 ? UserDisplayName(DB, qint32(idUser)) : QString();
}

QString noteText(TDB &DB, qint64 ID, qint64 Param, bool Deleted)
{
    TNoteList notes(&DB, Deleted);
    notes.Load(QString::number(ID));
    if (notes.Count() == 0)
        return QString();
    TNote *note = notes.Items(0);
    // The parents follow so that the note's path can be built.
    for (int i = 0; i < notes.Count() && i < 64; ++i) {
        const qint64 parent = notes.Items(i)->idParent();
        if (parent > 0 && parent != notes.Items(i)->idItem() && !notes.FindItem(parent))
            notes.Load(QString::number(parent));
    }
    note->LoadTabs(false);
    // If no page has the id Param, the text of the whole note is returned below.
    if (Param != 0)
        for (int i = 0; i < note->Tabs().Count(); ++i)
            if (note->Tabs().Items(i)->idItem() == Param)
                return note->Tabs().Items(i)->FullText();
    return note->FullText();
}

QString pageText(TDB &DB, qint64 ID)
{
    TSQL *sql =
        DB.PrepareReadSQL(QStringLiteral("select Name,Text,Text2 from NoteTabEditView where idNoteTab=:P0"));
    sql->Params()[0].SetAsInt64(ID);
    sql->ExecQuery();
    QString result;
    if (!sql->Eof())
        result = sql->Fields(0).AsUTF8String() + QStringLiteral(":\r\n") +
                 QString::fromUtf8(sql->Fields(1).AsRawByteString() + sql->Fields(2).AsRawByteString());
    sql->Close();
    return result;
}

QString contactText(TDB &DB, qint64 ID, bool Deleted)
{
    // Ordinary contacts only: collected addresses are not items one links to.
    TContactList contacts(&DB, ItemTypeOfID(ID) == itContGroup, false, Deleted);
    contacts.Load(QString::number(ID));
    return contacts.Count() > 0 ? contacts.Get(0)->FullText() : QString();
}

QString passEntryText(TDB &DB, qint64 ID, bool Deleted)
{
    TPassEntryList entries(&DB, Deleted);
    entries.Load(QString::number(ID));
    if (entries.Count() == 0)
        return QString();
    // The full text leaves every masked value out. The password field stays out even where the
    // user took its mask off: this list's definitions are never stored.
    if (auto *password = static_cast<TPassEntryField *>(entries.Fields().FindField(PassPasswordFieldID)))
        password->SetMasked(true);
    return entries.Get(0)->FullText();
}

} // namespace

// Indexed by the TItemType value, so the order must follow that enum. An entry left out at the end
// would become 0, not -1.
const int ItemTypeIcons[ItemTypeCount] = {
    24, 30, 23, 21, 22, -1, 23, 25, -1, -1, 26, 26, -1, -1, -1, -1, 41, -1,
};

int PriorityIconIndex(int Priority)
{
    // Both signs meet without a gap: priorities 2 and 1 give 9 and 10, -1 and -2 give 11 and 12.
    if (Priority > 0)
        return 11 - Priority;
    if (Priority < 0)
        return 10 - Priority;
    return -1;
}

int ItemIconIndex(TDB *DB, qint64 ID)
{
    const TItemType kind = ItemTypeOfID(ID);
    if (int(kind) >= ItemTypeCount)
        return -1;
    // Without a database the recurrence is unknown, and a repeating item gets the plain icon of
    // its kind.
    if (DB && (kind == itTask || kind == itToDo) && ItemHasRecurrence(*DB, ID))
        return kind == itTask ? 28 : 29;
    return ItemTypeIcons[kind];
}

QString UserDisplayName(TDB &DB, qint32 idUser)
{
    // The connected user is answered without a query.
    if (idUser == DB.UserID())
        return LangText(179);
    return DB.ReadFieldAsString(QStringLiteral("select Name from Users where idUser=:P0 /*$NoCr*/"), idUser);
}

QString ItemCreatorUserName(TDB &DB, qint64 ID)
{
    return userOfColumn(DB, ID, "idCreator");
}

QString ItemEditorUserName(TDB &DB, qint64 ID)
{
    return userOfColumn(DB, ID, "idEditor");
}

QString ItemFullTextByID(TDB &DB, qint64 ID, int Kind, qint64 Param, bool Deleted)
{
    // Kind may come from a link, so the range is checked before the cast and before kind is used
    // further.
    const int kindNumber = Kind == -1 ? int(ItemTypeOfID(ID)) : Kind;
    if (kindNumber < 0 || kindNumber >= ItemTypeCount)
        return QString();
    const TItemType kind = TItemType(kindNumber);
    if (ItemModuleLocked(kind))
        return QString();
    // The status is read from the database just for kinds whose private items are hidden at the
    // moment.
    if (ItemKindPrivateHidden(kind) && ReadItemStatus(DB, ID) == isPrivate)
        return QString();
    switch (kind) {
    case itNote:
        return noteText(DB, ID, Param, Deleted);
    case itNoteTab:
        return pageText(DB, ID);
    case itTask: {
        TTaskList events(&DB, Deleted);
        events.Load(QString::number(ID));
        return events.Count() > 0 ? events.Get(0)->FullText() : QString();
    }
    case itToDo: {
        TBaseTaskList todos(&DB, itToDo);
        todos.Load(QString::number(ID));
        return todos.Count() > 0 ? todos.Get(0)->FullText() : QString();
    }
    case itContact:
    case itContGroup:
        return contactText(DB, ID, Deleted);
    case itPassEntry:
        return passEntryText(DB, ID, Deleted);
    default:
        // Messages are read by the mail layer.
        return QString();
    }
}

QString ItemFullTextByURL(TDB &DB, const QString &URL)
{
    const qint64 id = ItemURLItemID(URL);
    if (id == 0)
        return QString();
    bool ok = false;
    const qint64 param = ItemURLParam(URL).toLongLong(&ok);
    // A parameter that is missing or not a number counts as 0, which asks for the whole item.
    // Links are looked up among items outside the trash.
    return ItemFullTextByID(DB, id, ItemURLItemType(URL), ok ? param : 0, false);
}

int NextTaskIndex(TTask &Event)
{
    if (!Event.List())
        return 0;
    TTaskList events(Event.List()->DB(), false);
    // Set before loading so that private events count too; otherwise the new index could equal
    // that of a private event.
    events.SetLoadPrivate(true);
    events.LoadTimeInterval(Event.StartTime(), Event.EndTime(), ScheduleEvents);
    // Starting at -1 makes the result 0 when no event is found. Indexes 0 and 2 give 3: gaps are
    // not filled.
    int highest = -1;
    for (int i = 0; i < events.Count(); ++i)
        highest = std::max(highest, int(events.Get(i)->Index()));
    return highest + 1;
}
