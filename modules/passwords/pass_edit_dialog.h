#pragma once

// The password entry editor: a window of its own in which one entry is created, viewed and
// changed, also from the trash. A grid shows one row per enabled field definition (name, value) and
// a last row with the entry's groups; below it the notes. The title and user-name rows edit in
// tag editors placed over their cells; masked values show as bullets until the mask button shows
// them. Field definitions are shared by all entries: the window changes a working copy and OK
// writes the changes (deletes, adds, renames, order) in one write transaction, then the entry.
// At most one window per entry: opening an open one raises it. User-interface thread only; a
// window frees itself when it closes.
//
// Split by concern: pass_edit_dialog.cpp (window, entry functions, status, closing, delete),
// pass_edit_dialog_load.cpp (loading and OK), pass_edit_dialog_grid.cpp (the grid, its row
// editors, drawing, keys and copying), pass_edit_dialog_fields.cpp (field definitions, generator,
// mask), pass_edit_dialog_tags.cpp (tags, icon and its fetch). What it decides without a display
// is in core/pass_edit_rules.h.

#include "modules/contacts/item_editor_window.h"
#include "modules/passwords/core/pass_edit_rules.h"

#include "app/utils/web_download.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QTableWidgetItem;
class QLabel;
class QSplitter;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QAction;
class TAttachmFilesFrame;
class TAttachmFrame2;
class TDB;
class TFetchIconThread;
class TNoteIconList;
class TPassEntry;
class TPassEntryField;
class TPassEntryFieldList;
class TPassEntryList;
class TTabTextButton;
class TTagEditFrame;
class TTagToolBarFrame;
class TUndoStack;

class TPassEditDialog : public TItemEditorWindow
{
    Q_OBJECT
public:
    explicit TPassEditDialog(QWidget *Owner = nullptr);
    ~TPassEditDialog() override;

    // ---- inputs set by the entry functions before the first show
    TDB *FDB = nullptr;
    qint64 EntryID = 0;         // 0: a new entry (its id once loaded)
    qint64 NewEntryGroupID = 0; // the group a new entry is made in
    bool DeletedView = false;
    TUndoStack *UndoStack = nullptr;
    TNoteIconList *IconList = nullptr; // not owned unless OwnsIconList

    // ---- the window (pass_edit_dialog.cpp)
    TTabTextButton *PersonalTabBtn = nullptr;
    TTabTextButton *AttachmTabBtn = nullptr;
    TTabTextButton *ReferencesTabBtn = nullptr;
    QStackedWidget *PassEntryEditPC = nullptr;
    QWidget *PersonalTS = nullptr;
    QWidget *AttachmTS = nullptr;
    QWidget *ReferencesTS = nullptr;
    TTagToolBarFrame *TagToolBarFrame1 = nullptr;
    QAction *SelectTagsAC = nullptr;
    QAction *AddFieldAC = nullptr;
    QAction *EditFieldAC = nullptr;
    QComboBox *StatusCB = nullptr;
    QCheckBox *ReadOnlyCB = nullptr;
    QWidget *ForTagsPan = nullptr;
    QWidget *TagsPnl = nullptr;
    QTableWidget *PersonalSG = nullptr;
    QWidget *FieldsBtnPan = nullptr;
    QToolButton *MoveUpBtn = nullptr;
    QToolButton *MoveDownBtn = nullptr;
    QToolButton *DelFieldBtn = nullptr;
    QWidget *IconPnl = nullptr;
    QWidget *IconPB = nullptr;
    QToolButton *PickIconBtn = nullptr;
    QToolButton *PassGenBtn = nullptr;
    QToolButton *MaskBtn = nullptr;
    QToolButton *MembershBtn = nullptr;
    TTagEditFrame *NotesMem = nullptr;
    TAttachmFrame2 *AttachmFilesFrame1 = nullptr;
    TAttachmFilesFrame *AttachmFilesFrame2 = nullptr;
    QWidget *LinksFrame1 = nullptr;
    QTimer *FetchIconTimer = nullptr;
    QSplitter *Splitter1 = nullptr;

    TPassEntry *Entry() const { return FEntry; }
    TPassEntryList *Entries() const { return FEntries.get(); }
    TPassEntryFieldList *FieldDefs() const { return FFieldDefs.get(); }
    const Passwords::TPassEditRows &Rows() const { return FRows; }
    bool EntryModified = false;
    bool FieldsModified = false;
    bool FieldOrderChanged = false;
    bool URLChanged = false;
    qint32 EntryIcon = -1;
    // The entry is read-only here: the box ticked outside multi-user mode, or no right to write.
    bool EditorReadOnly() const;

    void AddTag(const QString &TagName) override;
    void LanguageChanged() override;
    void StatusCBChange(int Index);
    void ReadOnlyCBClick();
    bool OKBtnClick() override;
    void SaveAndNewBtnClick() override;
    void DeleteBtnClick(bool Shift) override;
    void MembershBtnClick();
    void UpdateButtons();
    void ShowPage(QWidget *Page);

    // ---- the grid (pass_edit_dialog_grid.cpp)
    TPassEntryField *RowDefinition(int Row) const;
    QString RowValue(int Row) const;
    void SetRowValue(int Row, const QString &Value);
    // What the value cell shows: a masked value as ten bullets unless the mask button shows it.
    QString CellDisplayText(int Row) const;
    // A new value cell, which tells a screen reader what the grid draws: a masked value as bullets.
    QTableWidgetItem *NewValueItem(const QString &Value) const;
    // The link a value cell holds (a mail or web address that is not masked), empty for none.
    QString LinkAtCell(int Row, int Column) const;
    // The pointer moved over the grid's viewport: the hand over a link and the link's hint.
    void FieldsMouseMove(QPoint Pos, QPoint Global);
    // A click released over the grid: Ctrl+click opens the link under the pointer; true when taken.
    bool PersonalSGMouseUp(QPoint Pos, Qt::KeyboardModifiers Modifiers);
    // Where the grid's hints go (tests watch them); null shows them.
    std::function<void(QPoint Global, const QString &Text)> PopupHintHook;
    void FieldsSelectCell(int Row, int Column);
    void FieldsSetEditText(int Row, int Column);
    void FieldsDblClick(int Row, int Column);
    void ShowRowEditor(int Row);
    void HideRowEditors(int KeepRow);
    TTagEditFrame *RowEditor(int Row) const;
    void UpdateColumnWidths();
    void PlaceRowControls();
    // The grid as high as its rows (and the tags over it), no higher than the window allows.
    void FitGridHeight();
    // The height of all rows (and the tags over them): the most the splitter gives the grid.
    int GridRowsHeight() const;
    void LimitGridHeight();
    // Where Tab goes from the focused control; true when the walk took it.
    bool TabWalk(bool Back);
    // Enter, Up, Down and the page keys move between rows (from a row editor, the grid and the
    // notes' first line); true when the key was taken.
    bool RowKey(QObject *Watched, const QKeyEvent &Key);
    // The user-name suggestions for Typed (the cache is filled from all entries on first use).
    QStringList UserNameSuggestions(const QString &Typed);

    // ---- field definitions and password tools (pass_edit_dialog_fields.cpp)
    void AddFieldMIClick();
    void EditFieldBtnClick();
    void DelFieldBtnClick();
    void MoveBtnClick(int Direction);
    // The grid's own row move: a field row dragged by its name onto another field row takes that
    // place, the rows between move up or down by one.
    void MoveRow(int From, int To);
    // A row was moved by the grid: the new order is stored on OK.
    void FieldsRowMoved();
    void PassGenBtnClick();
    void MaskBtnClick();
    // Stands in for the generator's dialog when set (tests): the password it gives.
    std::function<QString()> GeneratePassword;

    // ---- tags and icon (pass_edit_dialog_tags.cpp)
    void BuildTagButtons();
    void TagRemoveClick(const QString &Tag);
    void SelectTagsClick();
    void EntryTagsChanged();
    void PickIconBtnClick();
    void FetchIconBtnClick();
    void AutoFetchIcon();
    void FetchIconDone(const QByteArray &Picture);
    void IconPBPaint(QPainter &Painter);
    bool FetchRunning() const;
    // Where the fetch may reach (tests admit the local web peer).
    TSiteIconReach FetchReach;

protected:
    bool ItemLoaded() const override { return FEntry != nullptr; }
    bool HasChanges() const override;
    QString SaveChangesQuestion() const override;
    TTagEditFrame *NotesEditor() const override { return NotesMem; }
    void FormShow() override;
    QRect &GeometrySetting() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilterResize(QObject *Watched, QEvent *Event);

private:
    void createControls();
    QWidget *createToolBar();
    void createGrid(QWidget *Parent);
    void fillGrid();
    void appendRow(TPassEntryField *Def, const QString &Value);
    void updateGroupsRow(const QString &Names);
    void loadReferences();
    void storeFieldDefinitions();
    void storeValues();
    QWidget *tabStop(Passwords::TPassEditStop Stop) const;
    Passwords::TPassEditPlace placeOf(QWidget *Focus) const;
    void focusRow(int Row);
    // The row and its neighbour change places with their texts, definitions and tag editors.
    void exchangeRows(int Row, int Other);
    // A press on a field row's name, then a drag: the row to move and where the press was.
    int FDragRow = -1;
    QPoint FDragStart;
    // The first membership of a new entry made in Group, unless it already has one.
    static void WriteFirstMembership(TDB &DB, qint64 Group, qint64 Entry);

    std::unique_ptr<TPassEntryList> FEntries;
    TPassEntry *FEntry = nullptr;
    std::unique_ptr<TPassEntryFieldList> FFieldDefs;
    std::unique_ptr<TNoteIconList> FOwnIcons;
    Passwords::TPassEditRows FRows;
    QStringList FUserNameCache;
    bool FUserNamesLoaded = false;
    bool FSaveAndNew = false;
    bool FLoading = true;
    bool FStoredOnce = false;
    // OK waits, hidden, for the running icon fetch and stores once it is done.
    bool FOKAfterFetch = false;
    QPointer<TFetchIconThread> FFetchThread;
    QString FSavedCaption;
};

// Opens the editor of an entry (0: a new one in Group) without waiting; an open editor of the entry
// comes to the front. Icons: the caller's icon table, null for the window's own.
void ShowPassEntryEditor(qint64 EntryID, qint64 GroupID, TUndoStack *UndoStack, bool Deleted,
                         TNoteIconList *Icons);
// The modal editor; true when it closed with OK (OK, Delete and Ctrl+Enter).
bool ShowPassEntryEditorModal(qint64 EntryID, bool Deleted, TNoteIconList *Icons);
