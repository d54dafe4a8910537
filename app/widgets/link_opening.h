#pragma once

// Opening a link that a window shows: the item and mail layers install the full handler (item
// links in the program, mail links in the composer); until then web and mail addresses go to the
// desktop and anything else is refused.

#include <QString>

#include <functional>

void OpenLinkTarget(const QString &url);
void SetOpenLinkTargetHandler(std::function<void(const QString &url)> handler);
