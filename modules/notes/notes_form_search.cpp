/*
 * Runs the search box above the notes: typing reloads the trees pane, and the box's popup menu
 * chooses the field to match, the with-parents switch and a recent search. The choices live in
 * Settings::Notes and the history in Settings::NotesFind, and the menu's check marks are set from
 * those settings whenever it opens. setupSearch builds the menu without captions, so
 * searchLanguageChanged has to run after it. Handlers that change what matches save the open note
 * and set FSearchMatchesStale before they rebuild.
 */
#include "modules/notes/notes_form.h"

#include "modules/notes/core/note_filter_rules.h"
#include "modules/notes/core/note_header_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_view.h"
#include "items/modules/item_containers.h"
#include "items/views/tree_views.h"
#include "ui/common/search_edit.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

namespace {

const int searchTextOptions = 8569;
const int searchTextRecent = 10487;
const int searchTextNoHistory = 899;
const int searchTextWithParents = 1956;
const int searchCmdFind = 701;

} // namespace

void TNotesForm::setupSearch()
{
    FindCB->SetListItems(Settings::NotesFind);
    // Room for the prompt with the chosen field and the shortcut.
    FindCB->setMinimumWidth(ScaleToDPI(220));

    // The recent searches, a separator, the four fields, a separator and the with-parents switch.
    FindFieldsPM = MakeFindFieldsMenu(this, RecentSMI, [this] { RecentSMIPopup(); });
    // Addresses of the members, so the loop below can fill them; the later arrays hold the actions
    // themselves and are valid only after this setup.
    QAction **fields[] = {&MenuItem1, &MenuItem2, &MenuItem3, &MenuItem4};
    auto *fieldGroup = new QActionGroup(FindFieldsPM);
    for (int entry = 0; entry < Notes::NoteSearchFieldEntries; ++entry) {
        QAction *action = FindFieldsPM->addAction(QString());
        action->setObjectName(QStringLiteral("MenuItem%1").arg(entry + 1));
        action->setCheckable(true);
        // The entry number, 0 to 3, travels with the action and is read back in FindPopupClick;
        // MenuItem1 carries 0.
        action->setData(entry);
        fieldGroup->addAction(action);
        // triggered comes from a user's choice and not from setChecked, so FindFieldsPMPopup can
        // set the marks without starting a search.
        connect(action, &QAction::triggered, this, [this, action] { FindPopupClick(action); });
        *fields[entry] = action;
    }
    FindFieldsPM->addSeparator();
    WithParentsMI = FindFieldsPM->addAction(QString());
    WithParentsMI->setObjectName(QStringLiteral("WithParentsMI"));
    WithParentsMI->setCheckable(true);
    connect(WithParentsMI, &QAction::triggered, this, [this] { WithParentsMIClick(); });
    connect(FindFieldsPM, &QMenu::aboutToShow, this, [this] { FindFieldsPMPopup(); });
    FindCB->SetPopup(FindFieldsPM);

    connect(FindCB, &TMySearchEdit::Change, this, [this] { FindCBChange(); });
    // Leaving the box also ends a search, so the text reaches the history without Enter.
    connect(FindCB, &QLineEdit::editingFinished, this, [this] { FindCBExit(); });
    // Enter never reaches the line edit's own handling: the history hears of it here.
    connect(FindCB, &TMySearchEdit::KeyDown, this, [this](QKeyEvent *Key) {
        if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)
            FindCBExit();
    });
}

QString TNotesForm::searchShortcutText() const
{
    return ShortCutToKeySequence(LookupShortcut(searchCmdFind, true)).toString(QKeySequence::NativeText);
}

void TNotesForm::searchLanguageChanged()
{
    RecentSMI->setTitle(LangText(searchTextRecent));
    QAction *fields[] = {MenuItem1, MenuItem2, MenuItem3, MenuItem4};
    for (int entry = 0; entry < Notes::NoteSearchFieldEntries; ++entry)
        fields[entry]->setText(Notes::NoteSearchFieldCaption(entry));
    WithParentsMI->setText(LangText(searchTextWithParents));
    // A field this window does not offer (from an older settings file) searches all fields.
    Settings::Notes.FindField =
        Notes::NoteFindFieldOfEntry(Notes::NoteSearchFieldEntry(Settings::Notes.FindField));
    // Read again after the setting was rewritten above. It indexes the four actions, and their
    // captions must already be set because the prompt below quotes one.
    const int entry = Notes::NoteSearchFieldEntry(Settings::Notes.FindField);
    FindCB->SetGrayText(Notes::SearchBoxPrompt(fields[entry]->text(), searchShortcutText()));
    FindCB->SetButtonHintText(LangText(searchTextOptions));
    FindCB->setAccessibleName(Notes::SearchBoxPrompt(QString(), QString()).trimmed());
    FindCB->SearchButton()->setAccessibleName(LangText(searchTextOptions));
    FindFieldsPM->setAccessibleName(LangText(searchTextOptions));
    RecentSMI->setAccessibleName(LangText(searchTextRecent));
    filterLanguageChanged();
}

// Runs on each change of the text and is reused by the with-parents switch and the recent
// searches. The open note is saved and the focused one remembered first, while the old tree still
// stands; the reload comes last.
void TNotesForm::FindCBChange()
{
    RichEditFrame1->SaveNote();
    RememberFocusedNote();
    // Back from a search, each notebook opens on the note it remembers.
    if (FindCB->text().trimmed().isEmpty())
        Trees().Store(false);
    FSearchMatchesStale = true;
    LoadTreesPane(QString());
    if (NotesVT->currentIndex().isValid())
        NotesVT->scrollTo(NotesVT->currentIndex());
}

// Keeps the trimmed text in the history if NoteSearchKept accepts it, then hands the box the
// updated list. Enter and leaving the box both lead here, so it may run twice for one text.
void TNotesForm::FindCBExit()
{
    const QString text = FindCB->text().trimmed();
    if (!Notes::NoteSearchKept(text))
        return;
    PushHistoryItem(Settings::NotesFind, text);
    FindCB->SetListItems(Settings::NotesFind);
}

void TNotesForm::FindFieldsPMPopup()
{
    QAction *fields[] = {MenuItem1, MenuItem2, MenuItem3, MenuItem4};
    const int checked = Notes::NoteSearchFieldEntry(Settings::Notes.FindField);
    for (int entry = 0; entry < Notes::NoteSearchFieldEntries; ++entry)
        fields[entry]->setChecked(entry == checked);
    WithParentsMI->setChecked(Settings::Notes.FindWithParents);
}

void TNotesForm::FindPopupClick(QAction *Entry)
{
    const int entry = Entry->data().toInt();
    Settings::Notes.FindField = Notes::NoteFindFieldOfEntry(entry);
    // Sets the marks from the setting just stored, so menu and setting agree even before the next
    // opening.
    FindFieldsPMPopup();
    FindCB->SetGrayText(Notes::SearchBoxPrompt(Entry->text(), searchShortcutText()));
    // With an empty box the new field only changes the prompt; there are no matches to redo.
    if (!FindCB->text().isEmpty()) {
        // Other fields, other hits: the notes are matched again.
        RichEditFrame1->SaveNote();
        FSearchMatchesStale = true;
        RebuildNoteTree(false, QString());
    }
}

void TNotesForm::WithParentsMIClick()
{
    // The setting is flipped rather than read from the action, whose mark is set from it at the
    // next opening.
    Settings::Notes.FindWithParents = !Settings::Notes.FindWithParents;
    FindCBChange();
}

void TNotesForm::RecentSMIPopup()
{
    FillRecentSearchesMenu(RecentSMI, Notes::NoteRecentSearchesShown(Settings::NotesFind),
                           LangText(searchTextNoHistory), this,
                           [this](int Index, const QString &) { RecentFindClick(Index); });
}

void TNotesForm::RecentFindClick(int Index)
{
    // Index is a position in Settings::NotesFind: with three entries, 0 to 2 pass and 3 is
    // ignored.
    if (Index < 0 || Index >= Settings::NotesFind.size())
        return;
    ChooseRecentSearch(*FindCB, Settings::NotesFind, Settings::NotesFind.at(Index),
                       [this] { FindCBChange(); });
}
