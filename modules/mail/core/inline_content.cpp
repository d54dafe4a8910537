/*
 * Keeps one map from a view's key to the attachment lists its page may use, and answers lookups of
 * inline parts from it. Adding, removing and clearing change that map; FindInlineAttachment walks
 * the lists of a single view. ResolveInlineContent builds on that lookup and adds the bytes and
 * the MIME type.
 */
#include "modules/mail/core/inline_content.h"

#include "app/core/exception.h"
#include "db/db_events.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"

#include <QMimeDatabase>

#include <algorithm>
#include <map>
#include <vector>

namespace {

std::map<const void *, std::vector<TAttachmentList *>> &registry()
{
    static std::map<const void *, std::vector<TAttachmentList *>> lists;
    return lists;
}

} // namespace

void AddInlineAttachments(const void *View, TAttachmentList *List)
{
    if (!List)
        return;
    // The address of this static serves as the event key. It is the same on each call, so repeated
    // adds name the same key.
    static const int closeKey = 0;
    TDBEvents::RegisterEvent(dbeAfterClose, &closeKey, [] { ClearInlineAttachments(); });
    std::vector<TAttachmentList *> &lists = registry()[View];
    if (std::find(lists.begin(), lists.end(), List) == lists.end())
        lists.push_back(List);
}

void RemoveInlineAttachments(const void *View, TAttachmentList *List)
{
    const auto it = registry().find(View);
    if (it == registry().end())
        return;
    std::erase(it->second, List);
    // The key goes with its last list, so a view that removes all its lists leaves no empty entry
    // behind.
    if (it->second.empty())
        registry().erase(it);
}

void RemoveInlineAttachmentsOf(const void *View)
{
    registry().erase(View);
}

void ClearInlineAttachments()
{
    registry().clear();
}

TAttachment *FindInlineAttachment(const void *View, const QString &URL)
{
    const auto it = registry().find(View);
    if (it == registry().end())
        return nullptr;
    for (TAttachmentList *list : it->second) {
        try {
            const int index = list->IndexOfItem(URL);
            if (index >= 0)
                return list->Get(index);
        } catch (const Exception &) {
            // A list that fails to answer is skipped; the next may hold the part.
        }
    }
    return nullptr;
}

bool ResolveInlineContent(const void *View, const QString &ContentId, QByteArray &Data, QString &MimeType)
{
    TAttachment *attachment = FindInlineAttachment(View, QStringLiteral("cid:") + ContentId);
    if (!attachment)
        return false;
    // The part can be found and its bytes still fail to load; that gives false and leaves MimeType
    // untouched.
    try {
        Data = AttachmentData(*attachment);
    } catch (const Exception &) {
        return false;
    }
    static const QMimeDatabase mimes;
    MimeType = mimes.mimeTypeForFileNameAndData(attachment->FileName(), Data).name();
    return true;
}
