#pragma once

// TReminderForm: the reminders window. It lists the reminders the scheduler raised (first tab) and
// the snoozed ones still waiting (second tab), and lets the user dismiss, snooze, open, go to,
// complete or delete them. It is a top-level window of its own, so it stays on screen while the
// main window is minimized, and it pops up without taking the focus.
//
// It works on the scheduler's records and connection (RemSched::ReminderScheduler()); its writes go
// through that connection. The one instance is created by the first PopUpReminders and freed when
// the database closes (the scheduler's StopReminders through its FreeWindow service).
// User-interface thread only.

#include "modules/crossviews/core/reminder_scheduler.h"
#include "modules/crossviews/core/reminder_view.h"

#include <functional>
#include <memory>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QMenu;
class QPushButton;
class QTabBar;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TListHeaderView;

class TReminderForm : public QWidget
{
    // A class of its own to the screen reader's side, which announces it as a window.
    Q_OBJECT
public:
    explicit TReminderForm(RemSched::TReminderScheduler &Scheduler);
    ~TReminderForm() override;

    void PopUpReminders(bool Reload, bool Focus);
    void PresentReminder(RemSched::TReminder &Reminder, bool Focus);
    void FillReminderRows(std::int64_t idFocus);
    void UpdateReminderCaptions();
    void UpdateReminderStatusPanel();
    int ActiveReminderCount() const;
    int SnoozedReminderCount() const;
    std::int64_t FocusedReminder() const;

    // Commands.
    void SnoozeSelected(TDateTime X);
    void DismissBtnClick();
    void DismissAllBtnClick();
    void RemindBtnClick();
    void ShowBtnClick();
    void MarkCompleteMIClick();
    void DeleteMIClick();
    void FillSnoozeChoices();
    void SetSnoozedTab(bool Snoozed);
    bool SnoozedTabShowing() const;

    QTreeWidget *RemindersVT = nullptr;
    QTabBar *RemindersTC = nullptr;
    QComboBox *RemindCB = nullptr;
    QPushButton *RemindBtn = nullptr;
    QPushButton *DismissBtn = nullptr;
    QPushButton *DismissAllBtn = nullptr;
    QToolButton *ShowBtn = nullptr;
    QToolButton *PinBtn = nullptr;
    QWidget *Panel1 = nullptr;
    // The header's menu: the view's columns, ticked when shown.
    QMenu *FieldsPM = nullptr;
    // The view of the current tab (null without a connection).
    RemSched::TReminderView *CurrentView() const { return ReminderView.get(); }

    // A click on a column header: sorts by it, toggles the direction, Ctrl adds a secondary field.
    void HeaderClick(int Column, Qt::KeyboardModifiers Modifiers);
    void FieldsPMPopup();
    // Shows or hides the column of the view's field at Index (the header's column Index).
    void FieldsPMClick(int Index);

    // Links in the subjects of events and to-dos. Pos is a point of the list's viewport.
    // The link target under Pos in an event's or to-do's subject; empty when there is none.
    QString SubjectLinkAt(QPoint Pos) const;
    // Opens the link under Pos (a left click in the subject column); false when there is none.
    bool RemindersVTClick(QPoint Pos);
    // The cursor and the popup hint follow the mouse over the rows.
    void RemindersVTMouseMove(QPoint Pos);
    // Replaces the shared popup hint (tests watch the hints); an empty text hides it.
    std::function<void(QPoint Global, const QString &Text)> PopupHintHook;
    // Where a subject cell lays out its text, for painting and for finding links alike.
    static QRect SubjectTextRect(const QRect &Cell);
    // The subject cell's tag text (events and to-dos only); other rows paint their plain text.
    static constexpr int SubjectTagTextRole = Qt::UserRole + 2;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;

private:
    void buildColumns();
    // The header's widths, order and sort into the current view, which stores them.
    void saveHeaderLayout();
    // Puts the window at its remembered rectangle fitted into the desktop, maximised when it was.
    void restorePlace();
    int columnKind(int Column) const;
    bool rowLess(const QTreeWidgetItem *A, const QTreeWidgetItem *B) const;
    void addRow(RemSched::TReminder &Reminder);
    void removeRow(std::int64_t idReminder);
    void sortRows();
    void updateRow(QTreeWidgetItem *Item, const RemSched::TReminder &Reminder);
    RemSched::TReminder *recordOf(const QTreeWidgetItem *Item) const;
    void selectionChanged();
    void removeSelectedRows(bool KeepRecords);
    void dismissSelected();
    QString selectedItemIDs() const;
    void remindCBActivated(int Index);
    void applyAlwaysOnTop();
    void tick();
    void applyTexts();
    void updateShowButton();
    void showItem();
    void gotoItem();
    TDateTime now() const;
    void showHint(QPoint Global, const QString &Text);
    // Paints the subject cells of events and to-dos as tag text; installed on the list.
    void installSubjectPainting();

    RemSched::TReminderScheduler &FScheduler;
    QStringList FLastReminders;
    bool FLastRemindersRead = false;
    int FLastMinute = -1;
    QTimer *Timer1 = nullptr;
    QMenu *ReminderPM = nullptr;
    QMenu *ShowPM = nullptr;
    // The view of the current tab (11 active, 17 snoozed), loaded while a connection is open.
    std::unique_ptr<RemSched::TReminderView> ReminderView;
    // The column kind (field id modulo 100) of each header column, in the view's field order.
    std::vector<int> FColumnKinds;
    TListHeaderView *FHeader = nullptr;
    // The rows' order, asked by every row when the list sorts.
    std::function<bool(const QTreeWidgetItem *, const QTreeWidgetItem *)> FRowLess;
};

// The program's window (null until the first pop-up), and the pop-up the main window's View command
// and status panel 2 call (StatusBarHooks().PopUpReminders in program/).
TReminderForm *ReminderForm();
void PopUpReminders(bool Reload, bool Focus);
// Fills the scheduler's window services with the program's window; program/ calls it at start-up
// after RemSched::RegisterReminderScheduler.
void InstallReminderWindow();
