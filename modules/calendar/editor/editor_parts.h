#pragma once

// What the event and to-do editors build and decide alike: the column's label, list and button
// makers, the window's frame (font, pages, bottom buttons, title and notes), the close question,
// the saved window size and the one window per stored item. Each editor keeps its own controls;
// what differs between them comes in as a parameter. UI thread only.

#include <QPointer>
#include <QtCore/qnamespace.h>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QEvent;
class QHBoxLayout;
class QKeyEvent;
class QDateEdit;
class QFont;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TAttachmFilesFrame;
class TTagEditFrame;

namespace EditorParts {

// A label that names Buddy (its accelerator focuses it).
QLabel *BuddyLabel(QWidget *Parent, const char *Name, QWidget *Buddy);
// A list that keeps to a narrow width however long its entries are.
QComboBox *ListCombo(QWidget *Parent, const char *Name);
// A date field with the calendar drop-down.
QDateEdit *DatePicker(QWidget *Parent, const char *Name);
// The location field: a narrow list with its own text; Enter in it adds no entry.
QComboBox *LocationCombo(QWidget *Parent);
// The map button beside it, off until there is a location.
QToolButton *MapButton(QWidget *Parent);
// A button that Enter does not press: Enter stores the item through the window's own keys.
QPushButton *PlainButton(QWidget *Parent, const char *Name);

// The window's font at the user's size, at most 12 points; returns it.
QFont SetWindowFont(QWidget *Window);

struct TPans
{
    QWidget *Main = nullptr; // the editor itself
    QVBoxLayout *MainLay = nullptr;
    QWidget *Second = nullptr; // the other kind's editor when the kind is switched, hidden first
};
// Adds the main and second panels to Root.
TPans CreatePans(QWidget *Window, QVBoxLayout *Root);

// The one-line title, two points above the window's font.
TTagEditFrame *CreateTitleEdit(QWidget *Parent, int WindowPointSize);
// The notes under the title.
TTagEditFrame *CreateNotesEdit(QWidget *Parent);
// A typed tag goes to TagAdded; SpellModule is the editor's bit of the live spelling option.
void WireTextEdits(TTagEditFrame *Title, TTagEditFrame *Notes,
                   const std::function<void(const QString &)> &TagAdded, int SpellModule);

// The bottom row, added to Lay: Delete on the left; store and new, OK and Cancel on the right.
void CreateBottomButtons(QWidget *Parent, QVBoxLayout *Lay, QWidget *&Panel, QPushButton *&Delete,
                         QPushButton *&SaveAndNew, QPushButton *&OK, QPushButton *&Cancel);

// The left column's scroll area as wide as its widest row and the scroll bar.
void FitColumnWidth(QScrollArea *Column);

// Whether the changed item may be dropped when its window closes: asks to store it first. Store runs
// the editor's OK and says whether the item was stored (a refused store keeps the window).
bool MayCloseChanged(QWidget *Window, int QuestionText, const std::function<bool()> &Store);

// The window's new size to remember: none while it is maximized or larger than its screen.
std::optional<QRect> RememberedRect(const QWidget *Window, int NewWidth, int NewHeight);

// The keys both editors take before their controls do.
bool AltOnly(Qt::KeyboardModifiers Shift);
bool CanFocus(const QWidget *Widget);

// The Alt shortcuts of the left column: the completion label's toggles the completion, the others
// focus their control.
struct TColumnShortcuts
{
    QString CompletionCaption;
    std::function<void()> ToggleCompletion;
    QWidget *Category = nullptr;
    QWidget *Priority = nullptr;
    QWidget *Location = nullptr;
};
bool IsColumnShortcut(int Key, const TColumnShortcuts &Shortcuts);
// Runs the shortcut Key (with Alt alone) stands for; false when it is none.
bool TakeColumnShortcut(int Key, Qt::KeyboardModifiers Shift, const TColumnShortcuts &Shortcuts);

// Enter stores (in the notes only with Ctrl), Escape cancels (not while the location list is open),
// F7 checks the spelling, Ctrl+F finds in the notes.
enum class TWindowKey { None, Store, Cancel, Spelling, Find };
TWindowKey WindowKeyOf(int Key, Qt::KeyboardModifiers Shift, bool NotesFocused, bool LocationListOpen);
// Checks title and notes; says so when both are right.
void CheckSpelling(TTagEditFrame *Title, TTagEditFrame *Notes);

// What the window keys act on; Store and Cancel are the editor's own.
struct TWindowKeyActions
{
    TTagEditFrame *Title = nullptr;
    TTagEditFrame *Notes = nullptr;
    bool NotesFocused = false;
    bool LocationListOpen = false;
    std::function<void()> Store;
    std::function<void()> Cancel;
};
// Runs the window key Key stands for, then sets it to 0; leaves any other key.
void TakeWindowKey(int &Key, Qt::KeyboardModifiers Shift, const TWindowKeyActions &Actions);

// A key at the window's focused control, before the control: Tab and Backtab step the window's own
// way, a shortcut override is claimed for the keys the window wants, a press goes to Down (true when
// it took the key). Returns what the filter answers, none when the key goes on as usual.
struct TKeyRoute
{
    std::function<bool(int Key, Qt::KeyboardModifiers Shift)> Tab;
    std::function<bool(int Key, Qt::KeyboardModifiers Shift)> Wanted;
    std::function<bool(int Key, Qt::KeyboardModifiers Shift)> Down;
};
std::optional<bool> RouteControlKey(QEvent *Event, const TKeyRoute &Route);

// A key sent to the window itself: Down may take it (sets it to 0); true when it did, and the
// event is accepted.
bool TakeWindowPress(QKeyEvent *Event,
                     const std::function<void(int &Key, Qt::KeyboardModifiers Shift)> &Down);

// The page of attached files, filling Page.
TAttachmFilesFrame *CreateAttachmentsPage(QWidget *Page);
// The row of Page: the left column, then the title and notes.
QHBoxLayout *CreatePageBody(QWidget *Page);
// The left column's scroll area: no frame, no horizontal bar.
QScrollArea *CreateColumnArea(QWidget *Page);

// The editor of an item made from another one: no second new item (there is nothing to make it
// from), and when Silent stored at once without ever showing; the window goes also when the store
// throws.
template <class TDialog> void OpenMadeFromItem(TDialog *Dialog, bool Silent)
{
    Dialog->SaveAndNewBtn->setEnabled(false);
    if (!Silent) {
        Dialog->Show();
        return;
    }
    struct TFree
    {
        QPointer<TDialog> Dialog;
        ~TFree()
        {
            if (Dialog)
                Dialog->deleteLater();
        }
    } free{Dialog};
    Dialog->LanguageChanged();
    Dialog->FormShow();
    Dialog->SetModalResult(TDialog::mrOK);
    Dialog->OKBtnClick(nullptr);
}

} // namespace EditorParts
