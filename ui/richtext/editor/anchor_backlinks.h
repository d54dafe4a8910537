#pragma once

// The items that link to an anchor of a note page, as the list under a clicked anchor shows them:
// each linking item once by its title, a note once however many of its pages link, sorted by
// title. Deleted items, hidden private ones and pages whose note is gone do not appear. Reads the
// database of the caller's thread.

#include <QList>
#include <QString>

class TDB;

struct TAnchorBacklink
{
    QString Title;
    qint64 idItem = 0;
    // A note: the id of its first page (in page order) that links, "" when it cannot be told.
    QString Params;
};

// The text an anchor's links are kept under in the Links table.
QString AnchorLinkPath(qint64 NoteID, qint64 PageID, const QString &AnchorTag);
QList<TAnchorBacklink> AnchorBacklinks(TDB *DB, const QString &LinkPath);
