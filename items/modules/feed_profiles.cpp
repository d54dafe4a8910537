/*
 * Carries a deletion or renaming of a subscription through to its sync profiles. Both public
 * functions load all profiles and pick those whose parameters name the ID; renaming then writes
 * the profile and the containers it names together.
 */
#include "items/modules/feed_profiles.h"

#include "items/modules/calendar_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"

#include "items/core/sync_profiles.h"

#include "db/db_connection.h"

namespace {

// Compares text, so the parameter must be spelled as QString::number writes it: "012" does not
// name 12.
bool namesFeed(const TThreadParam &Profile, const QString &ID)
{
    return Profile.Params().Value(QStringLiteral("idCalendar")) == ID ||
           Profile.Params().Value(QStringLiteral("TreeID")) == ID;
}

// Only a whole number names a container; anything else in the parameter names none.
bool containerID(const TThreadParam &Profile, const char *Key, QString &ID)
{
    bool ok = false;
    const qint64 value = Profile.Params().Value(QLatin1String(Key)).trimmed().toLongLong(&ok);
    // Set to "0" on failure as well, so callers must test the answer before using it.
    ID = QString::number(value);
    return ok;
}

// Runs in the caller's transaction, as renameToDoList does; an ID without a calendar changes
// nothing.
void renameCalendar(TDB &DB, const QString &ID, const QString &Name, qint32 Color)
{
    TCalendarList calendars(&DB);
    calendars.Load(ID);
    for (int i = 0; i < calendars.Count(); ++i) {
        TCalendar *calendar = calendars.Get(i);
        calendar->SetName(Name);
        calendar->SetColor(Color);
        calendar->Store(true);
    }
}

void renameToDoList(TDB &DB, const QString &ID, const QString &Name, qint32 Color)
{
    TToDoListInfoList lists(&DB);
    lists.Load(ID);
    for (int i = 0; i < lists.Count(); ++i) {
        TTreeInfo *list = lists.Items(i);
        // A subscribed list refuses changes; the flag goes back before the store, which keeps
        // the stored name's subscription mark.
        const bool subscription = list->IsSubscription();
        list->SetIsSubscription(false);
        list->SetName(Name);
        list->SetColor(Color);
        list->SetIsSubscription(subscription);
        list->Store(true);
    }
}

} // namespace

bool DeleteFeedSyncProfiles(TDB &DB, qint64 ID)
{
    const QString id = QString::number(ID);
    TThreadParamList profiles(&DB);
    profiles.LoadAll();
    bool result = false;
    // Backwards, so that a profile leaving the list does not shift those still to be visited.
    for (int i = profiles.Count() - 1; i >= 0; --i)
        if (namesFeed(*profiles.Get(i), id))
            result = profiles.DeleteParam(profiles.Get(i)->idThreadParam());
    return result;
}

void UpdateFeedNameAndColor(TDB &DB, qint64 ID, const QString &Name, qint32 Color)
{
    const QString id = QString::number(ID);
    TThreadParamList profiles(&DB);
    profiles.LoadAll();
    for (int i = profiles.Count() - 1; i >= 0; --i) {
        TThreadParam *profile = profiles.Get(i);
        if (!namesFeed(*profile, id))
            continue;
        profile->SetName(Name);
        profile->Params().SetValue(QStringLiteral("Color"), QString::number(Color));
        // If the third profile fails, the first two keep their new name and the exception ends the
        // loop.
        DB.StartTransaction(1);
        try {
            profile->Store(true);
            QString container;
            // The two parameters are tested apart, so a profile naming both a calendar and a list
            // renames both.
            if (containerID(*profile, "idCalendar", container))
                renameCalendar(DB, container, Name, Color);
            if (containerID(*profile, "TreeID", container))
                renameToDoList(DB, container, Name, Color);
        } catch (...) {
            // The failure may already have ended the transaction, so this asks before rolling
            // back.
            if (DB.InTransaction(1))
                DB.RollbackTransaction(1);
            throw;
        }
        DB.CommitTransaction(1);
    }
}
