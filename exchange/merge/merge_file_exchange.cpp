/*
 * Moves items between the open database and another file of the same kind by running the general
 * merge on the two, inwards for an import and outwards for an export. An import refuses the open
 * database's own file, opens the other one, zeroes the counters and merges. An export is driven by
 * the caller in steps: open the target, prepare the renamed default container, run the merge, then
 * delete that container by the id kept from the preparation. Results stay in the global counters,
 * so a summary has to be built before the next import or export clears them.
 */
#include "exchange/merge/merge_file_exchange.h"

#include "exchange/merge/merge_driver.h"
#include "exchange/merge/merge_records.h"

#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"

#include "app/core/ansi.h"
#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "db/database.h"
#include "db/db_password_change.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

constexpr int txtCannotReplaceFile = 1610;
constexpr int txtImportFinished = 1704;
constexpr int txtExportFinished = 1705;
constexpr int txtExportedToFile = 1742;
constexpr int txtMergedCount = 3237;
constexpr int txtSkippedCount = 3238;

// The signed-in user's rights and login as they were before another file was opened; put back
// when the object goes.
class TSignedInUserKeeper
{
public:
    // The snapshot is taken on construction, so a keeper has to exist before the other file is
    // opened; made later, it would save and restore the rights read from that file.
    TSignedInUserKeeper()
        : m_userMask(CurrentUserMask), m_writeMask(CurrentWriteAccessMask), m_fullAccess(CurrentFullAccess),
          m_categories(CategoriesReadOnly), m_contactFields(ContactFieldsReadOnly),
          m_noteIcons(NoteIconsReadOnly), m_login(DBLoginUser), m_password(DBLoginPassword)
    {
    }
    ~TSignedInUserKeeper()
    {
        CurrentUserMask = m_userMask;
        CurrentWriteAccessMask = m_writeMask;
        CurrentFullAccess = m_fullAccess;
        CategoriesReadOnly = m_categories;
        ContactFieldsReadOnly = m_contactFields;
        NoteIconsReadOnly = m_noteIcons;
        DBLoginUser = m_login;
        DBLoginPassword = m_password;
    }
    TSignedInUserKeeper(const TSignedInUserKeeper &) = delete;
    TSignedInUserKeeper &operator=(const TSignedInUserKeeper &) = delete;

private:
    std::int64_t m_userMask, m_writeMask;
    bool m_fullAccess, m_categories, m_contactFields, m_noteIcons;
    QString m_login, m_password;
};

// Opens FileName as another database; null when the database layer refused (it has told the user).
std::unique_ptr<TDatabase> openOther(const QString &FileName)
{
    // Declared ahead of the database object, so on a failed open that object is destroyed first
    // and the login is put back afterwards. On success the rights are back before the caller gets
    // the database.
    TSignedInUserKeeper keeper;
    auto other = std::make_unique<TDatabase>();
    QString name = FileName;
    if (!other->Open(name, QString()))
        return nullptr;
    return other;
}

QString countLine(int Text, int Count, int Kind)
{
    return LangText(Text).replace(QStringLiteral("%s"), CountWithLabel(Count, Kind));
}

QString skippedPart(int Kind)
{
    // Kind is the index of an item type, not its bit. The text starts with ". " and has no full
    // stop of its own, because the summaries append one after it.
    const int skipped = SkippedItemCounts[size_t(Kind)];
    return skipped > 0 ? QStringLiteral(". ") + countLine(txtSkippedCount, skipped, Kind) : QString();
}

// The note tree or to-do list Id of Target, loaded.
std::unique_ptr<TTreeInfoList> containerList(TDB &Target, bool Notes, qint64 Id)
{
    std::unique_ptr<TTreeInfoList> list;
    if (Notes)
        list = std::make_unique<TNoteTreeInfoList>(&Target);
    else
        list = std::make_unique<TToDoListInfoList>(&Target);
    list->Load(QString::number(Id));
    return list;
}

// Whether FileName is the file of the open database (its name may carry a "host:" in front).
bool isOpenDatabaseFile(TDB &OpenDatabase, const QString &FileName)
{
    QString open = OpenDatabase.DatabaseName();
    // "host:/data/a.db" has its ":/" at index 4, so the text from index 5, "/data/a.db", is kept.
    // A plain "/data/a.db" gives -1 and stays whole.
    const qsizetype colon = open.indexOf(QStringLiteral(":/"));
    if (colon > 0)
        open = open.mid(colon + 1);
    // Canonical paths resolve symbolic links and "..", so two spellings of one file compare equal.
    // The path of a file that does not exist comes back empty; without the isEmpty test two
    // missing files would count as the same one.
    const QString openPath = QFileInfo(open).canonicalFilePath();
    return !openPath.isEmpty() && openPath == QFileInfo(FileName).canonicalFilePath();
}

} // namespace

bool ImportFromDatabaseFile(TDB &OpenDatabase, const QString &FileName, int ItemTypes)
{
    // Merging a file into itself brings nothing, and its device-id clash rule would drop the
    // database's own sync records.
    if (isOpenDatabaseFile(OpenDatabase, FileName))
        return false;
    std::unique_ptr<TDatabase> other = openOther(FileName);
    if (!other)
        return false;
    ClearMergeCounts();
    MergeDatabases(OpenDatabase, *other, MergeSecondToFirst, ItemTypes, false, QString(), QString(),
                   stQRVLSync);
    other.reset();
    return true;
}

std::unique_ptr<TDatabase> OpenExportTarget(TDB &OpenDatabase, const QString &FileName, bool NewFile,
                                            bool ForPasswords, QString *Error)
{
    // Replacing the open database's own file would delete the data being exported.
    if (isOpenDatabaseFile(OpenDatabase, FileName)) {
        if (Error)
            *Error = LangText(txtCannotReplaceFile);
        return nullptr;
    }
    // An existing file is opened as it is when NewFile is false. For a new one, a name not yet in
    // use is no error; just a failed removal is.
    if (NewFile) {
        if (QFile::exists(FileName) && !QFile::remove(FileName)) {
            if (Error)
                *Error = LangText(txtCannotReplaceFile);
            return nullptr;
        }
        TDatabase maker;
        maker.CreateDatabase(UNCToServerFileName(FileName));
    }
    // A null result from here leaves Error untouched, which tells the caller that the database
    // layer has already shown its message.
    std::unique_ptr<TDatabase> target = openOther(FileName);
    if (!target)
        return nullptr;
    // A new file would otherwise hold the exported passwords unenciphered.
    if (NewFile && ForPasswords && !OpenDatabase.Password().isEmpty())
        ChangePassword(*target, FromAnsi(OpenDatabase.Password()), OpenDatabase.CryptoAlg(), {});
    return target;
}

qint64 PrepareExportContainer(TDB &Target, bool Notes)
{
    const qint64 id =
        Notes ? EnsureDefaultNoteTree(&Target, 0, false) : EnsureDefaultToDoList(&Target, 0, false);
    std::unique_ptr<TTreeInfoList> list = containerList(Target, Notes, id);
    // The 0 returned here is the value DropExportContainer takes as nothing to delete, so the
    // caller can pass the id on unchecked.
    if (list->Count() == 0)
        return 0;
    // Containers pair by name, so the new name has to be stored before the export merge runs.
    list->Items(0)->SetName(QString::fromLatin1(UnmatchableContainerName));
    list->Store(false);
    return id;
}

void DropExportContainer(TDB &Target, bool Notes, qint64 Id)
{
    if (Id == 0)
        return;
    // The list is loaded afresh from the id, so nothing but the id has to be kept between
    // preparing and dropping.
    containerList(Target, Notes, Id)->DeleteItems(QString::number(Id), false, false);
}

void ExportToDatabaseFile(TDB &OpenDatabase, TDB &Target, int ItemTypes, const QString &Filter,
                          const QString &CategoryFilter)
{
    // Cleared even when nothing is merged, so a summary after an empty export does not repeat the
    // counts of an earlier run.
    ClearMergeCounts();
    // To the merge an empty filter means no restriction (LoadMergeFirstList then loads
    // everything), so an empty selection must not reach it.
    if (!Filter.isEmpty())
        MergeDatabases(OpenDatabase, Target, MergeFirstToSecond, ItemTypes, false, Filter, CategoryFilter,
                       stQRVLSync);
}

void AppendUniqueIds(QString &List, const QString &Add)
{
    // With List "112" and Add "12,,112" the empty part is dropped, "12" is appended and "112" is
    // found, giving "112,12". An id repeated inside Add is also added once, because the search
    // runs over the growing list.
    QStringList ids = List.split(u',', Qt::SkipEmptyParts);
    for (const QString &id : Add.split(u',', Qt::SkipEmptyParts))
        if (!ids.contains(id.trimmed()))
            ids.append(id.trimmed());
    List = ids.join(u',');
}

QString DatabaseImportSummary(int ItemTypes)
{
    QString text = LangText(txtImportFinished);
    for (int kind = 0; kind < MergeCountTypes; ++kind) {
        // Kind n belongs to bit n: ImportAllItemTypes, 0x41D, has bits 0, 2, 3, 4 and 10 set. A
        // chosen type gets its line even when its count is zero.
        if (!(ItemTypes & (1 << kind)))
            continue;
        text += QStringLiteral("\r\n") + countLine(txtMergedCount, MergedItemCounts[size_t(kind)], kind) +
                skippedPart(kind) + u'.';
    }
    return text;
}

QString DatabaseExportSummary(int Kind)
{
    // Kind is a single index here, unlike the bit mask the import summary takes.
    return LangText(txtExportFinished) + QStringLiteral("\r\n") + LangText(txtExportedToFile) + u' ' +
           CountWithLabel(MergedItemCounts[size_t(Kind)], Kind) + skippedPart(Kind) + u'.';
}
