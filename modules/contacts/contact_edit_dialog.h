#pragma once

// The contact editor: a window of its own editing one contact on a private copy (its own contact
// list with the field definitions, its own layout view). Two pages show the same values: the
// personal page's sections of rows and the all-fields grid; a value changed in one is copied into
// the other at once. Nothing reaches the database before OK, which stores the changed field
// definitions, the layout, the contact, its reminders, the membership of a new contact and the
// collected-address flag in one write transaction. At most one window per contact: opening an
// open one raises it. User-interface thread only. A non-modal window frees itself when it closes.
//
// The class is split by concern, one file each; every section below names its file.

#include "modules/contacts/item_editor_window.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTimer;
class QToolButton;
class TAttachmFilesFrame;
class TAttachmFrame2;
class TContact;
class TContactField;
class TContactList;
class TContactView;
class TDB;
class TFFField;
class TFieldFrame;
class TFieldGrid;
struct TFieldRowValue;
class TTabTextButton;
class TTagEditFrame;
class TTagToolBarFrame;
class TUndoStack;

class TContEditDialog : public TItemEditorWindow
{
    Q_OBJECT
public:
    explicit TContEditDialog(QWidget *Owner = nullptr);
    ~TContEditDialog() override;

    // ---- inputs set by the entry functions before the first show (contact_edit_dialog.cpp)
    TDB *FDB = nullptr;
    qint64 FidContact = 0; // 0: a new contact (its id once made)
    qint64 FidGroup = 0;   // the group a new contact is made in
    qint32 FidAccount = 0; // the account of a new contact, when above 0
    bool FCollectedAdr = false;
    bool FDeleted = false;
    bool FHistory = false;
    TUndoStack *FUndoStack = nullptr;

    // ---- the window (contact_edit_dialog.cpp)
    QWidget *ContTabBtnsPnl = nullptr;
    TTabTextButton *PersonalTabBtn = nullptr;
    TTabTextButton *AllFieldsTabBtn = nullptr;
    TTabTextButton *AttachmTabBtn = nullptr;
    TTabTextButton *ReferencesTabBtn = nullptr;
    QStackedWidget *ContactEditPC = nullptr;
    QWidget *PersonalTS = nullptr;
    QWidget *AllFieldsTS = nullptr;
    QWidget *AttachmTS = nullptr;
    QWidget *ReferencesTS = nullptr;
    // The tag tool bar shared by the personal and the all-fields page, with the field commands,
    // the status list and the read-only box.
    TTagToolBarFrame *TagToolBarFrame1 = nullptr;
    QAction *SelectTagsAC = nullptr;
    QAction *AddField = nullptr;
    QAction *EditFields = nullptr;
    QComboBox *StatusCB = nullptr;
    QCheckBox *ReadOnlyCB = nullptr;
    QWidget *ForTagsPan = nullptr;
    QWidget *TagsPnl = nullptr;
    TAttachmFrame2 *AttachmFilesFrame1 = nullptr;
    TAttachmFilesFrame *AttachmFilesFrame2 = nullptr;
    QWidget *LinksFrame1 = nullptr;
    QTimer *ResizeTimer = nullptr;

    TContact *Contact() const { return FContact; }
    TContactList *Contacts() const { return FContacts.get(); }
    bool Modified() const { return FModified; }
    bool FieldsChanged() const { return FFieldsChanged; }
    // The editor's read-only state: the box ticked outside multi-user mode, or no right to write.
    bool EditorReadOnly() const;

    void AddTag(const QString &TagName) override;
    void LanguageChanged() override;

    void FormCreate();
    void FormShow() override;
    void StatusCBChange(int Index);
    void ReadOnlyCBClick();
    // Stores as OK does; false when the user kept the window open (the notes too long) or the
    // store failed.
    bool OKBtnClick() override;
    void SaveAndNewBtnClick() override;
    void DeleteBtnClick(bool Shift) override;
    void MembershBtnClick(bool FromGrid);
    void ContactChange();
    void LoadReferences();
    // The page buttons and the shared controls that move with the page.
    void ShowPage(QWidget *Page);
    void PersonalTSShow();
    void AllFieldsTSShow();
    // Stands in for the membership dialog when set (tests): the groups' ids and names, in and
    // out, and the collected-address flag; true on OK.
    std::function<bool(bool &CollectedAdr, QStringList &Groups, QString &Names)> MembershipChooser;

    // ---- tags and photo (contact_edit_tags.cpp)
    void BuildTagButtons();
    void TagDeleteBtnClick(const QString &Tag);
    void SelectTagsACExecute();
    void ContactTagsChange();
    void TagTyped(const QString &TagName);
    QWidget *ContAvaPB = nullptr;
    QMenu *PhotoPM = nullptr;
    QAction *PhotoLoadMI = nullptr;
    QAction *PhotoSaveMI = nullptr;
    QAction *PhotoClearMI = nullptr;
    void PhotoPMPopup();
    void PhotoLoadMIClick();
    void PhotoSaveMIClick();
    void PhotoClearMIClick();
    void ContAvaPBMouseUp(Qt::MouseButton Button, QPoint Global);
    void ContAvaPBPaint(QPainter &Painter, bool Hovered);
    std::function<void(QMenu *Menu, QPoint Global)> PopupMenuHook;

    // ---- the personal page (contact_edit_personal.cpp)
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *LeftPan = nullptr;
    QWidget *RightPan = nullptr;
    QWidget *PhotoPan = nullptr;
    QWidget *MembershPan = nullptr;
    QLabel *MembershLab = nullptr;
    QToolButton *MembershBtn = nullptr;
    QWidget *NotesPan = nullptr;
    TTagEditFrame *NotesMem = nullptr;
    // The seven sections: names, phones, internet, addresses, other fields, groups, notes.
    std::vector<TFieldFrame *> FSections;
    // Makes the page's controls on PersonalTS (called once from the constructor); the sections are
    // built at the first show, once the contact is loaded.
    void CreatePersonalPage();
    void BuildPersonalPage();
    TFFField *AddFieldRow(TContactField *Field, bool Shown);
    void SetPersonalFieldValue(TContactField *Field, const QString &Value);
    void SetGridFieldValue(qint32 idField, const QString &Value);
    void CopyRowsToContact();
    TFFField *FindFieldRow(qint32 idField) const;
    QString FieldNameOf(qint32 idField) const;

    // ---- the all-fields grid (contact_edit_grid.cpp)
    TFieldGrid *PersonalSG = nullptr;
    QWidget *FieldsBtnPan = nullptr;
    QToolButton *MoveUpBtn = nullptr;
    QToolButton *MoveDownBtn = nullptr;
    QToolButton *DelFieldBtn = nullptr;
    QToolButton *MembershAllBtn = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *NotesAllPan = nullptr;
    // Makes the grid and its controls on AllFieldsTS (called once from the constructor).
    void CreateGrid();
    void FillFieldGrid();
    void SetGridRow(TContactField *Field, int ARow, const QStringList *OldIDs);
    void AddGridRow(TContactField *Field);
    void UpdateFieldButtons();
    // A value the grid wrote into the contact: the personal page shows it too.
    void GridValueChanged(int Row);

    // ---- the field list (contact_edit_fields.cpp)
    void SectionAddField(TFieldFrame *Section, TFFField *&Row);
    void AddFieldBtnClick();
    void EditFieldsBtnClick();
    void DelFieldBtnClick();
    void MoveUpBtnClick(bool Up);
    void UpdateFieldActions();
    // Writes the changed field definitions inside the store's transaction (transaction 1).
    void StoreFieldDefinitions();
    // Answers the field questions (texts 614, 615) when set (tests).
    std::function<bool(int Text)> AskFieldQuestion;

protected:
    bool ItemLoaded() const override { return FContact != nullptr; }
    bool HasChanges() const override;
    QString SaveChangesQuestion() const override;
    TTagEditFrame *NotesEditor() const override { return NotesMem; }
    QRect &GeometrySetting() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void createControls();
    // The avatar box and its photo menu (contact_edit_tags.cpp).
    QWidget *createAvatar(QWidget *Parent);
    void createPages();
    void createToolBar();
    void applyReadOnly();
    void updateMembershipText();
    void storeInTransaction();
    QString membershipText();

    std::unique_ptr<TContactList> FContacts;
    TContact *FContact = nullptr;
    std::unique_ptr<TContactView> FLayout;
    bool FModified = false;
    bool FFieldsChanged = false;
    bool FPhotoChanged = false;
    bool FSaveAndNew = false;
    bool FUpdating = false;
    bool FMovingShared = false;
    bool FCreating = true;
    // The membership dialog's ticks, kept until OK writes them; empty while it was never
    // confirmed.
    std::optional<QStringList> FChosenGroups;
    std::optional<QString> FChosenGroupNames;
    // The name of the group a new contact is made in.
    QString FStartGroupName;

    // personal page state (contact_edit_personal.cpp adds its private members here)
    // The grid's text of a field (an address part's line); empty without a row.
    QString gridTextOf(qint32 idField) const;
    // Set false when the window's members go, before its child widgets: the focus leaving a row
    // editor while the window is taken down must not reach the gone contact or grid.
    struct TPageAlive
    {
        std::shared_ptr<bool> Flag = std::make_shared<bool>(true);
        ~TPageAlive() { *Flag = false; }
    };
    TPageAlive FPageAlive;
    // Watches the page's row editors (leaving, wheel), yes/no labels and button edits.
    QObject *FPageFilter = nullptr;
    bool PersonalPageEvent(QObject *Watched, QEvent *Event);
    TFFField *RowOfControl(QWidget *Control) const;
    QString RowValue(const TFFField *Row) const;
    QString AddressGroupText(qint32 idHead) const;
    QToolButton *RowButton(QWidget *Edit, bool Map, qint32 Tag);
    bool GridHasFieldRows() const;
    void RememberSectionStates();
    void RowValueToGrid(QWidget *Control);
    void TextRowExit(TTagEditFrame *Frame);
    void PhoneEditChange(QWidget *Edit);
    void DialBtnClick(QToolButton *Button);
    void AddressEditChange(QWidget *Edit);
    void MapBtnClick(QToolButton *Button);
    void DateEditChange(QWidget *Edit);
    void DateFieldDateChanged(QWidget *Frame);
    void DateFieldReminderChanged(QWidget *Frame);
    void ChoiceChange(QWidget *Control);
    void YesNoLabelClick(QLabel *Label);
    void CheckListBtnClick(QToolButton *Button);
    void NameSectionResize();
    // The grid's mirrors: a reminder or a choice changed in a grid row's control.
    void GridReminderChanged(QWidget *Frame);
    void GridChoiceChange(QWidget *Control);

    // grid and field list state (contact_edit_grid.cpp, contact_edit_fields.cpp add theirs here)
    // The field rows as they stand: rebuilding the grid from these keeps what was typed (the grid
    // has no row moves of its own).
    std::vector<TFieldRowValue> captureGridRows();
    void rebuildGrid(const std::vector<TFieldRowValue> &Rows, const QString &Membership, int CurrentRow);
    // The value a row shows for Field: by its position in OldIDs (the order before a field list
    // edit), else by its id.
    QString gridValueOf(TContactField *Field, const QStringList *OldIDs);
    void endGridEditing();
    bool gridPageActive() const;
    void gridCheckListClick(qint32 idField);
    bool askFieldQuestion(int Text);
    // Sections drop the rows of fields the list no longer holds switched on; KeepFrom..KeepTo stay.
    void dropSwitchedOffRows(qint32 KeepFrom, qint32 KeepTo);
};

// Opens the editor of a contact (0: a new one in Group and Account) without waiting; a group's id
// opens the group editor; an open editor of the contact comes to the front.
void ShowContactEditor(qint64 idContact, qint64 idGroup, qint32 idAccount, TUndoStack *UndoStack,
                       bool CollectedAdr, bool Deleted);
// The modal editor on DB; true when closed with OK.
bool ShowContactEditorModal(TDB &DB, qint64 idContact, bool CollectedAdr, bool Deleted, bool History);
