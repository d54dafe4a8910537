#pragma once

// One node of the WebDAV resource tree: a folder (collection) or a file. A node owns its loaded
// children; the tree belongs to the thread that loads it. A node of a client's tree (TWebDAV::GetRoot
// and what grows from it) loads its children through that client on first use. The transfer fields
// (Operation, Stream, Data, ErrorText, Attempts, IsNew and the events) are changed by TWDQueue under its lock
// and by the worker that runs for the node. A node leaves its queue when it is freed, but the transfer
// threads must first end a worker that runs for it: a worker never outlives its node.

#include "app/core/datetime.h"
#include "sync/dav/webdav/wd_operation.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class TWDQueue;
class TWebDAV;
class TXMLNode;

class TWDObject
{
public:
    // Position and total of a running transfer; setting cancel ends it as "Cancelled".
    using TProgressEvent =
        std::function<void(TWDObject &object, qint64 position, qint64 total, bool &cancel)>;
    // The end of a queued operation; errorText is empty on success.
    using TDoneEvent = std::function<void(TWDObject &object, const QString &errorText)>;
    // Lets the caller supply the stream (and data) when the worker starts.
    using TGetStreamEvent = std::function<void(TWDObject &object, QIODevice *&stream, QVariant &data)>;

    explicit TWDObject(const QString &href, TWDObject *parent = nullptr);
    ~TWDObject();
    TWDObject(const TWDObject &) = delete;
    TWDObject &operator=(const TWDObject &) = delete;

    // Absolute, encoded URL without a trailing "/".
    QString Href;
    bool IsCollection = false;
    QString DisplayName;
    QString ETag;
    // UTC. For nodes made here, the time they were made.
    TDateTime LastModified = 0;
    TDateTime CreationDate = 0;
    QString ContentType;
    qint64 ContentLength = 0;
    qint64 QuotaUsed = 0;
    qint64 QuotaAvailable = 0;

    TWDObject *Parent() const { return m_parent; }

    TProgressEvent OnProgress;
    TDoneEvent OnDone;
    TGetStreamEvent OnGetStream;
    // Upload starts since the last success; the largest 32-bit value after a cancel.
    qint32 Attempts = 0;
    // Made by an upload of a new file: it leaves the tree when that upload fails.
    bool IsNew = false;
    QString ErrorText;
    TWDOperation Operation = TWDOperation::None;
    QVariant Data;
    // The stream of the running transfer; not owned.
    QIODevice *Stream = nullptr;

    // The name: the last path segment of Href, percent-decoded.
    QString GetName() const;

    // Children of a collection; on a file these raise "Object is not collection and has no childs".
    // A node of a client's tree loads them on first use (TWebDAV::LoadChildren, which raises when
    // the request fails); any other node must have them already (SetChildrenFromListing, or
    // children added here).
    bool ChildrenLoaded() const { return m_children.has_value(); }
    int GetChildCount() const;
    TWDObject *GetChild(int index) const;
    // The first child whose name equals name without regard to letter case, or none.
    TWDObject *FindChild(const QString &name) const;
    // File children, and with recursive those of every sub-collection as well.
    int GetFileCount(bool recursive) const;

    // Replaces the children by the resources of a Depth 1 listing of this collection. baseURL is the
    // client's base folder: it and its parents are never children. Elements without a successful
    // property set, and those on another scheme, host or port than baseURL, are skipped.
    void SetChildrenFromListing(const QByteArray &answer, const QString &baseURL);
    // Fills the fields from a prop element of a listing; each only when its element is present.
    void ReadProperties(const TXMLNode &prop);

    // A child named name, made here without asking the server (its folder is made by MKCOL, its
    // file by the upload that follows); a new folder starts with no children. A node of a client's
    // tree whose children were not loaded loads them first, so the new child does not hide the
    // others. Raises "Object is not collection" on a file.
    TWDObject &AddNewFolder(const QString &name);
    TWDObject &AddNewFile(const QString &name);

    // Takes the node out of its parent's children, which frees it. Raises on the root.
    void RemoveFromParent();
    // Frees the loaded children; they are loaded again on next use.
    void ClearChildren();

private:
    friend class TWDQueue;
    friend class TWebDAV;
    TWDObject &addChild(const QString &name, bool collection);
    void requireCollection(const char *message) const;
    // The Href of a child named name: the decoded path joined with it and encoded once.
    QString childHref(const QString &name) const;
    // A cache fill, hence const: the children of a tree node are read when first asked for.
    void loadChildrenOnFirstUse() const;
    // Takes the queued (not the running) operations of every node below this one out of their
    // queue, so freeing a tree cancels what runs without starting what waits.
    void unqueueChildren();

    TWDObject *m_parent;
    std::optional<std::vector<std::unique_ptr<TWDObject>>> m_children;
    // The queue that holds this node's operation, while one is queued or running.
    TWDQueue *m_queue = nullptr;
    // The client whose workers have run for this node: freeing the node waits for its worker there.
    // Set on the owner's thread when an operation is queued; cleared by that client's destructor.
    TWebDAV *m_owner = nullptr;
    // The client whose tree this node belongs to, which loads its children; none for a node made
    // on its own.
    TWebDAV *m_tree = nullptr;
};

// The body of every PROPFIND of the tree, byte for byte.
QByteArray WebDAVPropfindBody();
// The root of a Depth 0 listing of baseURL, or none when the answer names no resource (or only one
// without a successful property set, or one on another server).
std::unique_ptr<TWDObject> ReadWebDAVRoot(const QByteArray &answer, const QString &baseURL);
// A getlastmodified or creationdate value, RFC 1123 (also its older forms) or ISO 8601, in UTC;
// 0 when it is neither.
TDateTime ParseWebDAVDate(const QString &text);
