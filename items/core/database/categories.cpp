#include "items/core/categories.h"

#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "items/core/row_store.h"

#include "app/core/language.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <algorithm>

namespace {

constexpr qint32 NoCategoryColor = 0x1FFFFFFF;
constexpr qsizetype PrefixLength = 16;

const char *const TypePrefixes[] = {"", "_$subscription$_", "_$googleshared$_"};

int countOf(TDB &DB, const QString &SQLText, qint64 Param)
{
    return std::max(0, DB.ReadFieldAsInteger(SQLText, Param));
}

} // namespace

QString CategoryTypePrefix(TCategoryType Type)
{
    return QLatin1String(TypePrefixes[Type]);
}

TCategoryType CategoryTypeOfName(const QString &Name)
{
    for (TCategoryType type : {ctSubscriptionCat, ctGoogleShared})
        if (Name.startsWith(QLatin1String(TypePrefixes[type])))
            return type;
    return ctCategory;
}

bool CanEditCategories()
{
    return !CategoriesReadOnly;
}

// --- TCategory ---

TCategory::TCategory(TCategoryList *CategoryList)
    : FList(CategoryList), FLastChanged(NowDateTime()), FColor(NoCategoryColor)
{
}

TDB *TCategory::database() const
{
    return FList ? FList->DB() : nullptr;
}

void TCategory::Changed()
{
    FLastChanged = NowDateTime();
    FModified = true;
    if (OnChanged)
        OnChanged(this);
}

void TCategory::SetidCategory(qint32 Value)
{
    if (Value == FidCategory)
        return;
    FidCategory = Value;
    if (Value == 0) {
        FColor = NoCategoryColor;
        FType = ctCategory;
    }
    Changed();
}

QString TCategory::Name() const
{
    if (FName.isEmpty() && FidCategory > 0 && FidCategory < 100)
        return LangTextPart(875, FidCategory);
    return FName;
}

void TCategory::SetName(const QString &Value)
{
    if (Value == Name())
        return;
    FName = Value;
    Changed();
}

void TCategory::SetColor(qint32 Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    Changed();
}

void TCategory::SetIndex(qint32 Value)
{
    if (Value == FIndex)
        return;
    FIndex = Value;
    Changed();
}

void TCategory::SetCategoryType(TCategoryType Value)
{
    if (Value == FType)
        return;
    FType = Value;
    Changed();
}

void TCategory::Assign(const TCategory *Category, bool FullCopy)
{
    if (!Category)
        return;
    std::function<void(TCategory *)> changed;
    if (FullCopy)
        std::swap(changed, OnChanged);
    SetidCategory(Category->FidCategory);
    if (!Category->FName.isEmpty() || Category->FidCategory >= 100)
        SetName(Category->FName);
    SetColor(Category->FColor);
    SetIndex(Category->FIndex);
    SetCategoryType(Category->FType);
    if (FullCopy) {
        FModified = Category->FModified;
        FLastChanged = Category->FLastChanged;
        OnChanged = std::move(changed);
    }
}

void TCategory::LoadFromSQL(TIBSQL &Query)
{
    SetidCategory(Query.Fields(0).AsInteger());
    if (FidCategory != 0) {
        FLastChanged = Query.Fields(1).AsDateTime();
        const QString stored = Query.Fields(2).AsUTF8String();
        FType = CategoryTypeOfName(stored);
        FName = FType == ctCategory ? stored : stored.mid(PrefixLength);
    }
    FColor = Query.Fields(3).AsInteger();
    FIndex = Query.Fields(4).AsInteger();
    FModified = false;
}

void TCategory::Store(bool InTransaction)
{
    TDB *db = database();
    if (!FModified || !db || !CanEditCategories())
        return;
    TWriteTransaction transaction(*db, 1, InTransaction);
    UpdateElseInsert(
        *db,
        QStringLiteral("update Categories set LastChanged=:P0,Name=:P1,Color=:P2,CategoryIndex=:P3 "
                       "where idCategory=:P4"),
        QStringLiteral("insert into Categories (LastChanged,Name,Color,CategoryIndex,idCategory) "
                       "values(:P0,:P1,:P2,:P3,:P4)"),
        [&](TSQL &sql) {
            sql.Params()[0].SetAsDateTime(FLastChanged);
            sql.Params()[1].SetAsUTF8String(CategoryTypePrefix(FType) + FName);
            sql.Params()[2].SetAsInteger(FColor);
            sql.Params()[3].SetAsShort(qint16(FIndex));
            sql.Params()[4].SetAsInteger(FidCategory);
        });
    transaction.Commit();
    FModified = false;
}

void TCategory::StoreToStream(QIODevice &Stream) const
{
    WriteStreamInt32(Stream, FidCategory);
    if (FidCategory == 0)
        return;
    WriteStreamString(Stream, FName);
    WriteStreamInt32(Stream, FColor);
    WriteStreamInt8(Stream, qint8(FType));
}

void TCategory::LoadFromStream(QIODevice &Stream)
{
    SetidCategory(ReadStreamInt32(Stream));
    if (FidCategory != 0) {
        FName = ReadStreamString(Stream);
        FColor = ReadStreamInt32(Stream);
        const qint8 type = ReadStreamInt8(Stream);
        if (type < ctCategory || type > ctGoogleShared)
            throw EItemStreamError(QStringLiteral("Unknown category type %1").arg(type));
        FType = TCategoryType(type);
    }
    FModified = true;
}

// --- TCategoryList ---

TCategory *TCategoryList::AddNew()
{
    auto category = std::make_unique<TCategory>(this);
    category->FidCategory = RandomIntNotBelow(100);
    if (!FItems.empty())
        category->SetIndex(FItems.back()->Index() + 1);
    FItems.push_back(std::move(category));
    return FItems.back().get();
}

int TCategoryList::IndexOfCategory(qint32 ID) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->idCategory() == ID)
            return i;
    return -1;
}

int TCategoryList::IndexOfCategory(const QString &AName) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->Name() == AName)
            return i;
    return -1;
}

TCategory *TCategoryList::FindCategory(qint32 ID) const
{
    const int at = IndexOfCategory(ID);
    return at < 0 ? nullptr : Get(at);
}

qint32 TCategoryList::FindCategory(const QString &AName, bool AllowAdd)
{
    if (AName.isEmpty() || AName == LangText(899))
        return 0;
    const int at = IndexOfCategory(AName);
    if (at >= 0)
        return Get(at)->idCategory();
    if (!AllowAdd || !CanEditCategories())
        return 0;
    TCategory *category = AddNew();
    category->SetName(AName);
    return category->idCategory();
}

void TCategoryList::AddCategory(const TCategory &Category)
{
    if (!CanEditCategories() || Category.idCategory() == 0 || IndexOfCategory(Category.idCategory()) >= 0)
        return;
    TCategory *category = AddNew();
    category->FidCategory = Category.idCategory();
    category->FName = Category.StoredName();
    category->FColor = Category.Color();
    category->Changed();
}

void TCategoryList::DeleteCategory(qint32 idCategory, bool InTransaction)
{
    if (!CanEditCategories())
        return;
    FDB->ExecWriteSQL(1, QStringLiteral("delete from Categories where idCategory=:P0"), idCategory,
                      InTransaction);
    const int at = IndexOfCategory(idCategory);
    if (at >= 0)
        FItems.erase(FItems.begin() + at);
}

void TCategoryList::Load(TCategoryTypes Types)
{
    Clear();
    TSQL *sql = FDB->ExecReadSQL(
        QStringLiteral("select idCategory,LastChanged,Name,Color,CategoryIndex from Categories order by "
                       "CategoryIndex"));
    try {
        while (!sql->Eof()) {
            if (Types.contains(CategoryTypeOfName(sql->Fields(2).AsUTF8String()))) {
                auto category = std::make_unique<TCategory>(this);
                category->LoadFromSQL(*sql);
                FItems.push_back(std::move(category));
            }
            sql->Next();
        }
    } catch (...) {
        sql->Close();
        throw;
    }
    sql->Close();
    // Two categories saved with one position would swap places on every load; from the third on
    // each is kept after its predecessor.
    for (int i = 2; i < Count(); ++i)
        Get(i)->SetIndex(std::max(Get(i)->Index(), Get(i - 1)->Index() + 1));
}

void TCategoryList::Store(bool InTransaction)
{
    if (FItems.empty())
        return;
    TWriteTransaction transaction(*FDB, 1, InTransaction);
    for (const auto &category : FItems)
        category->Store(true);
    transaction.Commit();
}

// --- counts ---

int CountItemsOfCategory(TDB &DB, qint32 idCategory)
{
    return countOf(DB, QStringLiteral("select ItemCount from CategoryItemCount(:P0)"), idCategory);
}

int CountTasksOfCategory(TDB &DB, qint32 idCategory)
{
    return countOf(DB,
                   QStringLiteral("select count(idTask) from TaskEditView where Status=0 and Category=:P0"),
                   idCategory);
}

int CountToDosOfList(TDB &DB, qint32 idList)
{
    return countOf(DB, QStringLiteral("select count(idToDo) from ToDoEditView where Status=0 and idList=:P0"),
                   idList);
}

int CountToDosOfAccount(TDB &DB, qint32 idAccount)
{
    return countOf(
        DB,
        QStringLiteral("select count(idToDo) from ToDoEditView where Status=0 and idList=any(select "
                       "idToDoList from ToDoListEditView where idAccount=:P0)"),
        idAccount);
}

int CountNotesOfTree(TDB &DB, qint32 idTree)
{
    return countOf(DB,
                   QStringLiteral("select count(idNote) from NoteEditView where Status=0 and idNoteTree=:P0"),
                   idTree);
}

int CountNotesOfAccount(TDB &DB, qint32 idAccount)
{
    return countOf(DB,
                   QStringLiteral("select count(idNote) from NoteEditView where Status=0 and idNoteTree=any("
                                  "select idNoteTree from NoteTreeEditView where idAccount=:P0)"),
                   idAccount);
}

int CountContactsOfGroup(TDB &DB, qint64 idGroup)
{
    return countOf(
        DB,
        QStringLiteral("select count(idContact) from Assignees where idContact=any(select idContact "
                       "from ContactEditView where Status=0) and idTask=:P0"),
        idGroup);
}

int CountContactsOfAccount(TDB &DB, qint32 idAccount, bool Collected)
{
    if (Collected)
        return std::max(0, DB.ReadFieldAsInteger(QStringLiteral(
                               "select count(idContact) from ContactEditView where Status=0 and CollAdr=1")));
    return countOf(DB,
                   QStringLiteral("select count(idContact) from ContactEditView where Status=0 and "
                                  "idAccount=:P0 and CollAdr=0"),
                   idAccount);
}

int CountPassEntriesOfGroup(TDB &DB, qint64 idGroup)
{
    if (idGroup == 0)
        return std::max(0, DB.ReadFieldAsInteger(QStringLiteral(
                               "select count(idPassEntry) from PassEntryEditView where Status=0")));
    return countOf(DB,
                   QStringLiteral("select count(idContact) from Assignees where idContact=any(select "
                                  "idPassEntry from PassEntryEditView where Status=0) and idTask=:P0"),
                   idGroup);
}
