// The item-file commands on real database files: chosen items exported to a new file and into an
// existing one, the file imported back, and the summaries the user sees.

#include "tests/exchange/importexport/commands/item_file_fixture.h"
#include "tests/common/screenshot.h"

#include "app/core/program_folders.h"
#include "app/utils/date_texts.h"
#include "db/database.h"
#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/merge/merge_file_exchange.h"
#include "exchange/merge/merge_records.h"
#include "items/core/database_params.h"
#include "items/modules/contacts.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMessageBox>

namespace {

class ItemFiles : public ItemFileTest
{
protected:
    void addEntries(TDB &DB, const QStringList &Titles)
    {
        TPassEntryList entries(&DB, false);
        for (const QString &title : Titles)
            entries.AddNew()->SetFieldByID(PassTitleFieldID, title);
        entries.Store(false);
    }
    static QStringList entryTitles(TDB &DB)
    {
        TPassEntryList entries(&DB, false);
        entries.LoadAll();
        QStringList titles;
        for (int i = 0; i < entries.Count(); ++i)
            titles << entries.Get(i)->GetFieldByID(PassTitleFieldID);
        titles.sort();
        return titles;
    }
    // The titles stored in another file, read through the same opening the commands use.
    QStringList fileEntryTitles(const QString &Path)
    {
        std::unique_ptr<TDatabase> other = OpenExportTarget(*fresh, Path, false, false);
        EXPECT_TRUE(other) << Path.toStdString();
        return other ? entryTitles(*other) : QStringList();
    }
    // Skipped: the entries the merge found unchanged (listed only when there are any).
    static QString passedOver(int Skipped)
    {
        return Skipped > 0
                   ? QStringLiteral(". ") +
                         LangText(3238).replace(QStringLiteral("%s"), CountWithLabel(Skipped, itPassEntry))
                   : QString();
    }
    QString exportSummary(int Count, int Skipped = 0)
    {
        return LangText(1705) + QStringLiteral("\r\n") + LangText(1742) + u' ' +
               CountWithLabel(Count, itPassEntry) + passedOver(Skipped) + u'.';
    }
};

// Export to a new file over an old file of that name, again into that existing file (no doubles),
// then an entry added to the file comes back with an import.
TEST_F(ItemFiles, PasswordEntriesTravelToAFileAndBack)
{
    addEntries(*fresh, {QStringLiteral("Bank"), QStringLiteral("Shop")});
    const QString path = tmp.filePath(QStringLiteral("entries.qrvl"));
    writeFile(QStringLiteral("entries.qrvl"), "an older file of that name");
    saveAnswer = path;
    lineAnswer = 0; // all entries
    FileExpPassQRVLMIClick(nullptr, true);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], exportSummary(2));
    EXPECT_EQ(fileEntryTitles(path), QStringList({QStringLiteral("Bank"), QStringLiteral("Shop")}));

    // Into the existing file: the open dialog, in the export folder, for ".qrvl" files.
    Settings::Files.LastExportDir = QStringLiteral("/elsewhere/");
    openAnswer = {path};
    FileExpPassQRVLMIClick(nullptr, false);
    ASSERT_EQ(openCalls.size(), 1u);
    EXPECT_EQ(openCalls[0].Folder, QStringLiteral("/elsewhere/"));
    EXPECT_EQ(openCalls[0].Suffix, QStringLiteral(".qrvl"));
    EXPECT_FALSE(openCalls[0].Multi);
    EXPECT_EQ(Settings::Files.LastExportDir, tmp.path() + u'/');
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], exportSummary(0, 2))
        << "nothing changed since the first export: " << messages[1].toStdString();
    EXPECT_EQ(fileEntryTitles(path), QStringList({QStringLiteral("Bank"), QStringLiteral("Shop")}));

    {
        std::unique_ptr<TDatabase> other = OpenExportTarget(*fresh, path, false, false);
        ASSERT_TRUE(other);
        addEntries(*other, {QStringLiteral("Club")});
    }
    forms[viewMode].Updates = 0;
    FileImpPassQRVLMIClick(nullptr);
    EXPECT_EQ(entryTitles(*fresh),
              QStringList({QStringLiteral("Bank"), QStringLiteral("Club"), QStringLiteral("Shop")}));
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[2], LangText(1704) + QStringLiteral("\r\n") +
                               LangText(3237).replace(QStringLiteral("%s"), CountWithLabel(1, itPassEntry)) +
                               passedOver(2) + u'.')
        << messages[2].toStdString();
    EXPECT_EQ(forms[viewMode].Updates, 1) << "the module window shows the imported items";
}

// Only the selected entry is exported when the selection line is chosen; nothing chosen still
// creates the file and reports 0.
TEST_F(ItemFiles, ExportTakesOnlyTheChosenEntries)
{
    addEntries(*fresh, {QStringLiteral("Bank"), QStringLiteral("Shop")});
    TPassEntryList all(fresh.get(), false);
    all.LoadAll();
    ASSERT_EQ(all.Count(), 2);
    struct TCase
    {
        QString Selection;
        QStringList Expected;
    };
    const QString bank = all.Get(0)->GetFieldByID(PassTitleFieldID);
    const TCase cases[] = {{QString::number(all.Get(0)->idItem()), {bank}}, {QString(), {}}};
    int run = 0;
    for (const TCase &c : cases) {
        forms[6].Selection = c.Selection;
        lineAnswer = 1;
        saveAnswer = tmp.filePath(QStringLiteral("chosen%1").arg(run++));
        messages.clear();
        FileExpPassQRVLMIClick(nullptr, true);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], exportSummary(int(c.Expected.size())));
        EXPECT_EQ(fileEntryTitles(saveAnswer + QStringLiteral(".qrvl")), c.Expected);
    }
}

// Password groups go along with the entries: all of them with all entries, only the groups
// holding a chosen entry with the selection.
TEST_F(ItemFiles, PasswordGroupsGoAlongWithTheirEntries)
{
    addEntries(*fresh, {QStringLiteral("Bank"), QStringLiteral("Shop")});
    TPassEntryList all(fresh.get(), false);
    all.LoadAll();
    ASSERT_EQ(all.Count(), 2);
    const QString first = QString::number(all.Get(0)->idItem());
    const QString second = QString::number(all.Get(1)->idItem());
    {
        TPassGroupList groups(fresh.get(), false);
        TPassGroup *money = groups.AddNew();
        money->SetTitle(QStringLiteral("Money"));
        TPassGroup *shopping = groups.AddNew();
        shopping->SetTitle(QStringLiteral("Shopping"));
        groups.Store(false);
        money->SetPassEntries({first});
        shopping->SetPassEntries({second});
    }
    const auto fileGroupTitles = [this](const QString &Path) {
        std::unique_ptr<TDatabase> other = OpenExportTarget(*fresh, Path, false, false);
        EXPECT_TRUE(other) << Path.toStdString();
        QStringList titles;
        if (!other)
            return titles;
        TPassGroupList groups(other.get(), false);
        groups.LoadAll();
        for (int i = 0; i < groups.Count(); ++i)
            titles << groups.Get(i)->Subject();
        titles.sort();
        return titles;
    };
    const struct
    {
        int Line;
        QString Selection;
        QStringList Groups;
    } cases[] = {{0, QString(), {QStringLiteral("Money"), QStringLiteral("Shopping")}},
                 {1, first, {QStringLiteral("Money")}}};
    int run = 0;
    for (const auto &c : cases) {
        forms[6].Selection = c.Selection;
        lineAnswer = c.Line;
        saveAnswer = tmp.filePath(QStringLiteral("groups%1").arg(run++));
        FileExpPassQRVLMIClick(nullptr, true);
        EXPECT_EQ(fileGroupTitles(saveAnswer + QStringLiteral(".qrvl")), c.Groups) << "line " << c.Line;
    }
}

// The import of all modules leaves out switched-off modules and lists the others in kind order.
TEST_F(ItemFiles, ImportAllListsTheEnabledKindsInOrder)
{
    const QString path = tmp.filePath(QStringLiteral("all.qrvl"));
    {
        std::unique_ptr<TDatabase> other = OpenExportTarget(*fresh, path, true, false);
        ASSERT_TRUE(other);
        addEntries(*other, {QStringLiteral("Mail"), QStringLiteral("Phone")});
    }
    ModuleEnabled[1] = false;
    ModuleEnabled[2] = false;
    openAnswer = {path};
    FileImpQRVLMIClick(nullptr);
    ASSERT_EQ(messages.size(), 1);
    const QStringList lines = messages[0].split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4) << messages[0].toStdString();
    EXPECT_EQ(lines[0], LangText(1704));
    EXPECT_EQ(lines[1], LangText(3237).replace(QStringLiteral("%s"), CountWithLabel(0, itContact)) + u'.');
    EXPECT_EQ(lines[2], LangText(3237).replace(QStringLiteral("%s"), CountWithLabel(0, itNote)) + u'.');
    EXPECT_EQ(lines[3], LangText(3237).replace(QStringLiteral("%s"), CountWithLabel(2, itPassEntry)) + u'.');
    EXPECT_EQ(entryTitles(*fresh), QStringList({QStringLiteral("Mail"), QStringLiteral("Phone")}));

    // With every module of the set off there is nothing to ask for.
    for (int module : {1, 2, 3, 4, 6})
        ModuleEnabled[module] = false;
    openCalls.clear();
    FileImpQRVLMIClick(nullptr);
    EXPECT_TRUE(openCalls.empty());
    EXPECT_EQ(messages.size(), 1);
}

// Cancelled dialogs end silently; an old file that cannot be removed is reported with text 1610.
TEST_F(ItemFiles, CancelEndsSilentlyAndAnUndeletableFileIsReported)
{
    addEntries(*fresh, {QStringLiteral("Bank")});
    saveAnswer.clear();
    FileExpPassQRVLMIClick(nullptr, true);
    openAnswer.clear();
    FileImpPassQRVLMIClick(nullptr);
    FileExpPassQRVLMIClick(nullptr, false);
    EXPECT_TRUE(messages.isEmpty());

    // A folder of that name: it exists and cannot be removed as a file.
    const QString blocked = tmp.filePath(QStringLiteral("blocked.qrvl"));
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    saveAnswer = blocked;
    QString caption;
    ImpExpDialogs().Inform = [&](QWidget *, const QString &Text, const QString &Caption) {
        messages << Text;
        caption = Caption;
    };
    FileExpPassQRVLMIClick(nullptr, true);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], LangText(1610));
    EXPECT_EQ(caption, LangText(80));
    EXPECT_TRUE(QFileInfo(blocked + QStringLiteral("/inside")).isDir());
}

// A new file over an old one: the to-do lands in a copy of its own list, the file keeps no default
// list of its own, and the assigned contact travels with it.
TEST_F(ItemFiles, NewFileToDoExportCarriesItsListAndAssignee)
{
    TContactList contacts(fresh.get(), false, false, false);
    TContact *ann = contacts.AddNew();
    ann->SetFieldByID(ContactField::FirstName, QStringLiteral("Ann"));
    contacts.Store(false);
    TToDoListInfoList lists(fresh.get());
    TTreeInfo *work = lists.AddNew();
    work->SetName(QStringLiteral("Work"));
    lists.Store(false);
    {
        TToDoList todos(fresh.get(), false);
        TToDo *todo = todos.AddNew();
        todo->SetTitle(QStringLiteral("Report"));
        todo->SetidList(qint32(work->idTree()));
        todo->SetAssignees({QString::number(ann->idItem())});
        todos.Store(false);
    }
    writeFile(QStringLiteral("todos.qrvl"), "an older file of that name");
    saveAnswer = tmp.filePath(QStringLiteral("todos.qrvl"));
    lineAnswer = 0;
    FileExpToDosQRVLMIClick(nullptr, true);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(CountWithLabel(1, itToDo))) << messages[0].toStdString();

    std::unique_ptr<TDatabase> other = OpenExportTarget(*fresh, saveAnswer, false, false);
    ASSERT_TRUE(other);
    TToDoListInfoList fileLists(other.get());
    fileLists.Load();
    QStringList names;
    for (int i = 0; i < fileLists.Count(); ++i)
        names << fileLists.Items(i)->Name();
    EXPECT_EQ(names, QStringList{QStringLiteral("Work")});
    TToDoList fileToDos(other.get(), false);
    fileToDos.LoadAll();
    ASSERT_EQ(fileToDos.Count(), 1);
    EXPECT_EQ(fileToDos.Get(0)->Title(), QStringLiteral("Report"));
    TContactList fileContacts(other.get(), false, false, false);
    fileContacts.LoadAll();
    ASSERT_EQ(fileContacts.Count(), 1) << "the assignee travels with the to-do";
    EXPECT_EQ(fileContacts.Get(0)->GetFieldByID(ContactField::FirstName), QStringLiteral("Ann"));
}

// The summary box as the user sees it.
TEST_F(ItemFiles, ImportSummaryScreenshot)
{
    const QString path = tmp.filePath(QStringLiteral("shot.qrvl"));
    {
        std::unique_ptr<TDatabase> other = OpenExportTarget(*fresh, path, true, false);
        ASSERT_TRUE(other);
        addEntries(*other, {QStringLiteral("Mail"), QStringLiteral("Phone"), QStringLiteral("Bank")});
    }
    openAnswer = {path};
    QString text;
    QString shot;
    ImpExpDialogs().Inform = [&](QWidget *, const QString &Text, const QString &Caption) {
        QMessageBox box(QMessageBox::Information, Caption, Text, QMessageBox::Ok);
        box.show();
        text = box.text();
        shot = qrvltest::saveScreenshot(&box, QStringLiteral("item_file_import_summary"));
    };
    FileImpQRVLMIClick(nullptr);
    EXPECT_FALSE(shot.isEmpty());
    EXPECT_TRUE(text.startsWith(LangText(1704))) << text.toStdString();
    EXPECT_TRUE(text.contains(CountWithLabel(3, itPassEntry))) << text.toStdString();
}

} // namespace
