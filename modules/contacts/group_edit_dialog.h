#pragma once

// The contact-group editor: a window of its own editing one group on a private copy (its own
// group list with the group field definitions). All fields live in one field grid above the
// notes; the other pages hold the members, the attachments and the items that refer to the group.
// Nothing reaches the database before OK, which stores the changed field definitions, the group
// (row, order, attachments, members) and its parents' expanded state in one write transaction.
// At most one window per group: opening an open one raises it. User-interface thread only. A
// non-modal window frees itself when it closes.

#include "modules/contacts/item_editor_window.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QSplitter;
class QStackedWidget;
class QToolButton;
class TAttachmFilesFrame;
class TAttachmFrame2;
class TContactField;
class TContactGroup;
class TContactList;
class TDB;
class TFieldGrid;
struct TFieldRowValue;
class TGroupMembFrame;
class TTabTextButton;
class TTagEditFrame;
class TTagToolBarFrame;
class TUndoStack;

class TContGroupEditDialog : public TItemEditorWindow
{
    Q_OBJECT
public:
    explicit TContGroupEditDialog(QWidget *Owner = nullptr);
    ~TContGroupEditDialog() override;

    // ---- inputs set by the entry functions before the first show (group_edit_dialog.cpp)
    TDB *FDB = nullptr;
    qint64 FidGroup = 0;   // 0: a new group (its id once made); a history record's id with FHistory
    qint64 FidParent = 0;  // the parent of a new group
    qint32 FidAccount = 0; // the account of a new group, when above 0
    bool FDeleted = false;
    bool FHistory = false;
    bool FNonModal = false;
    TUndoStack *FUndoStack = nullptr;

    // ---- the window (group_edit_dialog.cpp)
    TTabTextButton *PersonalTabBtn = nullptr;
    TTabTextButton *GroupMembTabBtn = nullptr;
    TTabTextButton *AttachmTabBtn = nullptr;
    TTabTextButton *ReferencesTabBtn = nullptr;
    QStackedWidget *ContactEditPC = nullptr;
    QWidget *PersonalTS = nullptr;
    QWidget *GroupMembTS = nullptr;
    QWidget *AttachmTS = nullptr;
    QWidget *ReferencesTS = nullptr;
    TTagToolBarFrame *TagToolBarFrame1 = nullptr;
    QAction *AddField = nullptr;
    QAction *EditField = nullptr;
    QComboBox *StatusCB = nullptr;
    QCheckBox *ReadOnlyCB = nullptr;
    QSplitter *Splitter1 = nullptr;
    TTagEditFrame *NotesMem = nullptr;
    TAttachmFrame2 *AttachmFilesFrame1 = nullptr;
    TGroupMembFrame *GroupMembFrame1 = nullptr;
    TAttachmFilesFrame *AttachmFilesFrame2 = nullptr;
    QWidget *LinksFrame1 = nullptr;

    TContactGroup *Group() const { return FGroup; }
    TContactList *Groups() const { return FGroups.get(); }
    bool Modified() const { return FModified; }
    bool FieldsChanged() const { return FFieldsChanged; }
    // The box ticked outside multi-user mode, or no right to write the group.
    bool EditorReadOnly() const;

    void LanguageChanged() override;
    void FormShow() override;
    void StatusCBChange(int Index);
    void ReadOnlyCBClick();
    // Stores as OK does; false when the user kept the window open (the notes too long).
    bool OKBtnClick() override;
    void SaveAndNewBtnClick() override;
    void DeleteBtnClick(bool Shift) override;
    void ContactChange();
    void LoadReferences();
    void UpdateButtons();
    void ShowPage(QWidget *Page);
    // Answers the field questions (texts 614, 615) when set (tests).
    std::function<bool(int Text)> AskFieldQuestion;

    // ---- the field rows (group_edit_rows.cpp)
    TFieldGrid *PersonalSG = nullptr;
    QWidget *FieldsBtnPan = nullptr;
    QToolButton *MoveUpBtn = nullptr;
    QToolButton *MoveDownBtn = nullptr;
    QToolButton *DelFieldBtn = nullptr;
    // OldIDs: the field ids in the order the definitions had before the field-list dialog; the
    // group's values are addressed by position, so after a reorder they are read at the old ones.
    void SetGridRow(TContactField *Field, int ARow, const QStringList *OldIDs);
    void StoreGridRow(int ARow);
    void FitGridColumns();
    void AddFieldBtnClick();
    void EditFieldsBtnClick();
    void DelFieldBtnClick();
    void MoveUpBtnClick(bool Up);
    void FieldsBtnUpdate();
    // The length of the group name as typed (the row of field 80).
    int NameFieldLength() const;

protected:
    bool ItemLoaded() const override { return FGroup != nullptr; }
    bool HasChanges() const override;
    QString SaveChangesQuestion() const override;
    TTagEditFrame *NotesEditor() const override { return NotesMem; }
    QRect &GeometrySetting() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void createControls();
    void createToolBar();
    void createGrid();
    void fillGrid();
    void storeInTransaction();
    void storeFieldDefinitions();
    void endGridEditing();
    bool askFieldQuestion(int Text);
    // Appends a row for Field (the one empty row of a grid without fields is reused).
    void appendFieldRow(TContactField *Field, const QStringList *OldIDs);
    QString rowValueOf(TContactField *Field, const QStringList *OldIDs) const;
    // Field's row with the value (and an address's lines) read as rowValueOf reads them.
    TFieldRowValue fieldRowOf(TContactField *Field, const QStringList *OldIDs) const;
    void gridCheckListClick(qint32 idField);
    void swapRows(int A, int B);

    std::unique_ptr<TContactList> FGroups;
    TContactGroup *FGroup = nullptr;
    bool FModified = false;
    bool FFieldsChanged = false;
    bool FSaveAndNew = false;
    bool FCreating = true;
};

// Opens the editor of a group (0: a new one under idParent in idAccount) without waiting; an open
// editor of the group comes to the front.
void ShowContactGroupEditor(qint64 idGroup, qint64 idParent, qint32 idAccount, TUndoStack *UndoStack,
                            bool Deleted);
// The modal editor on DB; History: idGroup is a history record's id. True when closed with OK.
bool ShowContactGroupEditorModal(TDB &DB, qint64 idGroup, bool Deleted, bool History);
