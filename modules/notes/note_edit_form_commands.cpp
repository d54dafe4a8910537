/*
 * Wires the note editor window's keys and toolbar actions to their handlers, fills its status bar
 * and tag bar, runs find and replace, and opens editors for the rest of the program. Searching
 * goes through a dialog shared with the notes window: FindExecute and FindNextExecute first
 * install this window's handler in it, and the handler then works on the active page. The entry
 * functions create a form, set its fields and show it last, because the form fills itself from
 * those fields. Tag changes stay on the window's note until OK stores them.
 */
#include "modules/notes/note_edit_form.h"

#include "modules/notes/core/note_edit_rules.h"
#include "modules/notes/note_prop_dialog.h"
#include "modules/notes/notes_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tag_chips.h"
#include "items/core/item_types.h"
#include "items/modules/note_icons.h"
#include "items/modules/notes.h"
#include "ui/common/find_dialog.h"
#include "ui/common/main_window_services.h"
#include "ui/common/popup_hints.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEventLoop>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSlider>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

// Keys, the status bar, the tag bar, find and replace, and the entry functions.

namespace {

enum : int {
    noteCmdTxtCounts = 520, // "%d", "%d", "%d": words, characters without spaces, characters
    noteCmdTxtCountsTitle = 449,
    noteCmdTxtNotFound = 411,
    noteCmdTxtReplaced = 512, // "%1": the count replaced
    noteCmdTxtInformation = 83,
};
constexpr int noteCmdStatusPadding = 21;

// An editor window's search behind the shared find dialog's buttons. The notes window may take the
// dialog over meanwhile: an editor that closes takes back only a handler that is still its own.
struct TNoteEditFindHandler
{
    // Tells whose handler this is. Two std::function objects cannot be compared, but the target
    // can be fetched back by this named type and its Owner checked, which a plain lambda would not
    // allow.
    const TNoteEditForm *Owner = nullptr;
    std::function<void(TFindDialog &)> Run;
    void operator()(TFindDialog &Dialog) const { Run(Dialog); }
};
constexpr int noteCmdTagFontPixels = 11;

// Fills the placeholders from left to right, one value each. The search can start from the
// beginning every time, since a number put in contains no "%d". With "%d/%d/%d" and 12, 60, 71 the
// result is "12/60/71"; a text with fewer placeholders loses the last values.
QString countsText(int Words, int CharsNoSpaces, int Chars)
{
    QString text = LangText(noteCmdTxtCounts);
    for (const int value : {Words, CharsNoSpaces, Chars}) {
        const qsizetype at = text.indexOf(QLatin1String("%d"));
        if (at < 0)
            break;
        text.replace(at, 2, QString::number(value));
    }
    return text;
}

// Direction is a parameter because the dialog keeps it apart from its check boxes; the other two
// flags are read from the boxes at the moment of the search.
QTextDocument::FindFlags findFlags(const TFindDialog &Dialog, bool Forward)
{
    QTextDocument::FindFlags flags;
    if (!Forward)
        flags |= QTextDocument::FindBackward;
    if (Dialog.MatchCaseCB->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (Dialog.MatchWordCB->isChecked())
        flags |= QTextDocument::FindWholeWords;
    return flags;
}

// Searches the page editor from its selection; not found, once more from the start (or the end).
bool findInEditor(QTextEdit *Editor, const QString &Text, QTextDocument::FindFlags Flags)
{
    if (Editor->find(Text, Flags))
        return true;
    // Moving the cursor drops the selection, so the second pass covers the whole page and can find
    // the match that was selected before, if it is the sole one. When this pass fails too, the
    // cursor stays at the end it was moved to.
    QTextCursor cursor = Editor->textCursor();
    cursor.movePosition(Flags & QTextDocument::FindBackward ? QTextCursor::End : QTextCursor::Start);
    Editor->setTextCursor(cursor);
    return Editor->find(Text, Flags);
}

} // namespace

void TNoteEditForm::createCommands()
{
    const auto shortcut = [this](const QKeySequence &Keys, std::function<void()> Run) {
        // The window owns the shortcut and is also the context of the connection, so captured
        // pointers to the window cannot be used after it is gone.
        auto *key = new QShortcut(Keys, this);
        // The keys work wherever the focus is inside this window, the page editor included, but
        // not in other windows.
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, std::move(Run));
    };
    // Qt reports the main key as Return and the keypad's as Enter, so both need a binding.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), [this] { OKBtnClick(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), [this] { OKBtnClick(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] {
        // The result must be set before close(), because FormCloseQuery reads it to decide whether
        // to ask. Escape passes mrCancel, whereas the Cancel button passes mrNo.
        FModalResult = mrCancel;
        close();
    });
    // Zoom of the shown page: in, out, and back to 100 % with Ctrl+Shift+0.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] {
        // Clicking the frame's own button keeps the zoom steps in one place, and a disabled button
        // ignores the click.
        if (RichEditFrame1->Note())
            RichEditFrame1->ScalePlusBtn->click();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] {
        if (RichEditFrame1->Note())
            RichEditFrame1->ScaleMinusBtn->click();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0),
             [this] { RichEditFrame1->ScaleTB->setValue(100); });
    // On many keyboard layouts Shift turns 0 into a closing parenthesis and Qt can report that key
    // instead, so the same command is bound twice.
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_ParenRight),
             [this] { RichEditFrame1->ScaleTB->setValue(100); });

    // Each action gets the function to run and a condition on the window's present state. All
    // three need a note in the frame; Replace also needs a window that is not read-only.
    RichEditFrame1->SetActionHandler(
        QStringLiteral("Find"), [this] { FindExecute(0); },
        [this] { return RichEditFrame1->Note() != nullptr; });
    RichEditFrame1->SetActionHandler(
        QStringLiteral("Replace"), [this] { FindExecute(1); },
        [this] { return RichEditFrame1->Note() != nullptr && !FReadOnly; });
    RichEditFrame1->SetActionHandler(
        QStringLiteral("FindNext"), [this] { FindNextExecute(); },
        [this] { return RichEditFrame1->Note() != nullptr; });
}

// ---- the status bar

void TNoteEditForm::ShowWordCount(int Words, int SelectedWords)
{
    if (!FNotes)
        return;
    const QFontMetrics metrics(StatusBar1->font());
    // The panel rules do not know fonts: they measure through this callback, which uses the status
    // bar's font. It holds a reference to metrics and so must not outlive this call.
    const auto width = [&metrics](const QString &Text) { return metrics.horizontalAdvance(Text); };
    const Notes::TStatusPanelText words = Notes::WordCountPanel(true, Words, SelectedWords, width);
    WordsPanel->setText(words.Text);
    // Padding less 20 leaves one pixel on top of the width that the rules returned.
    WordsPanel->setFixedWidth(words.Width + noteCmdStatusPadding - 20);
    Notes::TNoteDatesInput input;
    TNote *note = Note();
    // A note that is not stored yet counts as no note for the dates panel, even though its dates
    // are filled in below.
    input.HasNote = note != nullptr && note->IsStored();
    input.StatusMode = Settings::Notes.StatusMode;
    if (note) {
        input.Created = note->Created();
        input.LastChanged = note->LastChanged();
    }
    const Notes::TStatusPanelText dates = Notes::NoteDatesPanel(input, width);
    DatesPanel->setText(dates.Text);
    // An empty text folds the panel to nothing instead of leaving a padded gap. A text 100 pixels
    // wide gets 121.
    DatesPanel->setFixedWidth(
        dates.Text.isEmpty() ? 0 : metrics.horizontalAdvance(dates.Text) + noteCmdStatusPadding);
}

void TNoteEditForm::StatusDatesClick()
{
    // The mode lives in the program's settings, not in this window, and ShowWordCount reads it
    // from there when it builds the dates panel. It therefore has to change before the recount.
    Settings::Notes.StatusMode = Notes::NextStatusMode(Settings::Notes.StatusMode);
    RichEditFrame1->UpdateWordCount();
}

void TNoteEditForm::StatusWordsClick()
{
    // Both counts are refreshed first, since the message reads the frame's fields directly.
    RichEditFrame1->UpdateWordCount();
    RichEditFrame1->UpdateCharCount();
    // Selected words take precedence; a selection count of zero means the whole page is reported.
    // With 5 of 200 words selected the message says 5, with none selected 200.
    const int words =
        RichEditFrame1->FSelWordCount != 0 ? RichEditFrame1->FSelWordCount : RichEditFrame1->FWordCount;
    ShowWindowMessageBox(this,
                         countsText(words, RichEditFrame1->FCharCountNoSpaces, RichEditFrame1->FCharCount),
                         LangText(noteCmdTxtCountsTitle), MB_OK | MB_ICONINFORMATION);
}

// ---- the tag bar

void TNoteEditForm::UpdateTagBar()
{
    // Rebuilding changes child widgets and sizes, which can lead back here. The flag makes such a
    // nested call do nothing.
    if (FTagBarBusy)
        return;
    FTagBarBusy = true;
    HeaderPan->setUpdatesEnabled(false);
    // Runs on every way out, including the early return for a hidden strip. Without it the header
    // would stay frozen and the busy flag would block all later updates.
    auto redraw = qScopeGuard([this] {
        HeaderPan->setUpdatesEnabled(true);
        HeaderPan->update();
        FTagBarBusy = false;
    });
    // A button being clicked may be among the old ones: they leave the bar now and go once the
    // click is over.
    for (QWidget *child : TagsPnl->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        // Taking the parent away at once keeps the old button out of the layout of the new chips
        // and out of the next search for children; deleteLater leaves the object alive until
        // control is back in the event loop.
        child->setParent(nullptr);
        child->deleteLater();
    }
    TagsPnl->setFixedWidth(0);
    TNote *note = Note();
    QFont font = TagsPnl->font();
    font.setPixelSize(ScaleToDPI(noteCmdTagFontPixels));
    const QFontMetrics metrics(font);
    const int buttonHeight = TagsPnl->height() - 4;
    // The tags follow the same rule as the title: where the title cannot be edited, the strip is
    // built read-only.
    const bool editable = Notes::TitleEditable(FSource, FReadOnly);

    Notes::TEditorTagBarInput input;
    input.Strip.HasNote = note != nullptr;
    input.Strip.ReadOnly = !editable;
    input.Strip.Tags = note ? note->Tags() : QString();
    input.Strip.SortTags = Settings::Tags.Sort;
    input.Strip.HeaderWidth = HeaderPan->contentsRect().width();
    // The strip has to share the header with the title, so the rules get the width of the title's
    // plain text as well as that of the whole header.
    if (HeaderTEF->RichViewEdit)
        input.Strip.TitleWidth =
            QFontMetrics(HeaderTEF->font()).horizontalAdvance(HeaderTEF->RichViewEdit->toPlainText());
    input.Strip.AddButtonHeight = buttonHeight;
    input.CanChooseTags = bool(NotesServices().ChooseItemTags);
    const Notes::TTagStripLayout strip = Notes::EditorTagBarLayout(
        input, [&metrics](const QString &Text) { return metrics.horizontalAdvance(Text); }, &ShortenTagName);
    // The bar also gives way while the title has the focus, so that the whole line is free for
    // typing. The chips are still built in that case; only a strip that is not shown at all stops
    // here.
    TagsPnl->setVisible(strip.Shown && (!HeaderTEF->RichViewEdit || !HeaderTEF->RichViewEdit->hasFocus()));
    if (!strip.Shown)
        return;
    TTagChipActions actions;
    if (NotesServices().TagButtonClick)
        actions.Click = [this](const QString &Tag) {
            // Checked again at the click: the window's note or the service may have changed since
            // the chips were made.
            if (TNote *shown = Note(); shown && NotesServices().TagButtonClick)
                NotesServices().TagButtonClick(shown->Tags(), Tag);
        };
    // Not stored until OK: the tag leaves the window's note only.
    actions.Remove = [this](const QString &Tag) {
        if (TNote *shown = Note())
            shown->RemoveTag(Tag);
    };
    actions.Add = [this] { AddTagBtnClick(); };
    FillTagChips(TagsPnl, strip, font, buttonHeight, actions);
    // Sets the bar against the right edge and centres it vertically. In a header 600 wide with a
    // strip of 150 and a right margin of 4, the left edge is 600 - 150 - 4 = 446. A bar taller
    // than the header starts at 0 instead of above it.
    TagsPnl->move(HeaderPan->width() - strip.Width - HeaderPan->contentsMargins().right(),
                  std::max(0, (HeaderPan->height() - TagsPnl->height()) / 2));
    TagsPnl->raise();
    // The title's text keeps clear of the bar lying over its right end.
    if (HeaderTEF->RichViewEdit)
        HeaderTEF->RichViewEdit->SetRightMargin(strip.Width);
}

// Does nothing without a note or without a chooser. The chooser gets the note itself, so it works
// on the window's unsaved tags, and the mouse position as the place to open.
void TNoteEditForm::AddTagBtnClick()
{
    // Chosen tags are the window's until OK stores them.
    if (TNote *note = Note(); note && NotesServices().ChooseItemTags)
        NotesServices().ChooseItemTags(*note, QCursor::pos());
}

// ---- find and replace

void TNoteEditForm::FindExecute(int Page)
{
    // The dialog is asked for on each call, and without one the command does nothing. Page is 0
    // for the find tab and 1 for the replace tab.
    TFindDialog *dialog = NotesFindDialog();
    if (!dialog)
        return;
    // Installed on every opening, because another window may have put its own handler in since the
    // last time.
    installFindHandler(*dialog);
    // The editor searches its own page: scope and options are the notes window's.
    dialog->SetGroupsShown(false, false);
    dialog->SearchTC->setCurrentIndex(Page);
    // A selection becomes the search text, but only within one paragraph: Qt marks a paragraph
    // break in selectedText() with U+2029, and a selection containing it leaves the previous
    // search text in place.
    const QString selected = RichEditFrame1->ActiveEditor()->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        dialog->FindCB->setEditText(selected);
    dialog->ShowModalOver(this);
    // The groups come back once the dialog has returned, so the notes window finds them when it
    // shows the same dialog.
    dialog->SetGroupsShown(true, true);
}

void TNoteEditForm::releaseFindHandler()
{
    // The shared dialog outlives the window: its buttons must not reach a window that is gone.
    TFindDialog *dialog = NotesFindDialog();
    // target() gives null when the handler is empty or of another type, such as one set by a
    // different kind of window. An editor's handler with another Owner is left alone too.
    const auto *handler = dialog->FOnFind.target<TNoteEditFindHandler>();
    if (handler && handler->Owner == this)
        dialog->FOnFind = nullptr;
}

void TNoteEditForm::installFindHandler(TFindDialog &Dialog)
{
    // The handler captures this window, which is why releaseFindHandler has to take it out before
    // the window goes. The active editor is looked up at each run, so a change of page between two
    // clicks is followed.
    Dialog.FOnFind = TNoteEditFindHandler{this, [this](TFindDialog &Sender) {
        QTextEdit *editor = RichEditFrame1->ActiveEditor();
        const QString text = Sender.FindCB->currentText();
        // An empty search text ends here, before the replace loop below could start with it.
        if (text.isEmpty())
            return;
        const QString replacement = Sender.ReplaceCB->currentText();
        const QTextDocument::FindFlags flags = findFlags(Sender, Sender.FForward);
        // Action 2 replaces everything, action 1 replaces the current match and moves on, and any
        // other value just searches.
        if (Sender.FAction == 2) {
            if (editor->isReadOnly())
                return;
            QTextCursor start = editor->textCursor();
            start.movePosition(QTextCursor::Start);
            editor->setTextCursor(start);
            int count = 0;
            // The loop runs forward from the start whatever direction the dialog has set.
            // insertText leaves the cursor behind the new text, so a replacement is not searched
            // again: replacing "a" with "aa" in "a a" gives "aa aa" and a count of 2.
            while (editor->find(text, flags & ~QTextDocument::FindBackward)) {
                editor->textCursor().insertText(replacement);
                ++count;
            }
            ShowWindowMessageBox(
                &Sender,
                count > 0 ? LangText(noteCmdTxtReplaced).replace(QLatin1String("%1"), QString::number(count))
                          : LangText(noteCmdTxtNotFound),
                LangText(noteCmdTxtInformation), MB_OK | MB_ICONINFORMATION);
            return;
        }
        // Replaces only what is selected and matches the search text, and only after an earlier
        // search has found something. With "cat" and no earlier find, the first click on Replace
        // just selects a match; the second replaces it, and the search below selects the next. In
        // a read-only page the click merely searches.
        if (Sender.FAction == 1 && !editor->isReadOnly() && !Sender.FFoundText.isEmpty() &&
            editor->textCursor().selectedText().compare(text, flags & QTextDocument::FindCaseSensitively
                                                                  ? Qt::CaseSensitive
                                                                  : Qt::CaseInsensitive) == 0)
            editor->textCursor().insertText(replacement);
        if (!findInEditor(editor, text, flags)) {
            // Clearing the found text makes the next Replace search first instead of overwriting
            // whatever is selected then.
            Sender.FFoundText.clear();
            ShowWindowMessageBox(&Sender, LangText(noteCmdTxtNotFound), LangText(noteCmdTxtInformation),
                                 MB_OK | MB_ICONINFORMATION);
            return;
        }
        Sender.FFoundText = editor->textCursor().selectedText();
    }};
}

void TNoteEditForm::FindNextExecute()
{
    // With no search text yet there is nothing to repeat, so the find page opens instead.
    TFindDialog *dialog = NotesFindDialog();
    if (!dialog || dialog->FindCB->currentText().isEmpty())
        return FindExecute(0);
    // F3 searches this window's page with the dialog's last settings, whoever used it last.
    installFindHandler(*dialog);
    // Resets a Replace or Replace all left over from the dialog's last use, so that F3 cannot
    // change the page.
    dialog->FAction = 0;
    dialog->FOnFind(*dialog);
}

// ---- entry functions

namespace {

TNoteEditForm *openNoteWindow(qint64 idNote)
{
    if (!MainWindowServices().FindItemWindow)
        return nullptr;
    // The cast yields null for a window of another class showing the item, and the caller then
    // opens an editor of its own.
    return qobject_cast<TNoteEditForm *>(MainWindowServices().FindItemWindow(idNote));
}

} // namespace

void ShowNoteEditor(qint64 idNote, qint64 idNoteTab, bool Deleted, const QString &AnchorText,
                    TUndoStack *UndoStack)
{
    const int anchor = Notes::NoteAnchorID(AnchorText);
    // Without a note id there is no window to look for, so a new one opens. An editor already open
    // for the note is sent to the page and anchor instead, and the Deleted and UndoStack arguments
    // are not used.
    if (idNote != 0)
        if (TNoteEditForm *open = openNoteWindow(idNote)) {
            open->Reopen(idNoteTab, anchor);
            return;
        }
    auto *form = new TNoteEditForm();
    form->FidNote = idNote;
    form->FidNoteTab = idNoteTab;
    form->FDeleted = Deleted;
    form->FidAnchor = anchor;
    form->FUndoStack = UndoStack;
    form->Show();
}

bool ShowNoteEditorModal(qint64 idNote, qint64 idNoteTab, bool Deleted, bool History)
{
    // The form reports through a pointer to this local variable. That holds because the loop below
    // does not end before the form is destroyed; mrNone stands until an answer is written.
    int result = TNoteEditForm::mrNone;
    auto *form = new TNoteEditForm();
    form->FidNote = idNote;
    form->FidNoteTab = idNoteTab;
    form->FDeleted = Deleted;
    form->FHistory = History;
    form->FModal = true;
    form->FModalResultTarget = &result;
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    QPointer<TNoteEditForm> guard(form);
    form->Show();
    // If Show has already closed and destroyed the form, the quit signal has been and gone, and a
    // loop started now would wait for good.
    if (guard)
        loop.exec();
    return result == TNoteEditForm::mrOK;
}

TNoteEditForm::TPropertiesDialog &TNoteEditForm::PropertiesDialog()
{
    // One function object for the whole program, made at the first call and returned by reference,
    // so assigning to it replaces the dialog for later callers.
    static TPropertiesDialog dialog = [](TNote *Note, TNoteIconList *Icons, TUndoStack *UndoStack,
                                         bool Silent, QWidget *Parent) {
        return ShowNotePropertiesDialog(Note, Icons, UndoStack, Silent, Parent);
    };
    return dialog;
}

namespace {

// A new note on the list, its properties asked; its id once stored, 0 when cancelled.
qint64 newNoteWithProperties(TNoteList &List, const QString &TitleHTML, TQRVLItem *SourceItem, bool Silent)
{
    TNote *note = List.AddNew();
    if (!TitleHTML.isEmpty())
        note->SetTitleHTML(TitleHTML);
    if (SourceItem) {
        // A message's status is not carried over to the note, while the tags are taken from any
        // source item.
        if (ItemTypeOfID(SourceItem->idItem()) != itMessage)
            note->SetStatus(SourceItem->Status());
        note->SetTags(SourceItem->Tags());
    }
    TNoteIconList icons(List.DB());
    icons.LoadAll();
    const TNoteEditForm::TPropertiesDialog &dialog = TNoteEditForm::PropertiesDialog();
    // The icon list is local, so the dialog must be done with it on return, and no undo stack is
    // passed. A cancelled dialog gives 0 as the id, which callers take as "no note".
    if (!dialog || !dialog(note, &icons, nullptr, Silent, nullptr))
        return 0;
    return note->idItem();
}

} // namespace

qint64 CreateNoteWithProperties(TDB &DB)
{
    TNoteList list(&DB, false);
    return newNoteWithProperties(list, QString(), nullptr, false);
}

void CreateNoteFromItem(const QString &TitleHTML, const QString &Text, TAttachmentList *Attachments,
                        bool TextIsPlain, TQRVLItem *SourceItem, bool Silent)
{
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!db)
        return;
    qint64 id = 0;
    {
        // This list is gone before the editor opens: only the id leaves the block, and the form
        // reaches the stored note through it.
        TNoteList list(db, false);
        id = newNoteWithProperties(list, TitleHTML, SourceItem, Silent);
    }
    if (id == 0)
        return;
    auto *form = new TNoteEditForm();
    form->FidNote = id;
    // Marks the note as just made from an item: OKBtnClick then stores its attachments, and
    // closing with mrAbort deletes the note again.
    form->FFromItem = true;
    form->FInitText = Text;
    form->FInitTextPlain = TextIsPlain;
    form->FInitAttachments = Attachments;
    if (!Silent) {
        form->Show();
        return;
    }
    // Filled as at its first show, stored and gone without ever showing; also when the store throws.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // The guard is the form's one owner here. OKBtnClick ends in close(), and with delete-on-close
    // still set the form would be deleted twice.
    auto free = qScopeGuard([form] { delete form; });
    form->FormShow();
    form->SetModalResult(TNoteEditForm::mrOK);
    form->OKBtnClick();
}
