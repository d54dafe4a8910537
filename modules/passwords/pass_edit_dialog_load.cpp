// The password entry editor's first show, which loads the entry and builds the rows, and its OK,
// which writes the changed field definitions in one transaction and then the entry.

#include "modules/passwords/pass_edit_dialog.h"

#include "modules/passwords/core/password_generator.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "db/database.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/core/undo_database.h"
#include "items/modules/note_icons.h"
#include "items/modules/pass_entries.h"
#include "ui/common/main_window_services.h"
#include "ui/common/note_icon_images.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QTableWidget>
#include <QTimer>

// Everything that fills the window runs while FLoading is still set, and the modified flags are
// cleared only near the end, so what the setup itself marks does not count as the user's change.
void TPassEditDialog::FormShow()
{
    if (!Settings::MainForm.PassEdit.isEmpty())
        setGeometry(FitRectToDesktop(Settings::MainForm.PassEdit));
    // A definition list apart from FEntries->Fields(): storeFieldDefinitions compares the two on
    // OK to plan what to add, delete or move.
    FFieldDefs = std::make_unique<TPassEntryFieldList>(FDB);
    FEntries = std::make_unique<TPassEntryList>(FDB, DeletedView);
    // An EntryID of 0 means a new entry. Nothing is loaded then, the list stays empty and the
    // branch below makes the entry.
    if (EntryID != 0)
        FEntries->Load(QString::number(EntryID));
    FEntries->OnTagsChange = [this](TQRVLItem *) { EntryTagsChanged(); };
    // A new entry, or one whose id is gone: it keeps that id.
    if (FEntries->Count() == 0) {
        // The new entry's id is taken over before anything is stored, because the window
        // registration below and the group membership written on OK both use EntryID.
        TPassEntry *entry = FEntries->AddNew();
        if (EntryID != 0)
            entry->SetidItem(EntryID);
        else
            EntryID = entry->idItem();
        if (Settings::Passwords.AutoGenerate)
            entry->SetFieldByID(Passwords::passEditPasswordID, MakeDefaultPassword());
    }
    // FEntry only points into FEntries, which owns the entry. After another Load it has to be
    // taken again, as storeFieldDefinitions does.
    FEntry = FEntries->Get(0);
    if (UndoStack)
        static_cast<TItemUndoStack *>(UndoStack)->RegisterList(*FEntries);
    // IconList is borrowed when the caller gave one. Otherwise FOwnIcons owns the list and
    // IconList points into it, so the two must live equally long.
    if (!IconList) {
        FOwnIcons = std::make_unique<TNoteIconList>(FDB);
        FOwnIcons->LoadAll();
        TNoteIconImages::Shared().Refresh(*FOwnIcons);
        IconList = FOwnIcons.get();
    }
    ReadOnlyCB->setChecked(FEntry->StatusReadOnly());
    fillGrid();

    // A new entry made in a group shows it and takes the group's visibility.
    QString groupNames = FEntry->GroupNames();
    // A stored entry keeps its own groups and access even when NewEntryGroupID is set. If the
    // query finds no such group, the entry's names and access stay as they were.
    if (!FEntry->IsStored() && NewEntryGroupID != 0) {
        TSQL *sql = FDB->PrepareReadSQL(
            QStringLiteral("select Subject,ReadAccess from PassGroupEditView where idPassGroup=:P0"));
        sql->Params()[0].SetAsInt64(NewEntryGroupID);
        sql->ExecQuery();
        if (!sql->Eof()) {
            groupNames = sql->Fields(0).AsString();
            FEntry->SetAccess(quint64(sql->Fields(1).AsInt64()));
            FEntry->SetStatusReadOnly(false);
            ReadOnlyCB->setChecked(false);
        }
        sql->Close();
    }
    updateGroupsRow(groupNames);
    setWindowTitle(FEntry->Subject().isEmpty() ? LangText(16830) : FEntry->Subject());
    // FetchIconDone puts this caption back when a fetch ends.
    FSavedCaption = windowTitle();
    NotesMem->LoadTagText(FEntry->NotesHTML());
    NotesMem->SetLiveSpelling((Settings::Options.SpellCheckModules & 0x400) != 0);
    FillStatusBox(StatusCB, *FEntry);
    ReadOnlyCB->setEnabled(!FEntry->NetworkReadOnly());

    EntryIcon = FEntry->IconIndex();
    // Built-in numbers are accepted without a lookup. A higher number that the list no longer
    // knows becomes -1, which IconPBPaint draws as nothing and which lets AutoFetchIcon fetch a
    // site icon.
    if (EntryIcon >= BuiltInNoteIconCount && !IconList->FindIcon(EntryIcon))
        EntryIcon = -1;
    if (MainWindowServices().AddItemWindow)
        MainWindowServices().AddItemWindow(EntryID, this);
    if (Settings::MainForm.PassEditMaximized)
        showMaximized();
    // BuildTagButtons returns at once while this flag is set, so it has to fall before the call
    // further down.
    FLoading = false;
    ReadOnlyCBClick();
    UpdateColumnWidths();
    EntryModified = false;
    URLChanged = false;
    FieldsModified = false;
    loadReferences();
    ShowPage(PersonalTS);
    BuildTagButtons();
    FitGridHeight();
    PlaceRowControls();
    FEntry->SetLastUsed(NowDateTime());
    // The first row takes the keyboard.
    focusRow(0);
    emit shown();
}

// ---- OK

bool TPassEditDialog::OKBtnClick()
{
    if (!FEntry || !FDB)
        return false;
    // The notes are read and checked before anything is changed, so a refusal leaves the entry and
    // its definitions untouched.
    const QString notes = NotesMem->SaveTagText();
    if (!NotesMayBeStored(notes))
        return false;
    // The value still being typed goes to its row first, since the icon fetch and storeValues both
    // read the rows.
    handOverFocusedEditor();
    AutoFetchIcon();
    // The fetched icon is stored with the entry: the window waits for it, hidden, and stores when
    // the fetch is done (FetchIconDone).
    if (FetchRunning()) {
        // True is returned although nothing is stored yet. FetchIconDone calls this method again;
        // by then URLChanged has been cleared, so a fetch that found no icon is not started a
        // second time.
        FOKAfterFetch = true;
        hide();
        return true;
    }
    // Asked before the store, after which the entry would count as stored and the membership would
    // be skipped.
    const bool newInGroup = NewEntryGroupID != 0 && !FEntry->IsStored();
    // The definitions first: their store reads the entry again, so the entry handed on below is
    // the one read with the new definitions.
    if (FieldsModified || FieldOrderChanged) {
        try {
            storeFieldDefinitions();
        } catch (...) {
            FModalResult = mrNone;
            throw;
        }
    }
    return StoreAndClose(*FEntry, [this, notes, newInGroup] {
        // After changed definitions this is the second call: the first wrote into the entry as it
        // was before the reload, this one also fills fields that have only now been added.
        storeValues();
        FEntry->SetNotesHTML(notes);
        ApplyStatusChoice(*FEntry, StatusCB->currentIndex(), ReadOnlyCB->isChecked(),
                          ItemUserRights().NetworkMode);
        FEntry->SetIconIndex(EntryIcon);
        FEntry->Store(false);
        FStoredOnce = true;
        if (newInGroup) {
            WriteFirstMembership(*FDB, NewEntryGroupID, EntryID);
            TouchItem(*FDB, NewEntryGroupID, false);
        }
    });
}

// Works from three views of the fields: the definitions the entry was loaded with, those still
// enabled in FFieldDefs, and the rows as they stand in the grid. PassEditSavePlanOf turns them
// into a plan, and the transaction below only carries it out.
void TPassEditDialog::storeFieldDefinitions()
{
    TPassEntryFieldList &defs = FEntries->Fields();
    std::vector<Passwords::TPassEditStoredDef> stored;
    for (int i = 0; i < defs.Count(); ++i)
        stored.push_back({defs.Get(i)->idField(), defs.Get(i)->Enabled() == 1});
    std::set<qint32> working;
    for (int i = 0; i < FFieldDefs->Count(); ++i)
        if (FFieldDefs->Get(i)->Enabled() == 1)
            working.insert(FFieldDefs->Get(i)->idField());
    // Fields that hold a value, collected before storeValues changes the entry, so the plan judges
    // by the values from before this OK.
    std::set<qint32> held;
    for (const Passwords::TPassEditStoredDef &def : stored)
        if (!FEntry->GetFieldByID(def.idField).isEmpty())
            held.insert(def.idField);
    std::vector<Passwords::TPassEditRowDef> rows;
    for (int r = 0; r < FRows.GroupsRow; ++r) {
        // A row without a definition goes into the plan with id 0.
        TPassEntryField *def = RowDefinition(r);
        rows.push_back({def ? def->idField() : 0, PersonalSG->item(r, 0)->text(), def && def->Masked()});
    }
    const Passwords::TPassEditSavePlan plan =
        Passwords::PassEditSavePlanOf(stored, working, rows, held, FieldsModified, FieldOrderChanged);
    // The values typed so far belong to the old definitions: they are written before these change
    // and the entry is read again with the new ones.
    storeValues();
    WriteInOneTransaction(
        *FDB,
        [&] {
            if (FieldsModified)
                FEntries->Store(true);
            for (qint32 id : plan.Deleted)
                defs.DeleteField(id, true, true);
            for (int r = 0; r < int(plan.Rows.size()); ++r) {
                const Passwords::TPassEditRowDef &row = plan.Rows[size_t(r)];
                // plan.Added holds row numbers, not field ids. With four rows and Added = {3}, row
                // 3 goes through AddField while rows 0 to 2 are looked up by their id.
                const bool added = std::find(plan.Added.begin(), plan.Added.end(), r) != plan.Added.end();
                const int at =
                    added ? defs.AddField(row.Name, row.idField) : defs.IndexOfField(row.idField, true);
                if (at < 0)
                    continue;
                auto *def = defs.Get(at);
                // When only the order changed, names and masks stay untouched and just the index
                // is written.
                if (FieldsModified) {
                    def->SetName(row.Name);
                    def->SetMasked(row.Masked);
                }
                if (plan.Reorder)
                    def->SetIndex(r);
            }
            defs.Store(true);
        },
        [&] { defs.MarkUnstored(); });
    // The load replaces the entries, so FEntry is fetched anew; the pointer from before must not
    // be used past this point.
    if (FieldsModified) {
        FEntries->Load(QString::number(EntryID));
        FEntry = FEntries->Get(0);
        if (plan.ValueLost)
            FEntry->SetLastChanged(NowDateTime());
    }
}

// Skips rows whose definition the entry's own list does not hold yet. A field added in this
// session is therefore passed over in the call before the transaction and written in the one after
// the reload.
void TPassEditDialog::storeValues()
{
    for (int r = 0; r < FRows.GroupsRow; ++r) {
        TPassEntryField *def = RowDefinition(r);
        if (!def || FEntries->Fields().IndexOfField(def->idField(), true) < 0)
            continue;
        // The title may carry markup and goes through the HTML setter; the other values are stored
        // as plain text.
        if (def->idField() == Passwords::passEditTitleID)
            FEntry->SetFieldByIDHTML(def->idField(), RowValue(r));
        else
            FEntry->SetFieldByID(def->idField(), RowValue(r));
    }
}
