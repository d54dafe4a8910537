#include "app/widgets/menu_sources.h"

void ForEachContainerByAccount(const std::vector<TAccountInfo> &accounts,
                               const std::vector<TContainerInfo> &containers, qint64 currentId,
                               const std::function<bool(const TContainerInfo &)> &listed,
                               const std::function<void(const TAccountInfo &)> &onHeader,
                               const std::function<void(const TContainerInfo &)> &onContainer)
{
    for (const TAccountInfo &account : accounts) {
        bool headerDone = false;
        for (const TContainerInfo &c : containers) {
            if (c.idAccount != account.idAccount || !(listed(c) || c.id == currentId))
                continue;
            if (!headerDone) {
                onHeader(account);
                headerDone = true;
            }
            onContainer(c);
        }
    }
}
