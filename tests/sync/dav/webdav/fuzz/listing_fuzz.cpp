// Arbitrary bytes as a server's listing, read as a root and as a folder's children: only our own
// exceptions may come out, and every node read names a resource below the base's own server.

#include "sync/dav/webdav/wd_object.h"

#include "app/core/exception.h"

#include <QByteArray>
#include <QUrl>

#include <cstdlib>

namespace {

const QString wlfBase = QStringLiteral("https://dav.example.org/cloud/");

void wlfCheck(const TWDObject &node)
{
    const QUrl url(node.Href);
    if (node.Href.isEmpty() || node.Href.endsWith(u'/') || url.host() != QStringLiteral("dav.example.org") ||
        url.scheme() != QStringLiteral("https"))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        if (const std::unique_ptr<TWDObject> root = ReadWebDAVRoot(answer, wlfBase))
            wlfCheck(*root);
    } catch (const Exception &) {
    }
    TWDObject folder(QStringLiteral("https://dav.example.org/cloud/data"));
    folder.IsCollection = true;
    try {
        folder.SetChildrenFromListing(answer, wlfBase);
    } catch (const Exception &) {
    }
    for (int i = 0; i < folder.GetChildCount(); ++i) {
        wlfCheck(*folder.GetChild(i));
        if (folder.GetChild(i)->Parent() != &folder)
            std::abort();
    }
    return 0;
}
