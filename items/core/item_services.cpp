#include "items/core/item_services.h"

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
