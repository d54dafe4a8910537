#pragma once

// The custom-field page of the to-do and event editors: a tool bar (add a field, manage the
// fields), the grid of the item's values in editor mode with the row buttons (up, down, delete)
// at its current row, and the two steps the editor's OK runs. The definitions are the page's own
// copy of those of its kind: the database sees them only on OK, in one transaction, and the values
// stay in the grid until OK writes them into the item.
//
// The page does not own the item nor its list; both must outlive the fill that names them. UI
// thread only.

#include "items/core/item_types.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QToolBar;
class QToolButton;
class TBaseField;
class TBaseFieldList;
class TBaseTask;
class TBaseTaskList;
class TCustomFieldGrid;
class TDB;
class TTaskFieldList;

class TCustomFieldPage : public QWidget
{
    Q_OBJECT
public:
    // Kind: itToDo or itTask, whose definitions the page shows.
    TCustomFieldPage(TItemType Kind, QWidget *Parent);
    ~TCustomFieldPage() override;

    TItemType Kind() const { return FKind; }
    // Reads the definitions of the kind on DB, the connection the OK steps write on too.
    void LoadDefinitions(TDB *DB);
    // The list whose items read and write their values by its own definitions (null: none).
    void SetItemList(TBaseTaskList *List) { FItems = List; }
    // One row per definition from Item's values; the first fill after LoadDefinitions also notes
    // which definitions were shown: only those may be deleted on OK.
    void Fill(TBaseTask *Item);
    void LanguageChanged();
    void SetReadOnly(bool ReadOnly);
    // The field commands follow the user's right to change definitions and the editor's read-only
    // box.
    void UpdateButtons(bool ReadOnlyTicked);
    void UpdateMoveButtons();
    void FitColumns();

    void AddFieldClick();
    void EditFieldsClick();
    void DeleteFieldClick();
    void MoveFieldClick(bool Up);
    // No item of the kind (in the trash neither) holds a value for the field.
    bool FieldUnused(qint32 idField) const;

    // OK, first: the definitions deleted, renamed, added and moved, in one transaction; Item
    // loses the values of the deleted ones.
    void StoreDefinitions(TBaseTask &Item);
    // OK, then: every row's value into Item (not stored here).
    void StoreValues(TBaseTask &Item);

    TTaskFieldList *Fields() const { return FFields.get(); }
    bool FieldsChanged() const { return FFieldsChanged; }
    bool FieldsMoved() const { return FFieldsMoved; }
    // Forgets the changes the first fill of a new item made.
    void ResetChanges();
    // Drops the rows and the definitions, before the item and its list go.
    void Clear();

    // The field dialogs the commands open; the program's shared ones unless a test puts its own.
    std::function<bool(QWidget *Owner, TBaseFieldList &Fields, int &FieldIndex)> DefineFieldDialog;
    std::function<bool(QWidget *Owner, TBaseFieldList &Fields)> ManageFieldsDialog;

    TCustomFieldGrid *Grid = nullptr;
    QToolBar *FieldsTB = nullptr;
    QAction *AddField = nullptr;
    QAction *EditFields = nullptr;
    QWidget *FieldsBtnPan = nullptr;
    QToolButton *MoveUpBtn = nullptr;
    QToolButton *MoveDownBtn = nullptr;
    QToolButton *DelFieldBtn = nullptr;

signals:
    // A value in the grid differs from the item's now.
    void valueChanged();

private:
    void shareDefinitions();

    TItemType FKind;
    TDB *FDB = nullptr;
    TBaseTask *FItem = nullptr;
    TBaseTaskList *FItems = nullptr;
    std::unique_ptr<TTaskFieldList> FFields;
    QList<qint32> FLoadedFieldIDs;
    bool FFirstFill = true;
    bool FReadOnly = false;
    bool FFieldsChanged = false;
    bool FFieldsMoved = false;
};
