#pragma once

// The location field of the event and to-do editors: an editable combo over the location history
// that, while the user types, lists place suggestions, offers an entry to edit the history, puts
// a chosen suggestion back selected after the list closed, and opens the map of its text. The
// field's list is the combo's own; its opening and closing are caught around it, since the combo
// has no signals for them. Writes the box makes to the entries and the text never count as typing.
// The window owns the controls; the box wires them. UI thread only.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QEvent;
class QTimer;
class QToolButton;
class TDB;

class TLocationBox : public QObject
{
public:
    // Combo: editable; Timer: the pause before a place request; BugTimer: writes a chosen
    // suggestion back once the list is gone. All owned by Window.
    TLocationBox(QWidget *Window, QComboBox *Combo, QToolButton *MapBtn, QTimer *Timer, QTimer *BugTimer);

    // The window's database (history edits are written to it); null before the load.
    std::function<TDB *()> Database;
    // The user typed or picked an entry.
    std::function<void()> OnTyped;
    // The history was edited and an entry chosen from it.
    std::function<void()> OnListEdited;
    // The window's place-search session.
    QString Session;

    void LanguageChanged();
    // A new fill: nothing parked, nothing pending; the map button follows the text.
    void Load();
    // True while the field lists place suggestions instead of the history.
    bool Suggesting() const { return !FSavedLocations.isEmpty(); }

    void Changed();
    void TimerFired();
    void SuggestionsReceived(const QString &Query, const QString &Result);
    void DropDown();
    void CloseUp();
    void BugTimerFired();
    void MapClicked();

    // The pause before a place request and the write-back timer, owned by Owner.
    static void CreateTimers(QObject *Owner, QTimer *&Timer, QTimer *&BugTimer);

    // The history as the database keeps it, else as the stored items give it.
    static QStringList LoadHistory(TDB &DB);
    // A location typed since the load and not yet in the history goes on top and is written.
    void StoreHistory(TDB &DB, bool Changed);

private:
    bool fieldEvent(QObject *Watched, QEvent *Event);
    void openList();
    // Replaces the entries, keeping the edit text and its selection; Attribution marks the last.
    void setEntries(const QStringList &Entries, bool Attribution = false);

    QWidget *FWindow;
    QComboBox *FCombo;
    QToolButton *FMapBtn;
    QTimer *FTimer;
    QTimer *FBugTimer;
    QString FSavedLocations;  // the parked history while suggestions are shown
    QString FPendingLocation; // written into the field when the bug timer fires
    int FChosen = -1;         // the entry picked while the list was open
    bool FListPrepared = false;
    bool FTextInserted = false; // the history list shows the typed text first
};
