#pragma once

// The password group dialog: a group's title, icon, access and read-only mark, and for a new group
// its parent, picked in the drop-down tree picker. It edits a copy of the given group and stores
// that copy on OK in its own transaction; the given group object stays as it was (the passwords
// window reloads its groups on the database event the store raises). A group with a title is
// taken as an existing one: its parent is changed by dragging in the group tree, not here.
// What it decides lives in core/pass_dialog_rules.h. User-interface thread only.

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TNoteIconList;
class TPassGroup;
class TPassGroupList;
class TPickerReopenGuard;
class TTreeForm;
class TUndoStack;

class TPassGroupDialog : public QDialog
{
    Q_OBJECT
public:
    // Group: the group to edit (not owned, not changed); Icons: the caller's collection or null
    // for one of the dialog's own; UndoStack may be null.
    TPassGroupDialog(TPassGroup &Group, TUndoStack *UndoStack, TNoteIconList *Icons,
                     QWidget *Owner = nullptr);
    ~TPassGroupDialog() override;

    QWidget *Panel1;
    QWidget *IconPB;
    QLineEdit *TitleEd;
    QPushButton *ParentBtn;
    QPushButton *SelectBtn;
    QComboBox *StatusCB;
    QCheckBox *ReadOnlyCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // The working copy, stored on OK.
    TPassGroup &WorkGroup() const;
    qint64 ParentID() const { return FParentID; }
    qint32 GroupIcon() const { return FGroupIcon; }
    TTreeForm *ParentPicker() const;
    // The clock of the guard against reopening the parent picker (milliseconds, monotonic).
    void SetPickerClock(std::function<qint64()> NowMs);

    void FormShow();
    // Applies the controls to the copy and stores it; false when the store failed (the message
    // was shown).
    bool OKBtnClick();
    void ParentBtnClick();
    void SelectBtnClick();
    void StatusCBChange();
    void ReadOnlyCBClick();
    void TitleEdChange();
    void UpdateParentCaption();

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class TPassGroupIconBox;
    void ParentPickerClose(TTreeForm &Picker);
    void IconPBPaint(QPainter &Painter);

    std::unique_ptr<TPassGroupList> FWorkList;
    TPassGroup *FGroup = nullptr;
    TUndoStack *FUndoStack;
    TNoteIconList *FIcons;
    std::unique_ptr<TNoteIconList> FOwnIcons;
    qint32 FGroupIcon = -1;
    qint64 FParentID = 0;
    bool FNew = false;
    bool FAfterDeletion = false;
    bool FCapitalizeNext = true;
    QPointer<TTreeForm> FParentPicker;
    std::unique_ptr<TPickerReopenGuard> FPickerGuard;
};

// Runs the dialog modally; true when it closed with OK (and the group was stored).
bool ShowPassGroupEditor(TPassGroup &Group, TUndoStack *UndoStack = nullptr, TNoteIconList *Icons = nullptr,
                         QWidget *Owner = nullptr);
