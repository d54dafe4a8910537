#include "items/core/item_readers.h"

#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_services.h"
#include "items/core/users.h"

#include "app/core/language.h"

#include <QStringList>

QString ItemReadersText(TQRVLItem *Item)
{
    if (!Item || !ItemUserRights().NetworkMode || !Item->List() || !Item->List()->DB())
        return QString();
    if (Item->ReadAccess() == AccessEverybody)
        return LangText(3404);
    TUserInfoList users;
    users.Load(Item->List()->DB());
    QStringList names;
    for (const auto &user : users)
        if ((user->Mask & Item->ReadAccess()) != 0)
            names << user->FullName;
    return names.join(QStringLiteral(", "));
}
