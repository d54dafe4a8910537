#pragma once

// The in-place editors of list cells, one per kind of value, on the base in inplace_editor.h:
// a one-line text, a pick from entry lines, a priority, a completion, a category of the database
// and a date with an optional time. Each reports its new value through its change callback when
// the edit ends with a different value. UI thread only.

#include "app/core/datetime.h"
#include "ui/common/inplace_editor.h"

#include <QComboBox>

#include <functional>
#include <memory>

class QKeyEvent;
class QLineEdit;
class QPainter;
class QStyleOptionViewItem;
class TCategory;
class TCategoryList;
class TDateTimeFrame;
class TDB;
class TImageList;

// A key typed into a one-line editor that writes the first letter of a sentence in upper case:
// Backspace and Delete leave the next letter as typed (NoCapitalize carries that between keys).
// True when it inserted the capital itself and the key is taken.
bool CapitalizeTypedLetter(QLineEdit *Edit, QKeyEvent *Key, bool &NoCapitalize);

template <class T> using TVTChangeEvent = std::function<void(TListTreeView *Tree, T Value)>;

class TVTTextEdit : public TVTCustomEditor
{
    Q_OBJECT
public:
    // Capitalize: a letter typed at a sentence start becomes upper case. ForceChange: any
    // non-empty final text is reported, even the one given.
    TVTTextEdit(const QString &Text, TVTChangeEvent<const QString &> OnChange, bool Capitalize = false,
                bool NoBorder = false, bool ForceChange = false);

    bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) override;
    // Fixed rectangle; else the cell moved 1 pixel up and left, as wide as the text.
    void SetBounds(QRect R) override;
    QLineEdit *Edit() const;

protected:
    bool EditKeyDown(QWidget *Control, QKeyEvent *Key) override;
    bool ReportChange() override;

private:
    void FitToText(const QString &Text);

    QString FText;
    TVTChangeEvent<const QString &> FOnChange;
    bool FCapitalize;
    bool FNoBorder;
    bool FForceChange;
    bool FNoCapitalize = false;
};

// The drop-down list of the combo editors. Entries may be drawn by DrawItem (rectangle, entry);
// ItemHeight 0 keeps the style's height; the open list is at least MinListWidth wide.
class TVTComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TVTComboBox(QWidget *parent = nullptr);
    std::function<void(QPainter &Painter, const QStyleOptionViewItem &Option, int Index)> DrawItem;
    int ItemHeight = 0;
    int MinListWidth = 0;
    void showPopup() override;
    bool isListOpen() const;
};

// What the combo editors share: the list, its key handling and its item height in a fixed
// rectangle (the rectangle's height less 6).
class TVTComboEditorBase : public TVTCustomEditor
{
    Q_OBJECT
public:
    void SetBounds(QRect R) override;
    TVTComboBox *Combo() const;

protected:
    TVTComboBox *CreateCombo();
    bool UpDownGoesToTree(QWidget *Control, QKeyEvent *Key) const override;
};

class TVTComboBoxEdit : public TVTComboEditorBase
{
    Q_OBJECT
public:
    // ItemText: one entry per line; ItemIndex -1 selects none. EndOnSelect: choosing an entry ends
    // the edit. DropDownOnEnter: the list opens when the edit begins.
    TVTComboBoxEdit(const QString &ItemText, int ItemIndex, TVTChangeEvent<int> OnChange,
                    bool EndOnSelect = false, bool DropDownOnEnter = false);

    bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) override;
    bool BeginEdit() override;

protected:
    // Delete clears the choice (-1) and ends the edit.
    bool EditKeyDown(QWidget *Control, QKeyEvent *Key) override;
    // A changed choice also sets the tree's FEditDoneWithEnterKey.
    bool ReportChange() override;

private:
    QString FItemText;
    int FItemIndex;
    TVTChangeEvent<int> FOnChange;
    bool FEndOnSelect;
    bool FDropDownOnEnter;
};

// The priority images of the main window (PriorityIconIndex picks one); null draws no images.
extern std::function<const TImageList *()> PriorityImagesHook;

class TVTPriorityEdit : public TVTComboEditorBase
{
    Q_OBJECT
public:
    // Priority 3 (highest) … -3 (lowest).
    TVTPriorityEdit(qint8 Priority, TVTChangeEvent<qint8> OnChange);
    bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) override;

protected:
    bool ReportChange() override;

private:
    qint8 FPriority;
    TVTChangeEvent<qint8> FOnChange;
};

class TVTCompletionEdit : public TVTComboEditorBase
{
    Q_OBJECT
public:
    // Completion in percent, -1 for none.
    TVTCompletionEdit(qint8 Completion, TVTChangeEvent<qint8> OnChange);
    bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) override;

protected:
    bool ReportChange() override;

private:
    qint8 FCompletion;
    TVTChangeEvent<qint8> FOnChange;
    int FShownIndex = -1;
    bool FChosen = false;
};

class TVTCategoryEdit : public TVTComboEditorBase
{
    Q_OBJECT
public:
    // The categories are read from DB when the edit is prepared. The category handed to OnChange
    // (null for none) belongs to the editor and lives until the editor goes.
    TVTCategoryEdit(TDB *DB, qint32 idCategory, TVTChangeEvent<TCategory *> OnChange);
    ~TVTCategoryEdit() override;
    bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) override;

protected:
    bool ReportChange() override;

private:
    TCategory *CategoryOfItem(int Index) const;

    std::unique_ptr<TCategoryList> FCategories;
    qint32 FidCategory;
    TVTChangeEvent<TCategory *> FOnChange;
    int FShownIndex = -1;
    bool FChosen = false;
};

class TVTDateTimeEdit : public TVTCustomEditor
{
    Q_OBJECT
public:
    // Value 0: none (an unticked check box when it is shown). MinDate 0: no minimum. RoundNow: an
    // empty value starts at the current time to 10 minutes instead of midnight.
    TVTDateTimeEdit(TDateTime Value, TVTChangeEvent<TDateTime> OnChange, bool ShowCheckBox, bool ShowTime,
                    TDateTime MinDate = 0, bool RoundNow = false);

    bool PrepareEdit(TListTreeView *Tree, const QModelIndex &Node, int Column) override;
    void SetBounds(QRect R) override;
    TDateTimeFrame *Frame() const;

protected:
    // Without FTabToForm, Tab moves between the frame's parts.
    bool EditKeyDown(QWidget *Control, QKeyEvent *Key) override;
    bool ReportChange() override;

private:
    TDateTime FValue;
    TVTChangeEvent<TDateTime> FOnChange;
    bool FShowCheckBox;
    bool FShowTime;
    TDateTime FMinDate;
    bool FRoundNow;
};
