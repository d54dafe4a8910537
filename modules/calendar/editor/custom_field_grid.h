#pragma once

// The custom fields of one to-do or event as a two-column grid: the field's name, then its value
// with the value's own control floating over the cell (a text editor for text fields, a list for
// choice fields, a check box, a "..." button for check lists, a calendar button for dates; dates,
// yes/no, phone, internet and address values are also typed or toggled in the cell itself). Typed
// text that is no date is refused: the value stays and the user is told.
//
// Three hosts use it. In the to-do window every change is stored into the to-do and the to-do
// stored at once; in the to-do and event editors (through TCustomFieldPage) the values stay in the
// grid until the editor's OK takes them. The grid does not own the item nor the field definitions;
// both must outlive the fill that names them (ClearFields or a new Fill drops them). It lives with
// the event editor because the to-do editor and window link that library. UI thread only.

#include "modules/todos/core/custom_field_rules.h"

#include <QPointer>
#include <QTableWidget>

#include <functional>
#include <vector>

class TDB;
class TTaskField;
class TTaskFieldList;
class TBaseTask;

class TCustomFieldGrid : public QTableWidget
{
    Q_OBJECT
public:
    enum class TMode {
        Window, // each change stored at once
        Editor  // kept until StoreFieldRows
    };

    explicit TCustomFieldGrid(TMode Mode, QWidget *Parent = nullptr);
    ~TCustomFieldGrid() override;

    TMode Mode() const { return m_mode; }

    // One row per enabled definition of Fields, in their order, from Item's values. A null Item
    // shows the names only, every value control disabled.
    void Fill(TDB *DB, TBaseTask *Item, const TTaskFieldList &Fields);
    // Drops the rows, their controls and the item; in window mode an open text editor's change is
    // stored first.
    void ClearFields();
    // Takes what the open text editors and the grid's own cell editor hold into their rows
    // (window: and stores it).
    void CommitEditors();
    // Fills Row (which must exist) from Field and the item's value.
    void FillFieldRow(TTaskField *Field, int Row);

    // Writes Row's value into the item when it differs from the stored one (window: and stores
    // the item). True when the item took a change.
    bool StoreFieldRow(int Row);
    // Editor: every row into the item, for the editor's OK. The item is not stored here.
    void StoreFieldRows();

    // Editor: exchanges Row with its neighbour above (Delta -1) or below (+1), cells and controls
    // alike; the neighbour's place becomes current. False at either end.
    bool MoveFieldRow(int Row, int Delta);
    // Editor: a row for Field (a definition the grid does not show yet) after the last one; the
    // grid shows, the row becomes current and its value cell's controls are placed. Its row.
    int AddFieldRow(TTaskField *Field);
    // Editor: drops Row's field from the grid and from the editor's own definitions (no database
    // change; storing the definitions is the editor's OK). The rows below move up, the current row
    // stays within the rows, an emptied grid hides. False when refused (the user may not change
    // definitions) or Row holds no field.
    bool RemoveFieldRow(int Row);
    // Definitions were renamed or removed in the grid since the fill.
    bool FieldsChanged() const { return m_fieldsChanged; }
    // Rows were exchanged since the fill; FieldOrder gives the field ids in row order.
    bool FieldsMoved() const { return m_fieldsMoved; }
    QList<qint32> FieldOrder() const;

    // True while Fill runs: the value controls' change notices do nothing meanwhile.
    bool Loading() const { return m_loading; }
    // Editor: a value differs from what the item held when the grid was filled.
    bool Modified() const { return m_modified; }
    void SetModified(bool Value) { m_modified = Value; }

    // Read-only: the value controls are disabled and the text editors read-only, nothing toggles.
    // In window mode an item that is read-only for the user counts as such without this.
    void SetReadOnly(bool Value);
    bool IsReadOnly() const { return m_readOnly; }

    TBaseTask *Item() const { return m_item; }
    // The definition a row shows, null for a row that is not a field.
    TTaskField *RowField(int Row) const;
    int RowOfField(qint32 idField) const;
    // The value as the row holds it now: the cell text, or for a list or check box its control's.
    QString RowValue(int Row) const;
    // The control floating over a row's value cell, null when the row has none (yet).
    QWidget *ValueEditor(int Row) const;
    // The grey prompt an empty cell shows (a name, or in the editor a value typed in the cell);
    // empty when the cell shows none.
    QString PlaceholderText(int Row, int Column) const;

    // The grid's own cell editor is open (names, dates, phone, internet and address values).
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    // Column 0 as wide as the widest name plus a margin, column 1 the rest.
    void FitFieldColumns();

    // Editor: a panel of row buttons (move, delete) laid at the right end of the current row's
    // value cell; the text editor of that row leaves room for it. The grid takes it as a child of
    // its viewport; null removes it.
    void SetRowButtons(QWidget *Panel);
    QWidget *RowButtons() const { return m_rowButtons.data(); }

    // Stores the item in window mode (default: the item's own Store); the host may wrap it in an
    // undo group.
    std::function<void(TBaseTask &)> StoreItem;
    // Asks which values of a check list are chosen: caption, the choices, the chosen ones (in and
    // out, comma text). False when cancelled. Default: the shared check-list dialog.
    std::function<bool(const QString &Caption, const QStringList &Values, QString &Chosen)>
        ChooseCheckListValues;
    // Opens a link found in a value (default: OpenLinkTarget with file checking).
    std::function<void(const QString &Link)> OpenLink;
    // Shows (or, for an empty text, hides) the hint of a value's link at a screen point; default:
    // the shared pop-up hint.
    std::function<void(QPoint At, const QString &Text)> ShowHint;
    // Tells the user why a typed value was refused; called once the cell's editor has closed.
    // Default: a warning box over the grid's window.
    std::function<void(const QString &Text)> RefuseValue;

signals:
    // A row's value changed: in window mode after it was stored, in editor mode when it differs.
    void valueChanged(qint32 idField);
    // A field was renamed in the name column: in window mode the definition is stored already, in
    // editor mode the editor stores its definitions with the item.
    void fieldRenamed(qint32 idField);

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void scrollContentsBy(int DX, int DY) override;
    void currentChanged(const QModelIndex &Current, const QModelIndex &Previous) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    struct TRow
    {
        TTaskField *Field = nullptr;
        ToDos::TFieldRow Shown;
        QPointer<QWidget> Editor;
    };

    void placeEditors();
    void commitCellEditor();
    void markCurrentName();
    void makeEditor(int Row);
    void showTextEditor(int Row);
    void releaseTextEditors(int KeepRow);
    void toggleRow(int Row);
    void chooseCheckList(int Row);
    void cellEdited(int Row, int Column);
    void nameEdited(int Row);
    void valueTaken(int Row);
    void moveFromTextEditor(int Row, int Key, Qt::KeyboardModifiers Modifiers);
    QString cellText(int Row) const;
    void setCellText(int Row, const QString &Text);
    QString storedValue(int Row) const;
    Qt::ItemFlags nameFlags() const;
    bool writable() const;

    TMode m_mode;
    TDB *m_db = nullptr;
    TBaseTask *m_item = nullptr;
    std::vector<TRow> m_rows;
    bool m_loading = false;
    bool m_modified = false;
    bool m_fieldsMoved = false;
    bool m_fieldsChanged = false;
    bool m_readOnly = false;
    QPointer<QWidget> m_rowButtons;
};
