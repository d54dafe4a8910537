#include "exchange/importexport/outlook/outlook_folders.h"

namespace {

QString Quoted(QString Name)
{
    return QLatin1Char('"') + Name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

TFolder::TFolder(std::unique_ptr<IOutlookFolder> Folder, TFolder *Parent)
    : m_folder(std::move(Folder)), m_parent(Parent), m_name(m_folder->Name()),
      m_type(ItemTypeOfContainerClass(m_folder->ContainerClass())), m_itemCount(m_folder->MessageCount())
{
}

QString TFolder::Path() const
{
    if (!m_parent)
        return QStringLiteral("\\");
    return m_parent->Path() + m_name + QLatin1Char('\\');
}

QString TFolder::FullName() const
{
    return (m_parent ? m_parent->FullName() : QString()) + QLatin1Char('\\') + Quoted(m_name);
}

void TFolderList::Load(const IOutlookStore &Store, bool LoadDeletedItems)
{
    m_folders.clear();
    auto Top = std::make_unique<TFolder>(Store.TopFolder(), nullptr);
    TFolder *TopFolder = Top.get();
    m_folders.push_back(std::move(Top));
    IOutlookFolder &Root = TopFolder->Folder();
    for (int i = 0; i < Root.FolderCount(); ++i) {
        if (i == 0 && !LoadDeletedItems)
            continue;
        add(Root.SubFolder(i), TopFolder, LoadDeletedItems);
    }
}

void TFolderList::add(std::unique_ptr<IOutlookFolder> Folder, TFolder *Parent, bool LoadDeletedItems)
{
    if (PropAsFlag(Folder->Prop(PR_ATTR_HIDDEN)))
        return;
    auto Entry = std::make_unique<TFolder>(std::move(Folder), Parent);
    TFolder *Added = Entry.get();
    m_folders.push_back(std::move(Entry));
    IOutlookFolder &Own = Added->Folder();
    for (int i = 0; i < Own.FolderCount(); ++i)
        add(Own.SubFolder(i), Added, LoadDeletedItems);
}

void TOutlItemInfoList::LoadFolder(const IOutlookFolder &Folder, const std::set<TOutlookItemType> &Kinds)
{
    m_items.clear();
    for (int i = 0; i < Folder.MessageCount(); ++i) {
        const auto Message = Folder.Message(i);
        const TOutlookItemType Kind = ItemTypeOfMessageClass(PropAsText(Message->Prop(PR_MESSAGE_CLASS_W)));
        if (Kinds.count(Kind))
            m_items.push_back({i, Kind, PropAsLocalTime(Message->Prop(PR_LAST_MODIFICATION_TIME)),
                               PropAsFlag(Message->NamedProp(npPrivate))});
    }
}
