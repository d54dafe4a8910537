#include "items/core/item_url.h"

#include <QRegularExpression>

namespace {

const QLatin1String Scheme("qrvl://");

// The segment starting at 0-based index pos; pos moves past the "/" that ends it.
QString nextSegment(const QString &text, qsizetype &pos)
{
    if (pos >= text.size()) {
        pos = text.size() + 1;
        return QString();
    }
    qsizetype end = text.indexOf(u'/', pos);
    if (end < 0)
        end = text.size();
    const QString segment = text.mid(pos, end - pos);
    pos = end + 1;
    return segment;
}

// Segment n (0 type word, 1 id, 2 Param, 3 Param2) of an item URL or short link.
QString urlSegment(const QString &url, int n)
{
    qsizetype pos = ItemURLTypeWordPos(url) - 1;
    QString segment;
    for (int i = 0; i <= n; ++i)
        segment = nextSegment(url, pos);
    return segment;
}

} // namespace

QString MakeItemURL(const QString &DatabaseName, TItemType ItemType, qint64 ID, qint64 Param)
{
    // Concatenated, not formatted: a database path may itself hold "%1".
    if (ItemType == itNoteTab)
        return Scheme + DatabaseName + u'/' + QLatin1String(ItemTypeURLWords[itNote]) + u'/' +
               QString::number(Param) + u'/' + QString::number(ID);
    return Scheme + DatabaseName + u'/' + QLatin1String(ItemTypeURLWords[ItemType]) + u'/' +
           QString::number(ID);
}

QString MakeAnchorURL(const QString &DatabaseName, qint64 NoteID, qint64 PageID, qint64 AnchorID)
{
    return MakeItemURL(DatabaseName, itNoteTab, PageID, NoteID) + u'/' + QString::number(AnchorID);
}

bool IsItemURL(const QString &Text)
{
    return Text.startsWith(Scheme, Qt::CaseInsensitive);
}

QString ItemURLDatabaseName(const QString &URL)
{
    // The name ends at the last ".qrvl" that a "/" or the end follows: a folder on the way may
    // have ".qrvl" in its name too, and the part after the name (type word and numbers) never has.
    const QLatin1String extension(".qrvl");
    for (qsizetype at = URL.lastIndexOf(extension, -1, Qt::CaseInsensitive); at >= 0;
         at = at == 0 ? -1 : URL.lastIndexOf(extension, at - 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + extension.size();
        if (end <= Scheme.size())
            break;
        if (end == URL.size() || URL.at(end) == u'/')
            return URL.mid(Scheme.size(), end - Scheme.size());
    }
    return QString();
}

bool ItemURLMatchesDatabase(const QString &URL, const QString &DatabaseName)
{
    // A path on Linux is case-sensitive, and "/" is its separator, not a spelling of "\".
    return !DatabaseName.isEmpty() && ItemURLDatabaseName(URL) == DatabaseName;
}

int ItemURLTypeWordPos(const QString &URL)
{
    const QString name = ItemURLDatabaseName(URL);
    if (!name.isEmpty())
        return int(name.size()) + 9;
    return URL.startsWith(u'/') ? 2 : 1;
}

int ItemURLItemType(const QString &URL)
{
    static const struct
    {
        const char *word;
        int type;
    } words[] = {{"contacts", itContact}, {"notes", itNote},    {"tasks", itTask},
                 {"todos", itToDo},       {"mails", itMessage}, {"passwords", itPassEntry}};
    const QString word = urlSegment(URL, 0);
    for (const auto &w : words)
        if (word == QLatin1String(w.word))
            return w.type;
    return -1;
}

qint64 ItemURLItemID(const QString &URL)
{
    bool ok = false;
    const qint64 id = urlSegment(URL, 1).toLongLong(&ok);
    return ok ? id : 0;
}

QString ItemURLParam(const QString &URL)
{
    return urlSegment(URL, 2);
}

QString ItemURLParam2(const QString &URL)
{
    return urlSegment(URL, 3);
}

bool IsShortItemLink(const QString &Text)
{
    static const QRegularExpression shortForm(
        QStringLiteral("^/(contacts|notes|tasks|todos|mails|passwords)?/-?\\d+(/-?\\d+){0,2}$"));
    return shortForm.match(Text).hasMatch();
}

bool IsFilePathLink(const QString &Text)
{
    if (Text.indexOf(u':') == 1 || Text.startsWith(QLatin1String("\\\\")))
        return true;
    return Text.startsWith(u'/') && !IsShortItemLink(Text);
}

QString ItemLinkToStored(const QString &Link, const QString &DatabaseName)
{
    if (!ItemURLMatchesDatabase(Link, DatabaseName))
        return Link;
    const QString rest = Link.mid(Scheme.size() + DatabaseName.size());
    return rest.startsWith(u'/') ? rest : Link;
}

QString StoredToItemLink(const QString &Stored, const QString &DatabaseName)
{
    if (!IsShortItemLink(Stored))
        return Stored;
    return Scheme + DatabaseName + Stored;
}
