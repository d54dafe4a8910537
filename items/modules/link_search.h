#pragma once

// The suggestion list of the link editors: while the user types a link target, the items of every
// enabled module whose name begins with the typed text. Events near today (at most three per
// series), open to-dos, notes and the anchors of their pages, contacts and groups, password
// entries, in that order. Locked modules, hidden private items and rows the user may not read
// never appear.
//
// Runs on the thread of the connection, usually the user-interface thread.

#include "app/core/datetime.h"

#include <QString>
#include <memory>
#include <vector>

class TDB;

struct TQRVLSearchInfo
{
    // For an anchor the anchor id.
    qint64 idItem = 0;
    // An event's series head (0 without series); an anchor's page; else 0.
    qint64 idParent = 0;
    // The name as plain text.
    QString Subject;
    // Events and to-dos: their span and two blanks; anchors: the path of their page.
    QString TimeStr;
    // Events only.
    TDateTime StartTime = 0;
};

class TQRVLSearchInfoList
{
public:
    int Count() const { return int(FItems.size()); }
    TQRVLSearchInfo *Get(int Index) const { return FItems.at(size_t(Index)).get(); }
    TQRVLSearchInfo *Add();
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TQRVLSearchInfo>> FItems;
};

// Text arrives lower-cased. Hits replaces the list's contents. Today: the current date unless set
// (days since 1899-12-30, no time). Reads the database on every call; an editor that asks on every
// keystroke keeps a TLinkTargetSearch instead.
void GlobalItemSearch(TDB &DB, const QString &Text, TQRVLSearchInfoList &Hits, TDateTime Today = 0);

// The suggestions of one editor: the candidate rows of every module are read on the first search
// and kept, with each name lower-cased once, so that later keystrokes only filter them in memory.
// Whether a module is enabled or locked, whether it hides private items and the user's rights are
// asked on every search, so a module locked meanwhile disappears at once (its kept rows are
// dropped) and is read again when it opens.
//
// The kept rows are read again on the next search after Invalidate (the editor calls it when it
// stored something itself), after a database event about items reached this process
// (ItemDBEventSerial), when the day changed, or when they are older than MaxAge.
//
// Holds DB (not owned); runs on the connection's thread.
class TLinkTargetSearch
{
public:
    explicit TLinkTargetSearch(TDB &DB);
    ~TLinkTargetSearch();
    TLinkTargetSearch(const TLinkTargetSearch &) = delete;
    TLinkTargetSearch &operator=(const TLinkTargetSearch &) = delete;

    // As GlobalItemSearch.
    void Search(const QString &Text, TQRVLSearchInfoList &Hits, TDateTime Today = 0);
    void Invalidate();
    // Milliseconds; 0 reads the rows again on every search.
    static constexpr qint64 DefaultMaxAge = 30000;
    void SetMaxAge(qint64 Msecs);

private:
    struct TData;
    std::unique_ptr<TData> d;
};
