#pragma once

// The note editor: one note in a window of its own, its title on the header line with the tag bar
// beside it, the pages in the rich-text frame, the attachments and references on their own pages,
// the word count and the note's dates on the status bar. Every module opens it only through the
// entry functions at the end of this header. At most one window per note: the non-modal entry
// raises an open one. The window fills itself on its first show from the main window's database
// (MainWindowServices().Database); the text is stored whenever the window is left, title and tags
// with OK. User-interface thread only; a non-modal window frees itself when it closes.

#include "app/widgets/base_forms.h"
#include "modules/notes/core/note_edit_rules.h"

#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TAttachmFilesFrame;
class TAttachmentList;
class TDB;
class TNote;
class TNoteIconList;
class TNoteList;
class TQRVLItem;
class TRichEditFrame;
class TTagEditFrame;
class TUndoStack;

class TNoteEditForm : public TAppWindowForm
{
    Q_OBJECT
public:
    explicit TNoteEditForm(QWidget *Owner = nullptr);
    ~TNoteEditForm() override;

    // ---- inputs set by the entry functions before the first show
    qint64 FidNote = 0;    // 0: a new note, or only a page id is given; history: the version's id
    qint64 FidNoteTab = 0; // the page to show first
    bool FDeleted = false; // opened from the trash
    bool FHistory = false;
    int FidAnchor = 0;
    bool FFromItem = false;
    QString FInitText;
    bool FInitTextPlain = false;
    TAttachmentList *FInitAttachments = nullptr; // not owned
    TUndoStack *FUndoStack = nullptr;
    bool FModal = false;
    int *FModalResultTarget = nullptr; // where the modal entry keeps the result when the window goes

    enum TModalResult { mrNone = 0, mrOK = 1, mrCancel = 2, mrNo = 3, mrAbort = 4 };
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }

    // ---- state readable by tests and the program
    TNoteList *Notes() const { return FNotes.get(); }
    TNote *Note() const; // the edited note (first of FNotes), null before the first show
    Notes::TEditedNoteSource Source() const { return FSource; }
    bool ReadOnly() const { return FReadOnly; }
    bool Modified() const { return FModified; }
    bool Filled() const { return FNotes != nullptr; }

    // ---- the window's parts (note_edit_form.cpp)
    void FormShow(); // fills the window once
    void AddTag(const QString &TagName) override;
    void LanguageChanged() override;
    void UpdateTabButtons();
    void ShowPage(QWidget *Page);
    // An already open window asked again: restored, the anchor shown, the page selected.
    void Reopen(qint64 idNoteTab, int idAnchor);

    // ---- storing (note_edit_form_store.cpp)
    void OKBtnClick();
    void CancelBtnClick();
    void DeleteBtnClick(Qt::KeyboardModifiers Shift);
    void SaveText(); // the text frame stores note and page when the window may store
    void NoteChange();

    // ---- commands (note_edit_form_commands.cpp)
    void UpdateTagBar();
    void ShowWordCount(int Words, int SelectedWords);
    void StatusDatesClick();    // the dates panel: the next StatusMode
    void StatusWordsClick();    // the word panel: the counts in a box
    void FindExecute(int Page); // 0 find, 1 replace
    void FindNextExecute();

    // Controls, named as the tests and the accessibility names find them.
    QWidget *HeaderPan = nullptr;
    TTagEditFrame *HeaderTEF = nullptr;
    QWidget *TagsPnl = nullptr;
    QWidget *NoteTabBtnsPnl = nullptr;
    QToolButton *MainTabBtn = nullptr;
    QToolButton *AttachmTabBtn = nullptr;
    QToolButton *ReferencesTabBtn = nullptr;
    QStackedWidget *PageControl1 = nullptr;
    QWidget *TextTS = nullptr;
    QWidget *AttachmTS = nullptr;
    QWidget *ReferencesTS = nullptr;
    TRichEditFrame *RichEditFrame1 = nullptr;
    TAttachmFilesFrame *AttachmFilesFrame1 = nullptr;
    QWidget *LinksFrame1 = nullptr; // null while the program offers none (its tab button hidden)
    QLabel *NoteGoneLbl = nullptr;  // shown above the page of a trashed page whose note is gone
    QWidget *StatusBar1 = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QLabel *WordsPanel = nullptr;
    QLabel *DatesPanel = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;

    // The properties dialog a note made from an item goes through; tests put their own answer in.
    using TPropertiesDialog = std::function<bool(TNote *Note, TNoteIconList *Icons, TUndoStack *UndoStack,
                                                 bool Silent, QWidget *Parent)>;
    static TPropertiesDialog &PropertiesDialog();

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void moveEvent(QMoveEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // note_edit_form.cpp
    void FormCreate();
    void FormDestroy();
    void FormCanResize();
    void loadNote();
    void insertInitText();
    void copyInitAttachments();
    void storeLastViewed();
    void titleEditExit();
    void titleKeyDown(int &Key);
    void tagAdded(const QString &TagName);
    bool canStore() const;
    // note_edit_form_store.cpp
    bool FormCloseQuery();
    void discardNewNote();
    void applyTitleAndTags();
    // note_edit_form_commands.cpp
    void createCommands();
    void AddTagBtnClick();
    void installFindHandler(class TFindDialog &Dialog);
    void releaseFindHandler();

    std::unique_ptr<TNoteList> FNotes;
    Notes::TEditedNoteSource FSource = Notes::TEditedNoteSource::NotStored;
    bool FReadOnly = false;
    bool FModified = false;
    bool FFilled = false;
    bool FCloseAsks = true;   // Delete detaches the close question
    bool FSaveOnLeave = true; // a note being discarded saves nothing more
    int FModalResult = mrNone;
    bool FTagBarBusy = false;
};

// ---- entry functions (note_edit_form_commands.cpp)

// The non-modal window of a note (idNote 0 with a page id: that page alone), or the open one
// raised; AnchorText: a decimal anchor id to show.
void ShowNoteEditor(qint64 idNote, qint64 idNoteTab, bool Deleted, const QString &AnchorText,
                    TUndoStack *UndoStack);
// Modal; true when it ended with OK. History: idNote is a stored version's id.
bool ShowNoteEditorModal(qint64 idNote, qint64 idNoteTab, bool Deleted, bool History);
// A new note made from another item: its properties are asked (nothing is stored when cancelled),
// then the window opens with the item's text and attachments (inline parts skipped); Silent stores
// it without showing anything.
void CreateNoteFromItem(const QString &TitleHTML, const QString &Text, TAttachmentList *Attachments,
                        bool TextIsPlain, TQRVLItem *SourceItem, bool Silent);
// A new note after its properties dialog, stored; its id, 0 when cancelled.
qint64 CreateNoteWithProperties(TDB &DB);
