#pragma once

// What the contact editor and the group editor share as windows: the result they close with, the
// closing question after changes, the keys every control hands to the window (Ctrl+Enter stores,
// Esc closes, F7 checks the notes' spelling), the softer text colour of the light look, the
// window's rectangle kept in the settings, one window per item and the modal run. User-interface
// thread only.

#include "app/widgets/base_forms.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>
#include <vector>

class QAbstractButton;
class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TDB;
class TFieldGrid;
class TQRVLItem;
class TTabTextButton;
class TTagEditFrame;
class TTagToolBarFrame;

class TItemEditorWindow : public TAppWindowForm
{
    Q_OBJECT
public:
    explicit TItemEditorWindow(QWidget *Owner = nullptr);
    ~TItemEditorWindow() override;

    enum TModalResult { mrNone = 0, mrOk = 1, mrNo = 2, mrCancel = 3 };

    // The modal editor's result lands here before the window goes.
    int *FModalResultTarget = nullptr;
    // The result the window closed with.
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Result) { FModalResult = Result; }

    // The button row at the window's foot (CreateButtonRow).
    QPushButton *DeleteBtn = nullptr;
    QPushButton *SaveAndNewBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    // Stores the item; false when the user kept the window open or nothing could be stored.
    virtual bool OKBtnClick() = 0;
    virtual void SaveAndNewBtnClick() = 0;
    // Shift: for good, not to the trash; in the trash view the button restores.
    virtual void DeleteBtnClick(bool Shift) = 0;
    void CancelBtnClick();
    // Asks the user to confirm closing after changes; true when the window may close.
    bool FormCloseQuery();
    // Answers the save and long-notes questions when set (tests): the button of the message box.
    std::function<int(const QString &Text)> AskQuestion;
    // Runs as the store's last step before its commit when set (tests make it fail there).
    std::function<void()> BeforeStoreCommit;

protected:
    // ---- what each editor tells
    // The item is loaded (the first show has run and the item is still there).
    virtual bool ItemLoaded() const = 0;
    // Something was changed since the load (asked once the focused editor has handed over).
    virtual bool HasChanges() const = 0;
    virtual QString SaveChangesQuestion() const = 0;
    virtual TTagEditFrame *NotesEditor() const = 0;
    // The first show loads the item.
    virtual void FormShow() = 0;
    // The settings' rectangle of the window.
    virtual QRect &GeometrySetting() = 0;

    // Delete left; Save and New, OK (the default) and Cancel right; added to Main and wired.
    void CreateButtonRow(QBoxLayout *Main);
    // The editor's own items behind the formatting bar's: the two field buttons, a gap, and the
    // status box beside the read-only box as one item, so that the two overflow together. The
    // caller names the edit button and gives the items their texts. Returns the add and edit
    // buttons, the status box and the read-only box.
    struct TFieldBarHandlers
    {
        std::function<void()> AddField;
        std::function<void()> EditField;
        std::function<void(int Index)> StatusChange;
        std::function<void()> ReadOnlyClick;
    };
    std::tuple<QAction *, QAction *, QComboBox *, QCheckBox *>
    AddFieldBarItems(TTagToolBarFrame *Bar, const char *EditFieldName, const TFieldBarHandlers &Handlers);
    // The status box's entries for Item (public, private, the custom entry where a custom access
    // exists, the multi-user entry), its status chosen.
    static void FillStatusBox(QComboBox *Box, const TQRVLItem &Item);
    // Notes longer than their column holds are stored only after the user agrees; false keeps the
    // window open as it was.
    bool NotesMayBeStored(const QString &NotesTagText);
    // The status box's public or private entry set on Item (a custom one was applied when chosen);
    // RememberDefaults: new items take this access and read-only choice. Then the read-only box.
    static void ApplyStatusChoice(TQRVLItem &Item, int StatusIndex, bool ReadOnlyChecked,
                                  bool RememberDefaults);
    // Runs Store; a failure keeps the window open and goes on to the caller. After it, links
    // elsewhere that show the item's name take the new one, the item is the last one stored, and
    // the window closes with OK.
    bool StoreAndClose(TQRVLItem &Item, const std::function<void()> &Store);
    // A question of the window: AskQuestion when set, else a message box over the window.
    int Ask(const QString &Text, int Buttons);
    // The editor being typed in hands its text over, as it does when it loses the focus.
    void handOverFocusedEditor();
    // Closes without the closing question.
    void finish(int Result);
    // Write inside one write transaction of DB that commits after BeforeStoreCommit; on any
    // failure the transaction rolls back, Restore puts the item's flags back so that a second OK
    // writes all of it again, and the failure goes on to the caller.
    void WriteInOneTransaction(TDB &DB, const std::function<void()> &Write,
                               const std::function<void()> &Restore);

    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

    bool FFirstShown = false;
    int FModalResult = mrNone;
    bool FClosing = false;

signals:
    // The first show has filled the window.
    void shown();
    // The window stored its item.
    void stored();
};

// Shows the editor application-modal and waits until it has gone (it frees itself on closing);
// true when it closed with OK.
bool RunItemEditorModal(TItemEditorWindow *Editor);
// A page of Stack without margins, named Name.
QWidget *AddStackPage(QStackedWidget *Stack, const char *Name);

// The editors' buttons beside the grid's current row (move up, move down, remove), in a panel the
// grid places; hidden until the grid shows it.
struct TFieldRowButtons
{
    QWidget *Panel = nullptr;
    QToolButton *MoveUp = nullptr;
    QToolButton *MoveDown = nullptr;
    QToolButton *Delete = nullptr;
};
TFieldRowButtons MakeFieldRowButtons(TFieldGrid *Grid);
// No live contact (Groups: no live group) holds a value in the field; true as well for a field
// that is not switched on.
bool NoItemHoldsField(TDB *DB, bool Groups, qint32 idField);

// The page buttons over Stack: a button turned on (clicked, or toggled by a screen reader) shows
// its page through Show; afterwards exactly the button of the page shown is on.
void ConnectPageButtons(QStackedWidget *Stack,
                        const std::vector<std::pair<QAbstractButton *, QWidget *>> &Pages,
                        const std::function<void(QWidget *Page)> &Show);

// A page button and the language text of its caption.
struct TPageCaption
{
    TTabTextButton *Button;
    int Text;
};
// The page buttons captioned in the current language, named so for a screen reader, each as wide
// as its caption.
void CaptionPageButtons(std::initializer_list<TPageCaption> Pages);
// The panel that an editor's tag chips fill from the left, on a row of its own added to Column.
QWidget *AddTagStripRow(QWidget *Parent, QBoxLayout *Column);
struct TTagChipActions;
// Fills that panel with a chip per tag in Room pixels (remove buttons unless ReadOnly). The
// formatting bar's tags button adds tags, so the strip has no add button of its own.
void FillEditorTagStrip(QWidget *Panel, const QStringList &Tags, bool ReadOnly, int Room,
                        const TTagChipActions &Actions);
// The formatting bar's tags button shown; it runs SelectTags and follows its enabled state.
void BindSelectTagsButton(TTagToolBarFrame *Bar, QAction *SelectTags);
