#pragma once

// The note properties dialog: a note's title (with the tags typed in it), icon, access, read-only
// mark, notebook and parent note, and whether it is a favourite. Shown before a new note is first
// stored and by the notes window's properties command. OK stores the note and its pages in one
// write transaction on the note's own connection; Cancel stores nothing, though the note object
// keeps a favourite flag switched here, a custom access chosen here and the parent the picker
// preselected. Split by concern: note_prop_dialog.cpp (controls, show, keys, title, favourite),
// note_prop_dialog_fields.cpp (icon, access, read-only, notebook, parent, OK).
// What it decides lives in core/note_prop_rules.h. User-interface thread only.

#include "app/widgets/base_forms.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class TNote;
class TNoteIconList;
class TNoteList;
class TNoteTreeInfoList;
class TPickerReopenGuard;
class TTagEditFrame;
class TTagToolBarFrame;
class TTreeForm;
class TUndoStack;

// Edits Note in place. Icons: the caller's icon collection, or null for the dialog to load its
// own. UndoStack: the caller's stack (an item undo stack records the store), or null. Silent:
// stores the note with the properties it has, showing nothing. True when the note was stored
// (silently, or when the dialog ended with OK).
bool ShowNotePropertiesDialog(TNote *Note, TNoteIconList *Icons, TUndoStack *UndoStack, bool Silent,
                              QWidget *Parent = nullptr);

class TNotePropDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TNotePropDialog(QWidget *Owner = nullptr);
    ~TNotePropDialog() override;

    // Set before FormShow.
    TNote *FNote = nullptr;
    TNoteIconList *FIcons = nullptr;
    TUndoStack *FUndoStack = nullptr;

    // Fills the controls from the note (the show event runs it once; silent mode calls it itself).
    void FormShow();
    // Applies the controls to the note and stores it; false when the store failed (the message
    // was shown and nothing was written).
    bool OKBtnClick();
    void SelectBtnClick();
    void StatusCBChange();
    void ReadOnlyCBClick();
    void TitleEdRichViewEditChange();
    void ParentBtnClick();
    void ListCBSelect(int Row);
    void FavoriteClick();
    void UpdateFavoriteButton();
    void UpdateParentCaption();
    int TitleTagFound(const QString &Tag);

    // State the tests read.
    qint32 IconIndex() const { return FIconIndex; }
    qint64 ParentID() const { return FidParent; }
    // The language text the parent button shows; 0 while it shows the parent's title.
    int ParentCaptionText() const { return FParentCaptionText; }
    const QStringList &Tags() const { return FTags; }
    TTreeForm *ParentPicker() const;
    // The clock of the guard against reopening the parent picker (milliseconds, monotonic).
    void SetPickerClock(std::function<qint64()> NowMs);
    // Where a failed store's message goes; unset, a message box shows it.
    std::function<int(const QString &Text, const QString &Caption, unsigned Flags)> MessageHook;
    // The notebook of the notebook box's choice; 0 when none.
    qint64 SelectedNotebook() const;

    TTagToolBarFrame *TagToolBarFrame1 = nullptr;
    QAction *FFavoriteItem = nullptr;
    QWidget *Panel1 = nullptr;
    TTagEditFrame *TitleEd = nullptr;
    QPushButton *SelectBtn = nullptr;
    QWidget *IconPB = nullptr;
    QCheckBox *StickyCB = nullptr;
    QComboBox *StatusCB = nullptr;
    QCheckBox *ReadOnlyCB = nullptr;
    QWidget *ListParentPan = nullptr;
    QComboBox *ListCB = nullptr;
    QPushButton *ParentBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    friend class TNotePropIconBox;
    void FormCreate();
    void createTitleToolBar();
    void loadStatusEntries();
    void loadNotebooks();
    void IconPBPaint(QPainter &Painter);
    void ParentPickerClose(TTreeForm &Picker);
    // Enter with OK enabled: store and close.
    bool enterPressed();

    std::unique_ptr<TNoteIconList> FOwnIcons;
    std::unique_ptr<TNoteList> FNotes;
    std::unique_ptr<TNoteTreeInfoList> FNoteTrees;
    qint32 FIconIndex = -1;
    qint64 FidParent = 0;
    QPointer<TTreeForm> FParentPicker;
    std::unique_ptr<TPickerReopenGuard> FPickerGuard;
    QStringList FTags;
    int FListRow = -1; // the notebook row chosen last
    int FParentCaptionText = 0;
    bool FShown = false;
};
