#pragma once

// Templates: named texts one user keeps in the database for later use (event and to-do templates,
// saved searches, filters and customised views of the module windows, CSV import mappings, canned
// responses, newsletter projects). All kinds share one record and one per-user table; the kind says
// which window reads the text, which is stored unchanged, one CR LF after each line.
//
// A template is new until its first Store inserts its row; later stores update it. Modified is set
// by every change and cleared by loading and storing; a template that is not Modified is never
// written. A template of another database user is invisible.
//
// Threading: the thread that owns the connection.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDB;
class TIBSQL;
class TTemplateList;

// Stored numbers (TemplateType column): never renumber.
enum TTemplateType : int {
    ttToDo,
    ttTask,
    ttSearch,
    ttToDosFilter,
    ttContactsFilter,
    ttMailFilter,
    ttContactsCSVImport,
    ttCannedResponse,
    ttNewsletterProject,
    ttTasksFilter,
    ttTasksView,
    ttToDosView,
    ttContactsView,
    ttMailView,
};

class TTemplate
{
public:
    // A new id (100 .. 2^31-1; template ids do not follow the item-id scheme), now as LastChanged.
    explicit TTemplate(TTemplateList *List);

    TTemplateList *List() const { return FList; }
    qint32 idTemplate() const { return FidTemplate; }
    bool Modified() const { return FModified; }

    TDateTime LastChanged() const { return FLastChanged; }
    void SetLastChanged(TDateTime Value);
    TTemplateType TemplateType() const { return FTemplateType; }
    void SetTemplateType(TTemplateType Value);
    const QString &Name() const { return FName; }
    void SetName(const QString &Value);
    const QStringList &Text() const { return FText; }
    void SetText(const QStringList &Value);
    int Index() const { return FIndex; }
    void SetIndex(int Value);
    // At most one template of a kind in a list is the default: setting it clears the others.
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);

    // One row in the list's LoadFields order.
    void LoadFromSQL(TIBSQL &SQL);
    // Binds the row (P0 LastChanged ... P6 id) and executes; true when a row was affected.
    bool StoreToSQL(TIBSQL &SQL);
    void Store(bool InTransaction);

private:
    void changed();

    TTemplateList *FList;
    qint32 FidTemplate;
    TDateTime FLastChanged;
    bool FModified = false;
    TTemplateType FTemplateType = ttToDo;
    QString FName;
    QStringList FText;
    int FIndex = 0;
    bool FDefault = false;
};

class TTemplateList
{
public:
    explicit TTemplateList(TDB *DB);
    ~TTemplateList();

    TDB *DB() const { return FDB; }
    const QString &LoadFields() const { return FLoadFields; }
    int Count() const { return int(FItems.size()); }
    TTemplate *Get(int Index) const { return FItems.at(std::size_t(Index)).get(); }

    // The highest index with that id or name (names compared exactly); -1 when none.
    int IndexOfTemplate(qint32 ID) const;
    int IndexOfTemplate(const QString &Name) const;
    TTemplate *FindTemplate(qint32 ID) const;
    // Null for an empty name; a new template of that name when none exists and AllowAdd is set.
    TTemplate *FindTemplate(const QString &Name, bool AllowAdd);
    TTemplate *AddNew();
    void Clear();

    void DeleteTemplate(qint32 ID, bool InTransaction);
    void DeleteAllTemplates();
    void LoadAll();
    // The templates of one kind in their order.
    void Load(TTemplateType Kind);
    void Store(bool InTransaction);

private:
    void LoadRows(TIBSQL &SQL);

    TDB *FDB;
    QString FLoadFields;
    std::vector<std::unique_ptr<TTemplate>> FItems;
};
