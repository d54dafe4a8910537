// The in-memory side of the tags: the three tables and the hooks. The database side is in
// database/tags.cpp.

#include "items/core/database_params.h"
#include "items/core/item_services.h"
#include "items/core/record_hooks.h"
#include "items/core/tags.h"

#include <algorithm>

// --- TTagValueList ---

qsizetype TTagValueList::indexOf(const QString &Tag) const
{
    const QString prefix = Tag + Separator;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

QString TTagValueList::Value(const QString &Tag) const
{
    const qsizetype i = indexOf(Tag);
    return i < 0 ? QString() : m_entries[i].mid(Tag.size() + 1);
}

void TTagValueList::SetValue(const QString &Tag, const QString &Value)
{
    const qsizetype i = indexOf(Tag);
    const QString entry = Tag + Separator + Value;
    if (Value.isEmpty()) {
        if (i < 0)
            return;
        m_entries.removeAt(i);
    } else if (i < 0) {
        m_entries << entry;
    } else if (m_entries[i] != entry) {
        m_entries[i] = entry;
    } else {
        return;
    }
    Modified = true;
}

void TTagValueList::Clear()
{
    m_entries.clear();
    Modified = true;
}

QString TTagValueList::Name(int Index) const
{
    return m_entries.at(Index).section(Separator, 0, 0);
}

QString TTagValueList::ValueAt(int Index) const
{
    return m_entries.at(Index).section(Separator, 1);
}

void TTagValueList::SetEntries(const QStringList &Entries)
{
    m_entries = Entries;
    Modified = true;
}

void TTagValueList::RenameEntry(const QString &OldTag, const QString &NewTag)
{
    // A tag renamed to itself keeps its entry.
    if (OldTag == NewTag)
        return;
    bool changed = false;
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const QString name = m_entries[i].section(Separator, 0, 0);
        if (name == NewTag) {
            m_entries.removeAt(i);
            changed = true;
        } else if (name == OldTag) {
            if (NewTag.isEmpty())
                m_entries.removeAt(i);
            else
                m_entries[i] = NewTag + Separator + m_entries[i].section(Separator, 1);
            changed = true;
        }
    }
    if (changed)
        Modified = true;
}

// --- tables ---

TTagTables &TagTables()
{
    static TTagTables tables;
    return tables;
}

void AddKnownTags(const QStringList &Names)
{
    QStringList &known = TagTables().KnownTags;
    for (const QString &name : Names) {
        if (name.isEmpty())
            continue;
        const auto at =
            std::lower_bound(known.begin(), known.end(), name, [](const QString &a, const QString &b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
        if (at == known.end() || at->compare(name, Qt::CaseInsensitive) != 0)
            known.insert(at, name);
    }
}

QString TagListToCommaText(const QStringList &List)
{
    QStringList parts;
    for (const QString &element : List) {
        const bool quote = std::any_of(element.begin(), element.end(), [](QChar c) {
            return (c.unicode() >= 1 && c.unicode() <= u' ') || c == u'"' || c == u',';
        });
        if (!quote) {
            parts << element;
            continue;
        }
        QString inner = element;
        inner.replace(u'"', QLatin1String("\"\""));
        parts << u'"' + inner + u'"';
    }
    return parts.join(u',');
}

int LookupTagColor(const QString &Tag)
{
    bool ok = false;
    const int color = TagTables().Colors.Value(Tag).toInt(&ok);
    return ok ? color : NoColor;
}

int LookupTagShortcut(const QString &Tag)
{
    bool ok = false;
    const int shortcut = TagTables().Shortcuts.Value(Tag).toInt(&ok);
    return ok ? shortcut : 0;
}

void AssignTagShortcut(const QString &Tag, int ShortCut)
{
    TagTables().Shortcuts.SetValue(Tag, ShortCut != 0 ? QString::number(ShortCut) : QString());
}

// --- services ---

static TTagServices &tagServices()
{
    static TTagServices s{
        [](TItemType) { return true; },
        [] {},
        [](TDB &, const QString &) { return QList<TTaggedMessage>(); },
        [](qint32, qint32, const QString &, const QString &, int, bool) {},
    };
    return s;
}

void SetTagServices(TTagServices Services)
{
    TTagServices &s = tagServices();
    if (Services.ItemTypeEnabled)
        s.ItemTypeEnabled = std::move(Services.ItemTypeEnabled);
    if (Services.MessagesChanged)
        s.MessagesChanged = std::move(Services.MessagesChanged);
    if (Services.LoadMessages)
        s.LoadMessages = std::move(Services.LoadMessages);
    if (Services.QueueIMAPChangeFlags)
        s.QueueIMAPChangeFlags = std::move(Services.QueueIMAPChangeFlags);
}

const TTagServices &TagServices()
{
    return tagServices();
}

void InstallTagHooks()
{
    TItemModelServices services;
    services.addKnownTags = [](TDB *, const QStringList &Names) { AddKnownTags(Names); };
    services.lookupTagColor = [](const QString &Tag) { return LookupTagColor(Tag); };
    services.tagColorsEmpty = [] { return TagTables().Colors.IsEmpty(); };
    SetItemModelServices(std::move(services));
}

void InstallRecordHooks(std::function<bool(int Kind)> ItemTypeEnabled)
{
    InstallDatabaseParamHooks();
    InstallTagHooks();
    if (ItemTypeEnabled) {
        TTagServices services;
        services.ItemTypeEnabled = [enabled = std::move(ItemTypeEnabled)](TItemType Kind) {
            return enabled(Kind);
        };
        SetTagServices(std::move(services));
    }
}
