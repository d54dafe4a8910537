// The notes window's title formatting, conversion of notes to events and to-dos, mail, print, word
// counts, word wrap, zoom and spelling commands.

#include "modules/notes/notes_form.h"

#include "modules/notes/core/note_command_rules.h"
#include "modules/notes/core/note_format_rules.h"
#include "modules/notes/notes_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/mail_handoff.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/search_highlight.h"
#include "ui/richtext/spelling/live/frame_spelling.h"
#include "ui/richtext/spelling/live/live_spell.h"

#include <QAction>
#include <QColorDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QMenu>
#include <QTextCursor>

namespace {

// Builds the commands that act on the notes chosen in the tree and carries them out.
// setupFormatCommands creates the actions and menus once and ties the tree's selection signals to
// UpdateFormatCommands, which decides what is shown and enabled. The style and colour commands end
// in ApplyTitleFormat, which rewrites the stored titles. Converting, mailing and printing save
// pending edits before the notes are handed to service callbacks, and callbacks that may be empty
// are tested first. The message and colour hooks, when set, replace the dialogs.
enum : int {
    fmtTxtFont = 453,
    fmtTxtBold = 450,
    fmtTxtItalic = 451,
    fmtTxtUnderline = 452,
    fmtTxtFontColor = 455,
    fmtTxtBackColor = 456,
    fmtTxtConvertTo = 6776,
    fmtTxtEvents = 1064,
    fmtTxtToDos = 1065,
    fmtTxtSendMail = 8698,
    fmtTxtPrint = 8900,
    fmtTxtWordCount = 449,
    fmtTxtCounts = 520,
    fmtTxtWordWrap = 482,
    fmtTxtZoomIn = 3502,
    fmtTxtZoomOut = 3503,
    fmtTxtResetZoom = 58,
    fmtTxtSpelling = 720,
    fmtTxtSpellingDone = 733,
    fmtTxtInformation = 83,
    fmtTxtItemsStored = 1972,
    fmtTxtCreated = 1973,
};
// The noun of ItemCountText for notes.
constexpr int fmtNounKindNote = 2;
// This and the next number index ModuleEnabled, so they must match the positions used there.
constexpr int fmtCalendarModule = 1;
constexpr int fmtToDoModule = 2;

// Read afresh on each call, so a toggle always starts from the settings as they are now.
Notes::TWrapSettings currentWrap()
{
    return {Settings::Notes.WordWrap, Settings::Notes.ShowRuler, Settings::Notes.MarginRight};
}

} // namespace

// NotesVT must exist before this runs, because its selection model is connected here. The call to
// UpdateFormatCommands has to stay last: it dereferences the menus and actions without null
// checks.
void TNotesForm::setupFormatCommands()
{
    // The form is the parent and so owns each action. The tag is the negated text number, for
    // example -450 for FontBoldMI.
    const auto action = [this](const char *Name, int Text) {
        auto *a = new QAction(LangText(Text), this);
        a->setObjectName(QString::fromLatin1(Name));
        SetTag(a, -Text);
        return a;
    };
    // A submenu is represented in its parent menu by its menuAction, so the tag goes there and not
    // on the menu.
    const auto menu = [this](const char *Name, int Text) {
        auto *m = new QMenu(LangText(Text), this);
        m->setObjectName(QString::fromLatin1(Name));
        SetTag(m->menuAction(), -Text);
        return m;
    };

    FormatFontSMI = menu("FormatFontSMI", fmtTxtFont);
    FontBoldMI = action("FontBoldMI", fmtTxtBold);
    FontItalicMI = action("FontItalicMI", fmtTxtItalic);
    FontUnderlineMI = action("FontUnderlineMI", fmtTxtUnderline);
    for (QAction *entry : {FontBoldMI, FontItalicMI, FontUnderlineMI}) {
        entry->setCheckable(true);
        FormatFontSMI->addAction(entry);
        // triggered fires on a user's click but not on setChecked, so FormatFontSMIPopup can
        // refresh the checks without reformatting any title.
        connect(entry, &QAction::triggered, this, [this, entry] { FontStyleMIClick(entry); });
    }
    FormatFontSMI->addSeparator();
    FontColorMI = menu("FontColorMI", fmtTxtFontColor);
    FontBackColorMI = menu("FontBackColorMI", fmtTxtBackColor);
    FormatFontSMI->addMenu(FontColorMI);
    FormatFontSMI->addMenu(FontBackColorMI);
    // The connections below keep copies of this lambda, so it may hold only values that outlive
    // this method: the form pointer, not references to locals.
    const auto fillColors = [this](QMenu *Menu, bool Back) {
        const QPointer<TNotesForm> self(this);
        BuildTextColorMenu(
            Menu,
            [self, Back](QAction *Chosen) {
                // The weak pointer turns a choice that arrives after the form is destroyed into a
                // no-op.
                if (!self)
                    return;
                // The chosen entry carries its colour in its tag. A tag of -1 is no colour:
                // SetFontColor and SetBackColor take it as a request to ask the user.
                const auto color = qint32(MenuItemTag(Chosen));
                Back ? self->SetBackColor(color) : self->SetFontColor(color);
            },
            Back ? clNone : clWindowText, Back ? clNone : clWindowText);
    };
    // The colours are built again each time the menu is about to open, so the entries are not left
    // as they were at startup.
    connect(FontColorMI, &QMenu::aboutToShow, this, [fillColors, this] { fillColors(FontColorMI, false); });
    connect(FontBackColorMI, &QMenu::aboutToShow, this,
            [fillColors, this] { fillColors(FontBackColorMI, true); });
    // Filled now too, so the entries are there before the first show (keyboard, tests).
    fillColors(FontColorMI, false);
    fillColors(FontBackColorMI, true);
    connect(FormatFontSMI, &QMenu::aboutToShow, this, [this] { FormatFontSMIPopup(); });

    ConvertToSMI = menu("ConvertToSMI", fmtTxtConvertTo);
    ConvertToAppointment = action("ConvertToAppointment", fmtTxtEvents);
    ConvertToTask = action("ConvertToTask", fmtTxtToDos);
    ConvertToSMI->addAction(ConvertToAppointment);
    ConvertToSMI->addAction(ConvertToTask);
    connect(ConvertToAppointment, &QAction::triggered, this, [this] { ConvertToAppointmentExecute(); });
    connect(ConvertToTask, &QAction::triggered, this, [this] { ConvertToTaskExecute(); });

    SendMail = action("SendMail", fmtTxtSendMail);
    connect(SendMail, &QAction::triggered, this, [this] { SendMailMIClick(); });
    Print = action("Print", fmtTxtPrint);
    connect(Print, &QAction::triggered, this, [this] { PrintExecute(); });
    WordsCount = action("WordsCount", fmtTxtWordCount);
    connect(WordsCount, &QAction::triggered, this, [this] { WordsCountExecute(); });
    WordWrap = action("WordWrap", fmtTxtWordWrap);
    WordWrap->setCheckable(true);
    WordWrap->setChecked(Settings::Notes.WordWrap);
    connect(WordWrap, &QAction::triggered, this, [this] { WordWrapExecute(); });
    ZoomInMI = action("ZoomInMI", fmtTxtZoomIn);
    ZoomOutMI = action("ZoomOutMI", fmtTxtZoomOut);
    ZoomResetMI = action("ZoomResetMI", fmtTxtResetZoom);
    connect(ZoomInMI, &QAction::triggered, this, [this] { ZoomInMIClick(); });
    connect(ZoomOutMI, &QAction::triggered, this, [this] { ZoomOutMIClick(); });
    connect(ZoomResetMI, &QAction::triggered, this, [this] { ZoomResetMIClick(); });
    CheckSpelling = action("CheckSpelling", fmtTxtSpelling);
    CheckSpelling->setShortcut(QKeySequence(Qt::Key_F7));
    CheckSpelling->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut works only for an action that belongs to a widget. Adding it to the form makes F7
    // work while the form or one of its children has the focus.
    addAction(CheckSpelling);
    connect(CheckSpelling, &QAction::triggered, this, [this] { CheckSpellingExecute(); });
    // The entries follow the chosen rows, wherever they are placed.
    if (QItemSelectionModel *rows = NotesVT->selectionModel()) {
        connect(rows, &QItemSelectionModel::selectionChanged, this, [this] { UpdateFormatCommands(); });
        // Qt reports the current row apart from the selection, and it can move while the selection
        // stays the same. Both signals are needed because some entries depend on the focused note
        // and others on the number selected.
        connect(rows, &QItemSelectionModel::currentChanged, this, [this] { UpdateFormatCommands(); });
    }
    UpdateFormatCommands();
}

// Recomputes every state from scratch, so it can be called at any time and in any order. Entries
// for a single note follow the focused note, the others follow the count of selected ids.
void TNotesForm::UpdateFormatCommands()
{
    const int selected = SelectedIDsText(NotesVT, false, true).split(u',', Qt::SkipEmptyParts).size();
    const bool focused = FocusedNote() != nullptr;
    FormatFontSMI->menuAction()->setVisible(focused);
    const TNotesServices &services = NotesServices();
    // A conversion is offered only when its module is switched on and a callback exists to create
    // the item.
    ConvertToAppointment->setVisible(ModuleEnabled[fmtCalendarModule] && bool(services.CreateTaskFromItem));
    ConvertToTask->setVisible(ModuleEnabled[fmtToDoModule] && bool(services.CreateToDoFromItem));
    // The upper limit is inclusive, and an empty selection disables converting.
    // convertSelectedNotes tests the same limit again on the notes it finds.
    const bool convertible = selected >= 1 && selected <= Notes::MaxNotesToConvert;
    // The second menu is looked up by object name because it may not exist, in which case null is
    // skipped. Each menu hides when neither of its two targets is available.
    for (QMenu *convert : {ConvertToSMI, findChild<QMenu *>(QStringLiteral("ConvertToASMI"))})
        if (convert) {
            convert->menuAction()->setVisible(ConvertToAppointment->isVisible() ||
                                              ConvertToTask->isVisible());
            convert->menuAction()->setEnabled(convertible);
        }
    SendMail->setEnabled(selected > 0);
    // The rows' menu holds the focus while it is open; its entries act on the tree.
    const bool treeFocused = NotesVT->hasFocus() || (NotePM && NotePM->isVisible());
    Print->setEnabled(selected > 0 && treeFocused && bool(services.PrintSelected));
    WordsCount->setEnabled(focused);
    CheckSpelling->setEnabled(focused);
    WordWrap->setChecked(Settings::Notes.WordWrap);
}

// Kind is 0 for bold, 1 for italic, 2 for underline, 3 for the text colour and 4 for the
// background. Value is 1 or 0 for the styles and a colour for the last two. Nothing happens
// without selected ids or a database.
void TNotesForm::ApplyTitleFormat(int Kind, qint32 Value)
{
    const QStringList ids = SelectedIDsText(NotesVT, true, true).split(u',', Qt::SkipEmptyParts);
    if (ids.isEmpty() || !FDB)
        return;
    const auto kind = Notes::TTitleFormat(Kind);
    // Symbolic colours are resolved to plain RGB before they go into the title. clNone is passed
    // on unchanged, so that the formatter can still tell it from a real colour.
    if (kind == Notes::TTitleFormat::TextColor || kind == Notes::TTitleFormat::BackColor)
        if (Value != qint32(clNone))
            Value = qint32(ColorToRGB(TColor(Value)));
    {
        // All titles share one transaction, and Commit is reached only after every note found has
        // been stored. The inner block ends the transaction before the window is repainted.
        TWriteTransaction transaction(*FDB, 1);
        for (const QString &id : ids) {
            // Notes gone meanwhile are skipped.
            auto *note = static_cast<TNote *>(Notes().FindItem(id.toLongLong()));
            if (!note)
                continue;
            // The new HTML is derived from each note's own title, so one command can run over
            // notes with different titles.
            note->SetTitleHTML(Notes::FormattedTitle(note->TitleHTML(), kind, Value));
            note->Store(true);
        }
        transaction.Commit();
    }
    // The rows draw the notes' titles themselves; a rebuild would drop the selection.
    NotesVT->viewport()->update();
    ShowFocusedNote(true);
}

// The new state is applied to the whole selection, not toggled note by note. If the focused title
// is bold and the others are not, clicking Bold clears the check and sends kind 0 with value 0 to
// all of them.
void TNotesForm::FontStyleMIClick(QAction *Entry)
{
    // Any entry other than bold or italic counts as underline, so a further style entry would need
    // its own case here.
    const int kind = Entry == FontBoldMI ? 0 : Entry == FontItalicMI ? 1 : 2;
    // The entry toggled its check on the click: checked now means it was clear before.
    ApplyTitleFormat(kind, Entry->isChecked() ? 1 : 0);
}

// A colour of -1 asks the user, starting from the window text colour. Cancelling returns before
// any title is touched.
void TNotesForm::SetFontColor(qint32 Color)
{
    if (Color == -1) {
        qint32 chosen = qint32(ColorToRGB(clWindowText));
        if (FormatChooseColorHook) {
            if (!FormatChooseColorHook(chosen))
                return;
        } else {
            const QColor picked = QColorDialog::getColor(ToQColor(TColor(chosen)), this);
            if (!picked.isValid())
                return;
            chosen = qint32(FromQColor(picked));
        }
        Color = chosen;
    }
    // The number is cast to Notes::TTitleFormat, so it must stay in step with that enum.
    ApplyTitleFormat(3, Color);
}

void TNotesForm::SetBackColor(qint32 Color)
{
    if (Color == -1) {
        // The hook starts from clNone, meaning no background yet. The dialog below starts from
        // white instead, since clNone is not a colour it could show.
        qint32 chosen = qint32(clNone);
        if (FormatChooseColorHook) {
            if (!FormatChooseColorHook(chosen))
                return;
        } else {
            const QColor picked = QColorDialog::getColor(QColor(Qt::white), this);
            if (!picked.isValid())
                return;
            chosen = qint32(FromQColor(picked));
        }
        Color = chosen;
    }
    ApplyTitleFormat(4, Color);
}

// Runs before the menu opens, so the checks show the focused title. FontStyleMIClick relies on
// this, as it takes the toggled check as the wanted state. Without a focused note the checks come
// from an empty title.
void TNotesForm::FormatFontSMIPopup()
{
    TNote *note = FocusedNote();
    const Notes::TTitleStyleChecks checks = Notes::TitleStyleChecks(note ? note->TitleHTML() : QString());
    FontBoldMI->setChecked(checks.Bold);
    FontItalicMI->setChecked(checks.Italic);
    FontUnderlineMI->setChecked(checks.Underline);
}

// Both conversions share this path and differ only in the callback. It either converts all the
// notes found or, when there are none or too many, converts nothing.
void TNotesForm::convertSelectedNotes(bool ToEvents)
{
    const auto &create = ToEvents ? NotesServices().CreateTaskFromItem : NotesServices().CreateToDoFromItem;
    if (!create || !FDB)
        return;
    // Saving comes first because the texts passed on below are read from the notes, not from the
    // editor.
    RichEditFrame1->SaveNote();
    std::vector<TNote *> notes;
    // Ids that no longer lead to a note drop out here, so the limit and the final count refer to
    // notes really found.
    for (const QString &id : GetSelection(false).split(u',', Qt::SkipEmptyParts))
        if (auto *note = dynamic_cast<TNote *>(Notes().FindItem(id.toLongLong())))
            notes.push_back(note);
    if (notes.empty() || int(notes.size()) > Notes::MaxNotesToConvert)
        return;
    // Several notes are stored unseen: one editor each would bury the window.
    const bool silent = notes.size() > 1;
    for (TNote *note : notes) {
        note->LoadTabs(true);
        TAttachmentList &attachments = note->Attachments();
        // Attachments are loaded only when the list is still empty, so a filled list is not loaded
        // twice. A note with id 0 is left alone.
        if (attachments.Count() == 0 && note->idItem() != 0)
            LoadAttachments(attachments, false);
        // The callback receives pointers to the note and to its own attachment list, not copies.
        create(*FDB, Notes::ConvertedNoteTitle(note->Link(), note->Title()), note->AllTabsText(),
               &attachments, note, silent);
    }
    // A single note was passed with silent set to false, so only a batch gets the summary message.
    if (!silent)
        return;
    const QString text = LangText(fmtTxtItemsStored) + u'\n' + LangText(fmtTxtCreated) + u' ' +
                         ItemCountText(int(notes.size()), fmtNounKindNote);
    const QString caption = LangText(fmtTxtInformation);
    const unsigned flags = MB_OK | MB_ICONINFORMATION;
    if (FormatMessageHook)
        FormatMessageHook(text, caption, flags);
    else
        ShowWindowMessageBox(this, text, caption, flags);
}

void TNotesForm::ConvertToAppointmentExecute()
{
    convertSelectedNotes(true);
}

void TNotesForm::ConvertToTaskExecute()
{
    convertSelectedNotes(false);
}

void TNotesForm::SendMailMIClick()
{
    const QString ids = GetSelection(false);
    if (ids.isEmpty() || !FDB)
        return;
    SaveData();
    const auto &services = EditorFrameServices();
    // Decided once, so the body is built in the same format that the mail is later sent in.
    const bool asHTML = services.HasDefaultMailAccount && services.HasDefaultMailAccount(FDB);
    // Pictures of the pages come back as attachments, named as the body refers to them.
    TAttachmentList pictures(FDB, 0);
    QString body;
    // Without the callback the body is the plain text of all the notes' tabs, with a blank line
    // between notes.
    if (services.NotesToMailBody) {
        body = services.NotesToMailBody(FDB, ids, QString(), asHTML, &pictures);
    } else {
        QStringList texts;
        for (const QString &id : ids.split(u',', Qt::SkipEmptyParts))
            if (auto *note = static_cast<TNote *>(Notes().FindItem(id.toLongLong()))) {
                if (note->Tabs().Count() == 0)
                    note->LoadTabs(false);
                texts << note->AllTabsText();
            }
        body = texts.join(QStringLiteral("\n\n"));
    }
    const TMailAttachmentFiles files = MailPictureFiles(pictures);
    TNote *focused = FocusedNote();
    // Ids are separated by commas, so "12" is a single note and "12,15" is not. With several notes
    // the subject stays empty.
    const bool single = !ids.contains(u',');
    SendMailThroughMAPI(FDB, single && focused ? focused->Title() : QString(), body,
                        files.isEmpty() ? nullptr : &files, QString(), false, asHTML);
}

// The enabled state is tested again because this method can also be reached without the action. It
// keeps the rule from UpdateFormatCommands that the tree must have the focus or its menu be open.
void TNotesForm::PrintExecute()
{
    const auto &print = NotesServices().PrintSelected;
    const QString ids = GetSelection(false);
    if (!print || ids.isEmpty() || !Print->isEnabled())
        return;
    RichEditFrame1->SaveNote();
    print(ids);
}

// Counts each note on its own and adds up the results, so notes with 120 and 30 words give 150.
// The sum is kept in FSelWordCount and shown at once.
void TNotesForm::CountSelectedWords()
{
    qint32 words = 0;
    for (const QString &id : GetSelection(false).split(u',', Qt::SkipEmptyParts)) {
        auto *note = static_cast<TNote *>(Notes().FindItem(id.toLongLong()));
        if (!note)
            continue;
        // Tabs are loaded only for notes that have none in memory yet.
        if (note->Tabs().Count() == 0)
            note->LoadTabs(false);
        QStringList texts;
        for (int i = 0; i < note->Tabs().Count(); ++i)
            texts << note->Tabs().Items(i)->Text();
        words += Notes::CountTexts(texts).Words;
    }
    FSelWordCount = words;
    ShowWordCounts(FSelWordCount, 0);
}

// Gathers the texts of all selected notes and counts them in one call. Unlike CountSelectedWords
// it only stores the results and shows nothing.
void TNotesForm::CountSelectedCharacters()
{
    QStringList texts;
    for (const QString &id : GetSelection(false).split(u',', Qt::SkipEmptyParts)) {
        auto *note = static_cast<TNote *>(Notes().FindItem(id.toLongLong()));
        if (!note)
            continue;
        if (note->Tabs().Count() == 0)
            note->LoadTabs(false);
        for (int i = 0; i < note->Tabs().Count(); ++i)
            texts << note->Tabs().Items(i)->Text();
    }
    const Notes::TTextCounts counts = Notes::CountTexts(texts);
    FSelCharCount = counts.CharsNoSpaces;
    FSelCharCountWithSpaces = counts.Chars;
}

// The numbers come from the editor or from the selected rows. A text selection in the editor wins,
// so with three rows chosen and a phrase marked, the editor's counts are shown.
void TNotesForm::WordsCountExecute()
{
    const int selected = GetSelection(false).split(u',', Qt::SkipEmptyParts).size();
    const bool textSelection =
        RichEditFrame1->ActiveEditor() && RichEditFrame1->ActiveEditor()->textCursor().hasSelection();
    Notes::TTextCounts counts;
    if (selected < 2 || textSelection) {
        // These two calls refresh the frame's counters and must come before the reads below, which
        // would otherwise see old numbers.
        RichEditFrame1->UpdateWordCount();
        RichEditFrame1->UpdateCharCount();
        // A count of zero for the marked text means there is nothing to report for it, and the
        // count of the whole text is used.
        counts.Words =
            RichEditFrame1->FSelWordCount != 0 ? RichEditFrame1->FSelWordCount : RichEditFrame1->FWordCount;
        counts.CharsNoSpaces = RichEditFrame1->FCharCountNoSpaces;
        counts.Chars = RichEditFrame1->FCharCount;
    } else {
        CountSelectedWords();
        CountSelectedCharacters();
        // The values are assigned by position: words, characters without spaces, then characters
        // with spaces.
        counts = {FSelWordCount, FSelCharCount, FSelCharCountWithSpaces};
    }
    const QString text = Notes::CountsText(LangText(fmtTxtCounts), counts);
    const QString caption = LangText(fmtTxtWordCount);
    const unsigned flags = MB_OK | MB_ICONINFORMATION;
    if (FormatMessageHook)
        FormatMessageHook(text, caption, flags);
    else
        ShowWindowMessageBox(this, text, caption, flags);
}

// The toggle can change the right margin along with the wrap, so both are written back. The
// settings are stored before the page view is asked to lay itself out again.
void TNotesForm::WordWrapExecute()
{
    const Notes::TWrapSettings now = Notes::WrapSettingsAfterToggle(currentWrap());
    Settings::Notes.WordWrap = now.WordWrap;
    Settings::Notes.MarginRight = now.MarginRight;
    WordWrap->setChecked(now.WordWrap);
    // The frame may have no page view. The new settings are kept even then.
    if (TPageView *view = PageViewOf(*RichEditFrame1)) {
        view->UpdatePageLayout();
        if (!now.WordWrap)
            view->FitPicturesToWidth(true);
    }
}

// Like the other two zoom commands, this does nothing when the frame has no page view.
void TNotesForm::ZoomInMIClick()
{
    if (TPageView *view = PageViewOf(*RichEditFrame1))
        view->ZoomIn();
}

void TNotesForm::ZoomOutMIClick()
{
    if (TPageView *view = PageViewOf(*RichEditFrame1))
        view->ZoomOut();
}

void TNotesForm::ZoomResetMIClick()
{
    if (TPageView *view = PageViewOf(*RichEditFrame1))
        view->ResetZoom();
}

// Needs a focused note and a spelling object, which is reached through the frame's search
// highlight. If either is absent, it ends silently.
void TNotesForm::CheckSpellingExecute()
{
    TSearchHighlight *highlight = SearchHighlight(*RichEditFrame1);
    TFrameSpelling *spelling = highlight ? highlight->Spelling() : nullptr;
    if (!FocusedNote() || !spelling)
        return;
    // A false result ends the command without the closing message.
    if (!spelling->LiveSpell().CheckSpelling())
        return;
    const QString text = LangText(fmtTxtSpellingDone);
    const QString caption = LangText(fmtTxtSpelling);
    const unsigned flags = MB_OK | MB_ICONINFORMATION;
    if (FormatMessageHook)
        FormatMessageHook(text, caption, flags);
    else
        ShowWindowMessageBox(this, text, caption, flags);
}
