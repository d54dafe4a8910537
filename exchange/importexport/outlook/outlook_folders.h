#pragma once

// The folder tree of a data file as a flat list in load order (the top folder first, each folder
// followed by its sub-folders), and the items of one folder with their kind. The lists own their
// entries; a folder holds its store folder open while the list lives.

#include "exchange/importexport/outlook/outlook_store.h"

#include <QString>

#include <memory>
#include <set>
#include <vector>

class TFolder
{
public:
    TFolder(std::unique_ptr<IOutlookFolder> Folder, TFolder *Parent);

    IOutlookFolder &Folder() const { return *m_folder; }
    TFolder *Parent() const { return m_parent; }
    const QString &Name() const { return m_name; }
    TOutlookItemType DefaultItemType() const { return m_type; }
    int ItemCount() const { return m_itemCount; }
    // "\" for the top folder, else the parent's path, the name and a backslash ("\Inbox\").
    QString Path() const;
    // The parent's full name, a backslash and the name in double quotes (inner quotes doubled).
    QString FullName() const;

private:
    std::unique_ptr<IOutlookFolder> m_folder;
    TFolder *m_parent;
    QString m_name;
    TOutlookItemType m_type;
    int m_itemCount;
};

class TFolderList
{
public:
    // Clears and lists the store's folders. The first folder below the top one is the deleted
    // items folder: listed only with LoadDeletedItems. Hidden folders are never listed.
    void Load(const IOutlookStore &Store, bool LoadDeletedItems);
    int Count() const { return int(m_folders.size()); }
    TFolder &Get(int Index) const { return *m_folders.at(size_t(Index)); }

private:
    void add(std::unique_ptr<IOutlookFolder> Folder, TFolder *Parent, bool LoadDeletedItems);
    std::vector<std::unique_ptr<TFolder>> m_folders;
};

struct TOutlItemInfo
{
    int Index; // of the message in its folder
    TOutlookItemType Kind;
    TDateTime LastModified;
    bool Private;
};

class TOutlItemInfoList
{
public:
    // Clears and lists the folder's messages of the given kinds, in folder order.
    void LoadFolder(const IOutlookFolder &Folder, const std::set<TOutlookItemType> &Kinds);
    int Count() const { return int(m_items.size()); }
    const TOutlItemInfo &Get(int Index) const { return m_items.at(size_t(Index)); }

private:
    std::vector<TOutlItemInfo> m_items;
};
