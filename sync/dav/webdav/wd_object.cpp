#include "sync/dav/webdav/wd_object.h"

#include "app/vcard/vcard.h"
#include "sync/dav/webdav/wd_queue.h"
#include "sync/dav/webdav/webdav.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>

TWDObject::TWDObject(const QString &href, TWDObject *parent) : Href(href), m_parent(parent)
{
}

TWDObject::~TWDObject()
{
    // Children first, so a queue never holds a freed node. Out of the queue before the wait for the
    // worker, so no worker can start for the node once the wait has begun.
    unqueueChildren();
    m_children.reset();
    if (m_owner)
        m_owner->releaseNode(*this);
    else if (m_queue)
        m_queue->forget(*this);
}

QString TWDObject::GetName() const
{
    return QUrl::fromPercentEncoding(URLFileName(Href).toUtf8());
}

void TWDObject::requireCollection(const char *message) const
{
    if (!IsCollection)
        throw EWebDAVError(QString::fromLatin1(message));
}

void TWDObject::loadChildrenOnFirstUse() const
{
    if (!m_children && m_tree)
        m_tree->LoadChildren(const_cast<TWDObject &>(*this));
}

int TWDObject::GetChildCount() const
{
    requireCollection("Object is not collection and has no childs");
    loadChildrenOnFirstUse();
    if (!m_children)
        throw EWebDAVError(QStringLiteral("The children of %1 are not loaded").arg(Href));
    return int(m_children->size());
}

TWDObject *TWDObject::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount())
        throw EWebDAVError(QStringLiteral("Child index %1 out of range").arg(index));
    return (*m_children)[size_t(index)].get();
}

TWDObject *TWDObject::FindChild(const QString &name) const
{
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i)
        if (GetChild(i)->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return GetChild(i);
    return nullptr;
}

int TWDObject::GetFileCount(bool recursive) const
{
    int files = 0;
    const int count = GetChildCount();
    for (int i = 0; i < count; ++i) {
        const TWDObject *child = GetChild(i);
        if (!child->IsCollection)
            ++files;
        else if (recursive)
            files += child->GetFileCount(true);
    }
    return files;
}

QString TWDObject::childHref(const QString &name) const
{
    // Joined as plain text and encoded once, so a "%" or "#" in the name stays part of it.
    QUrl url(Href, QUrl::StrictMode);
    QString path = url.path(QUrl::FullyDecoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + u'/' + name, QUrl::DecodedMode);
    QString href = url.toString(QUrl::FullyEncoded);
    while (href.endsWith(u'/'))
        href.chop(1);
    return href;
}

TWDObject &TWDObject::addChild(const QString &name, bool collection)
{
    requireCollection("Object is not collection");
    loadChildrenOnFirstUse();
    auto child = std::make_unique<TWDObject>(childHref(name), this);
    child->m_tree = m_tree;
    child->IsCollection = collection;
    const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTimeUtc());
    child->LastModified = now;
    child->CreationDate = now;
    // A folder just made is empty: no listing needed to know that.
    if (collection)
        child->m_children.emplace();
    if (!m_children)
        m_children.emplace();
    m_children->push_back(std::move(child));
    return *m_children->back();
}

TWDObject &TWDObject::AddNewFolder(const QString &name)
{
    return addChild(name, true);
}

TWDObject &TWDObject::AddNewFile(const QString &name)
{
    return addChild(name, false);
}

void TWDObject::RemoveFromParent()
{
    if (!m_parent)
        throw EWebDAVError(QStringLiteral("Can not remove root object"));
    auto &siblings = *m_parent->m_children;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [this](const std::unique_ptr<TWDObject> &p) { return p.get() == this; });
    if (it == siblings.end())
        return;
    // Moved out first: the node's destructor must not run while the list is being changed.
    std::unique_ptr<TWDObject> self = std::move(*it);
    siblings.erase(it);
}

void TWDObject::ClearChildren()
{
    unqueueChildren();
    m_children.reset();
}

void TWDObject::unqueueChildren()
{
    if (!m_children)
        return;
    for (const std::unique_ptr<TWDObject> &child : *m_children) {
        child->unqueueChildren();
        // The owner's queue is read, not the node's own pointer: a worker may clear that meanwhile.
        if (child->m_owner)
            child->m_owner->unqueue(*child);
        else if (child->m_queue)
            child->m_queue->unqueue(*child);
    }
}
