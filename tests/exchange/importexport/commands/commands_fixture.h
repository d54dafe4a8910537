/*
 * SetUp keeps a copy of the settings and module flags it is about to change, puts fresh host and
 * dialog tables in place and fills them with lambdas bound to the fixture's own fields. A test
 * writes its answers into those fields, runs a command, and reads from the same object what the
 * command asked, reported and switched to. TearDown drops the lambdas and puts the saved settings
 * back before the base class closes down.
 */
#pragma once

// A real database behind the commands, a module window per mode that reports a chosen selection,
// and the file, folder and line questions answered by the test.

#include "tests/exchange/importexport/contacts/contacts_fixture.h"

#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/widgets/base_forms.h"
#include "exchange/importexport/commands/impexp_hooks.h"

#include <QFile>

#include <functional>
#include <map>

// A module window that only tells its selection and shown items.
class TTestModuleForm : public TSyncForm
{
public:
    TTestModuleForm() : TSyncForm(nullptr) {}
    QString GetSelection(bool) override { return Selection; }
    QString GetDisplayed() override { return Displayed; }
    void UpdateData() override { ++Updates; }
    void SaveData() override { ++Saves; }
    QString Selection;
    QString Displayed;
    int Updates = 0;
    int Saves = 0;
};

class CommandsTest : public ContactsTest
{
protected:
    void SetUp() override
    {
        ContactsTest::SetUp();
        // These are program-wide settings that the commands write as well, such as the last folder
        // used, so without the copies one test's choices would reach the next.
        m_lastExport = Settings::Files.LastExportDir;
        m_lastImport = Settings::Files.LastImportDir;
        m_exportPrivate = Settings::Options.ExportPrivate;
        m_fields = Settings::Contacts.ExportFields;
        m_modules = ModuleEnabled;
        m_localFiles = Settings::iCalLocalFiles;
        Settings::Options.ExportPrivate = true;
        Settings::Contacts.ExportFields.clear();
        ModuleEnabled.fill(true);
        TImpExpHost &host = ImpExpHost();
        // Replacing the whole table also drops hooks that a test set for itself, such as
        // FirstSelectedOfType or LoadMessagesFully.
        host = TImpExpHost();
        host.Database = [this]() -> TDB * { return fresh.get(); };
        host.ViewMode = [this] { return viewMode; };
        host.SetViewMode = [this](int Mode) { viewMode = Mode; };
        // The map creates a mode's window at its first use, and its elements never move, so a
        // pointer handed out stays valid while further modes are added.
        host.ActiveForm = [this]() -> TSyncForm * { return &forms[viewMode]; };
        host.ModuleForm = [this](int Mode) -> TSyncForm * { return &forms[Mode]; };
        // This copies the function as it is now, so ModuleForm has to be assigned first, and
        // replacing it later leaves GetViewForm unchanged.
        host.GetViewForm = host.ModuleForm;
        host.HasMailAccount = [this] { return hasMail; };
        ResetImpExpDialogs();
        TImpExpDialogs &d = ImpExpDialogs();
        // An empty openAnswer plays the cancelled file choice; the call is recorded either way.
        d.OpenFiles = [this](QWidget *, const QString &Folder, const QString &, const QString &Suffix,
                             bool Multi) {
            openCalls.push_back({Folder, Suffix, Multi});
            return openAnswer;
        };
        d.SaveFile = [this](QWidget *, const QString &, const QString &Name, const QString &,
                            const QString &) {
            proposedNames << Name;
            return saveAnswer;
        };
        d.SelectFolder = [this](QWidget *, const QString &, const QString &) { return folderAnswer; };
        d.ChooseLine = [this](QWidget *, const QString &, const QStringList &Lines, int &Index) {
            // Recorded before the answer overwrites Index, so the list holds the line that the
            // command preselected.
            shownLines << Index;
            offeredLines << Lines;
            if (lineAnswer >= 0)
                Index = lineAnswer;
            return lineAnswer >= 0;
        };
        d.SelectItems = [this](QWidget *, TDB *, const QString &Caption, const QStringList &Lines, int &Index,
                               bool KeepIndex, TFieldList *Fields, QStringList *Categories) {
            shownLines << Index;
            offeredLines << Lines;
            selectCalls.push_back({Caption, KeepIndex, Fields != nullptr, Categories != nullptr});
            // Runs before the answer is given, so it sees the lists even when lineAnswer then
            // cancels.
            if (onSelect)
                onSelect(Fields, Categories);
            if (lineAnswer >= 0)
                Index = lineAnswer;
            return lineAnswer >= 0;
        };
        d.Inform = [this](QWidget *, const QString &Text, const QString &) { messages << Text; };
    }
    void TearDown() override
    {
        // The lambdas point into this fixture, so they must go while it still exists.
        ImpExpHost() = TImpExpHost();
        ResetImpExpDialogs();
        ClearAllStatuses();
        Settings::Files.LastExportDir = m_lastExport;
        Settings::Files.LastImportDir = m_lastImport;
        Settings::Options.ExportPrivate = m_exportPrivate;
        Settings::Contacts.ExportFields = m_fields;
        ModuleEnabled = m_modules;
        Settings::iCalLocalFiles = m_localFiles;
        ContactsTest::TearDown();
    }
    QByteArray readFile(const QString &Path)
    {
        // A file that can't be opened fails the test but does not stop it; the caller then gets an
        // empty array.
        QFile file(Path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Path.toStdString();
        return file.readAll();
    }

    struct TOpenCall
    {
        QString Folder;
        QString Suffix;
        bool Multi;
    };
    // Also the key into forms. It starts at 0, so a test can tell that no module was shown.
    int viewMode = 0;
    std::map<int, TTestModuleForm> forms;
    bool hasMail = false;
    std::vector<TOpenCall> openCalls;
    QStringList openAnswer;
    QString saveAnswer;
    QStringList proposedNames;
    QString folderAnswer;
    // The line to pick, 0 being the first; a negative value cancels the question and leaves its
    // Index alone.
    int lineAnswer = 0;
    // The starting line of each line question (for the selection window: the line it keeps).
    QList<int> shownLines;
    struct TSelectCall
    {
        QString Caption;
        bool KeepIndex;
        bool WithFields;
        bool WithCategories;
    };
    // Each use of the shared selection window; onSelect may edit the lists it offers.
    std::vector<TSelectCall> selectCalls;
    // Either pointer may be null, when the command offers no such list.
    std::function<void(TFieldList *Fields, QStringList *Categories)> onSelect;
    // The lines of each line question, one list per question.
    QList<QStringList> offeredLines;
    QStringList messages;

private:
    QString m_lastExport;
    QString m_lastImport;
    bool m_exportPrivate = true;
    QString m_fields;
    TModuleFlags m_modules{};
    QStringList m_localFiles;
};
