#pragma once

// A frame of labelled value rows under a title bar with a collapse button, and an add strip at
// the bottom. The contact editor builds its personal page from several of them. Each row is one
// field (TFFField): a caption list, the owner's value control and a remove button. The frame does
// not know what a field means: it shows the rows whose fields are shown, lets the user switch a
// row to another hidden field of the same frame, hides a row by its remove button, and asks its
// owner for a new field through OnAddField. The owner creates the value controls and reads them.
//
// Ownership: the frame owns its fields, each field its control. Row panels belong to the content
// panel and are reused. Call UpdateLayout after adding, removing or changing rows. User-interface
// thread only.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TFieldFrame;
struct TFieldFrameRow;

class TFFField
{
public:
    TFFField(TFieldFrame *Frame, int ID, int ParentID, const QString &Caption, bool Shown, QWidget *Control);
    ~TFFField();
    TFFField(const TFFField &) = delete;
    TFFField &operator=(const TFFField &) = delete;

    // Moves this field to NewIndex of its frame's list.
    void MoveTo(int NewIndex);

    TFieldFrame *Frame;
    int ID;
    int ParentID;    // 0 for a top-level row, else the ID of the row this one sits under
    QString Caption; // empty for sub-rows and rows without caption
    bool Shown;
    QWidget *Row = nullptr; // the row panel while the field is laid out
    QWidget *Control;       // owned
};

class TFieldFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TFieldFrame(QWidget *Owner = nullptr);
    ~TFieldFrame() override;

    TFFField *AddField(int ID, const QString &Caption, bool Shown, QWidget *Control);
    TFFField *AddEditField(int ID, const QString &Caption, bool Shown, const QString &Text);
    // A sub-row when ParentID is not 0; Hint shows in the empty edit box.
    TFFField *AddEditFieldEx(int ID, int ParentID, const QString &Caption, bool Shown, const QString &Hint,
                             const QString &Text);
    // Removes the row at Index and frees it with its control.
    void DeleteField(int Index);
    int FieldCount() const { return int(FFields.size()); }
    TFFField *Fields(int Index) const { return FFields.at(size_t(Index)).get(); }
    int IndexOfField(int ID) const;
    TFFField *FieldByID(int ID) const;
    TFFField *FieldByRow(const QWidget *Row) const;
    // The shown top-level rows.
    int VisibleCount() const;

    QString Title() const { return FTitle; }
    void SetTitle(const QString &Text);
    bool Collapsed() const { return FCollapsed; }
    void SetCollapsed(bool Value);
    void UpdateLayout();

    // The parts of a laid-out row (null for a field without a row).
    static QComboBox *CaptionCombo(const TFFField *Field);
    static QToolButton *RemoveButton(const TFFField *Field);
    static QWidget *CaptionPanel(const TFFField *Field);

    QWidget *TitlePNL;
    QLabel *TitleLBL;
    QToolButton *CollBTN;
    QWidget *ContentPNL;
    QWidget *AddFieldPNL;
    QToolButton *AddFieldBTN;
    QString NewFieldText;
    int CaptionWidth;
    bool NoRemove = false;
    // Asked for a new field: the handler adds one (set shown) and leaves it in Field, or leaves null.
    std::function<void(TFieldFrame *Sender, TFFField *&Field)> OnAddField;
    // A row was hidden by its remove button.
    std::function<void(TFFField *Field)> OnFieldRemoved;

    void CaptionComboChange(QComboBox *Combo);
    void RemoveBtnClick(QToolButton *Button);
    void AddFieldBTNClick();
    void CollapseBTNClick();

signals:
    // The frame's height changed with its rows (the owner's OnResize).
    void LayoutChanged();

private:
    friend class TFFField;
    TFFField *NewField(int ID, int ParentID, const QString &Caption, bool Shown, const QString &Hint,
                       QWidget *Control);
    void ShowField(TFFField *Field);
    QWidget *newRowPanel();
    void detachRow(QWidget *Row);
    void fillCaptionCombo(TFFField *Field);
    void focusControl(TFFField *Field);
    std::vector<TFieldFrameRow> ruleRows() const;
    int indexOf(const TFFField *Field) const;

    std::vector<std::unique_ptr<TFFField>> FFields;
    std::vector<QWidget *> FSpareRows; // detached row panels, reused before new ones are made
    QWidget *FParking = nullptr;       // hidden parent of the controls of fields without a row
    QString FTitle;
    bool FCollapsed = false;
    int FPaddingTop = 12;
};
