#include "items/core/item_services.h"

#include "db/database.h"
#include "db/db_connection.h"

TItemModelSettings &ItemModelSettings()
{
    static TItemModelSettings settings;
    return settings;
}

TItemUserRights &ItemUserRights()
{
    static TItemUserRights rights;
    return rights;
}

void LoadItemUserRights(TDB &DB)
{
    TItemUserRights &rights = ItemUserRights();
    rights.UserID = qint32(DB.UserID());
    rights.UserMask = quint64(CurrentUserMask);
    rights.WriteMask = quint64(CurrentWriteAccessMask);
    rights.FullAccess = CurrentFullAccess;
    rights.NetworkMode = !GetDBServerName(DB.DatabaseName()).isEmpty();
    rights.NewItemAccess = ~quint64(0);
    rights.NewItemReadOnly = false;
}

static TItemModelServices &services()
{
    static TItemModelServices s{
        [](TDB *, const QStringList &) {},
        [](const QString &) { return NoColor; },
        [] { return true; },
    };
    return s;
}

void SetItemModelServices(TItemModelServices Services)
{
    TItemModelServices &s = services();
    if (Services.addKnownTags)
        s.addKnownTags = std::move(Services.addKnownTags);
    if (Services.lookupTagColor)
        s.lookupTagColor = std::move(Services.lookupTagColor);
    if (Services.tagColorsEmpty)
        s.tagColorsEmpty = std::move(Services.tagColorsEmpty);
}

const TItemModelServices &ItemModelServices()
{
    return services();
}
