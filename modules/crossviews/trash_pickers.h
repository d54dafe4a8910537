#pragma once

// The restore-target pickers and the date-range box. Each picker lets the user choose, or create
// by typing a name, the container that restored trash entries go to when theirs is gone: a note
// tree, a note, a calendar or a to-do list. A container made from a typed name is stored before
// the picker closes. The candidates are read when the picker shows and dropped when it hides.
// UI thread only; each entry function builds, shows and frees its own dialog.

#include "modules/crossviews/core/trash_restore.h"

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"

#include <memory>
#include <unordered_map>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class TAccountList;
class TCalendarList;
class TDB;
class TListTreeView;
class TNoteList;
class TNoteTreeInfoList;
class TTreeInfoList;
class TTreeModel;
struct TTreeNode;

// The shared frame of the list pickers: an explanation, the list, the name box and OK/Cancel.
class TSelContainerDialog : public TParentModalForm
{
    Q_OBJECT
public:
    QLabel *InfoLbl = nullptr;
    QListWidget *ListLB = nullptr;
    QLabel *NameLbl = nullptr;
    QLineEdit *NameEd = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    // The chosen or newly made container; 0 until OK.
    qint64 FResultID = 0;

    void UpdateOKBtn();
    virtual void OKBtnClick() = 0;

protected:
    TSelContainerDialog(QWidget *Owner, TDB &DB, int Caption, int Info, int NameLabel);
    TDB &m_db;
};

// Note trees or to-do lists: one line per container in their stored order, the first selected.
class TSelTreeListDialog : public TSelContainerDialog
{
    Q_OBJECT
public:
    void OKBtnClick() override;

protected:
    TSelTreeListDialog(QWidget *Owner, TDB &DB, int Caption, int Info, int NameLabel);
    ~TSelTreeListDialog() override;
    virtual std::unique_ptr<TTreeInfoList> CreateList() = 0;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    std::unique_ptr<TTreeInfoList> m_list;
};

class TSelTreeDialog : public TSelTreeListDialog
{
    Q_OBJECT
public:
    TSelTreeDialog(QWidget *Owner, TDB &DB);
    QListWidget *TreesLB() const { return ListLB; }

protected:
    std::unique_ptr<TTreeInfoList> CreateList() override;
};

class TSelListDialog : public TSelTreeListDialog
{
    Q_OBJECT
public:
    TSelListDialog(QWidget *Owner, TDB &DB);
    QListWidget *ListsLB() const { return ListLB; }

protected:
    std::unique_ptr<TTreeInfoList> CreateList() override;
};

class TSelCalendarDialog : public TSelContainerDialog
{
    Q_OBJECT
public:
    TSelCalendarDialog(QWidget *Owner, TDB &DB);
    ~TSelCalendarDialog() override;
    QListWidget *CalendarsLB() const { return ListLB; }

    void CalendarsLBClick();
    void OKBtnClick() override;

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    std::unique_ptr<TCalendarList> m_calendars;
};

// The calendars of Calendars under their accounts' headers (the item data of a calendar line is
// its id, a header has none); the pre-selected calendar's line is selected.
void LoadCalendarChoices(TCalendarList &Calendars, QListWidget *List, qint32 Preselected);

class TSelNoteDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TSelNoteDialog(QWidget *Owner, TDB &DB);
    ~TSelNoteDialog() override;

    QLabel *InfoLbl = nullptr;
    // One tab per note tree, below the notes.
    QTabBar *TreesTC = nullptr;
    TListTreeView *NotesVT = nullptr;
    QLabel *NameLbl = nullptr;
    QLineEdit *NameEd = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    qint64 FResultID = 0;

    // The notes of the tree (0: the selected tab's; an unknown one: the first tree).
    void LoadNotes(qint64 TreeID);
    void TreesTCChange();
    void UpdateOKBtn();
    void OKBtnClick();
    TTreeModel *model() const { return m_model; }
    qint64 NoteOfNode(const TTreeNode *Node) const;

protected:
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;

private:
    qint64 selectedTree() const;

    TDB &m_db;
    TTreeModel *m_model = nullptr;
    std::unique_ptr<TNoteTreeInfoList> m_trees;
    std::unique_ptr<TNoteList> m_notes;
    std::unordered_map<const TTreeNode *, qint64> m_noteOfNode;
    bool m_loading = false;
};

class TDateRangeDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TDateRangeDialog(QWidget *Owner);

    QDateEdit *AfterDTP = nullptr;
    QDateEdit *BeforeDTP = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    void SetRange(TDateTime From, TDateTime To);
    TDateTime From() const;
    TDateTime To() const;
    void AfterDTPChange();
    void BeforeDTPChange();

private:
    bool m_adjusting = false;
};

// Each returns true on OK; ID holds the chosen or new container in every case (0 after Cancel).
bool PickNoteTree(TDB &DB, qint32 &ID);
bool PickNote(TDB &DB, qint64 &ID);
bool PickCalendar(TDB &DB, qint32 &ID);
bool PickToDoList(TDB &DB, qint32 &ID);
// On OK From and To become the whole days of the two dates; on Cancel they stay.
bool AskDateRange(TDateTime &From, TDateTime &To);
// The four pickers above, for a restore of trash entries.
TrashCmd::TRestoreTargetPickers RestoreTargetDialogs();
