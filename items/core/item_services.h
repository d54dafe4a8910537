#pragma once

// What the item model reads from the program around it: a few settings, the rights of the user of
// the open database, and hooks into the tag tables that live in a higher layer. The start-up code
// fills the settings; opening a database fills the rights. Both are set on the user-interface thread
// before worker threads run and only read afterwards. Until a hook is installed it gives the
// behaviour of a database without tag tables.

#include <QString>
#include <QStringList>

#include <functional>

class TDB;

struct TItemModelSettings
{
    // Module number at each navigation position ("Options", "ModulesOrder").
    QString ModulesOrder = QStringLiteral("05123467");
    // Private items may be exported and printed ("Options", "ExportPrivate").
    bool ExportPrivate = true;
    // Deleted items go to the trash ("Trash", "Enabled").
    bool TrashEnabled = true;
    // An item's tags are shown sorted ("Tags", "Sort").
    bool TagsSort = false;
};
TItemModelSettings &ItemModelSettings();

// The user of the open database. A local database has one user with every right.
struct TItemUserRights
{
    // The user's row id: the editor of new items.
    qint32 UserID = 1;
    quint64 UserMask = 1;
    quint64 WriteMask = 1;
    bool FullAccess = true;
    // The database is reached through a server, so other users share it.
    bool NetworkMode = false;
    // Access given to new items in a shared database; reset to everybody on opening a database.
    quint64 NewItemAccess = ~quint64(0);
    bool NewItemReadOnly = false;
};
TItemUserRights &ItemUserRights();
// Takes the rights of the user DB was just opened for from the values the open read of the user's
// row, and turns multi-user mode on when a server shares the database; new items start public again.
// Without it every item of a shared database would follow the single-user rule and show another
// user's item as writable (the server then refuses the change) or the user's own read-only item as
// locked. DB: the program's main connection, opened.
void LoadItemUserRights(TDB &DB);

struct TItemModelServices
{
    // Adds tag names to the database's known tags.
    std::function<void(TDB *DB, const QStringList &Names)> addKnownTags;
    // The colour of a tag, 0x1FFFFFFF when it has none.
    std::function<int(const QString &Tag)> lookupTagColor;
    // True when no tag has a colour.
    std::function<bool()> tagColorsEmpty;
};
// Installs the hooks; unset members keep their defaults.
void SetItemModelServices(TItemModelServices Services);
const TItemModelServices &ItemModelServices();

inline constexpr int NoColor = 0x1FFFFFFF;
