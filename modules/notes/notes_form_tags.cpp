// Tags of notes in the notes window: the tags submenu, tags typed in the title or text, and the
// tag strip's buttons.

#include "modules/notes/notes_form.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/tree_view.h"
#include "items/modules/notes.h"
#include "modules/notes/core/note_tag_rules.h"
#include "modules/notes/notes_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

// Numbers of the language texts; setupTags also sets them, negated, as the tags of the menu and
// its entries.
const int tagsTextMenu = 225;
const int tagsTextAdd = 46;
const int tagsTextEdit = 8606;
const int tagsTextRemoveAll = 8607;

// A note as the tags menu asks about it.
class TTagsMenuNote : public TTaggedItem
{
public:
    // Keeps only the pointer, so the note must outlive this object; TagsMIPopup makes these
    // objects afresh at each opening.
    explicit TTagsMenuNote(const TNote *Note) : m_note(Note) {}
    qint64 idItem() const override { return m_note->idItem(); }
    bool HasTag(const QString &Tag) const override { return m_note->HasTag(Tag); }

private:
    const TNote *m_note;
};

} // namespace

// Must run once HeaderTEF and RichEditFrame1 exist: a missing one is passed over here and gets no
// tag callback.
void TNotesForm::setupTags()
{
    // The rows' menu places the submenu; it owns nothing until then.
    TagsMI = new QMenu(LangText(tagsTextMenu), this);
    TagsMI->setObjectName(QStringLiteral("TagsMI"));
    SetTag(TagsMI, -tagsTextMenu);
    // One row per fixed entry: object name, text number, the form member that receives the action
    // and the method its click runs. A row with a null name becomes a separator.
    const struct
    {
        const char *Name;
        int Text;
        QAction *TNotesForm::*Member;
        void (TNotesForm::*Click)();
    } fixed[] = {
        {"TagsAddMI", tagsTextAdd, &TNotesForm::TagsAddMI, &TNotesForm::TagsAddMIClick},
        {"TagsEditMI", tagsTextEdit, &TNotesForm::TagsEditMI, &TNotesForm::TagsEditMIClick},
        {nullptr, 0, nullptr, nullptr},
        {"TagsRemoveAllMI", tagsTextRemoveAll, &TNotesForm::TagsRemoveAllMI,
         &TNotesForm::TagsRemoveAllMIClick},
        {nullptr, 0, nullptr, nullptr},
    };
    for (const auto &entry : fixed) {
        if (!entry.Name) {
            TagsMI->addSeparator();
            continue;
        }
        QAction *action = TagsMI->addAction(LangText(entry.Text));
        action->setObjectName(QString::fromLatin1(entry.Name));
        SetTag(action, -entry.Text);
        // TagsMIPopup enables and disables the entries through these members, so they must be
        // filled before the menu can open.
        this->*entry.Member = action;
        connect(action, &QAction::triggered, this, entry.Click);
    }
    connect(TagsMI, &QMenu::aboutToShow, this, &TNotesForm::TagsMIPopup);

    // Tags picked in the header strip and hash tags typed in the text take the same path, which
    // changes the focused note only.
    if (HeaderTEF)
        HeaderTEF->OnTagSelected = [this](TTagEditFrame *, const QString &Tag) { AddTagFromEditor(Tag); };
    if (RichEditFrame1)
        RichEditFrame1->OnHashTag = [this](const QString &Tag) { AddTagFromEditor(Tag); };
}

// Brings the menu up to date just before it opens: finds the selected notes, hands them to
// BuildTagsMenu with the known tag names, then enables the fixed entries.
void TNotesForm::TagsMIPopup()
{
    const QString selection = GetSelection(false);
    std::vector<TTagsMenuNote> notes;
    // With "5,,7" the empty part is dropped and 5 and 7 are looked up; an id that finds no item,
    // or an item that is not a note, is skipped.
    for (const QString &id : selection.split(u',', Qt::SkipEmptyParts))
        if (auto *note = dynamic_cast<TNote *>(Notes().FindItem(id.toLongLong())))
            notes.emplace_back(note);
    // The pointers are taken only after notes is full: a growing vector moves its elements and
    // would leave them dangling.
    std::vector<const TTaggedItem *> items;
    for (const TTagsMenuNote &note : notes)
        items.push_back(&note);
    const QStringList known =
        EditorFrameServices().KnownTagNames ? EditorFrameServices().KnownTagNames() : QStringList();
    BuildTagsMenu(
        TagsMI, [this](QAction *Entry) { TagsMenuItemClick(Entry); }, known, items, selection);
    const bool any = !notes.empty();
    // Add and Edit need both a note and a dialog to ask with; Remove all asks nothing, so a note
    // is enough.
    TagsAddMI->setEnabled(any && bool(newTagDialog()));
    TagsEditMI->setEnabled(any && bool(chooseTagsDialog()));
    TagsRemoveAllMI->setEnabled(any);
}

void TNotesForm::TagsMenuItemClick(QAction *Entry)
{
    const QString selection = GetSelection(true);
    // Never an empty list: the list operations would act on every writable note.
    if (selection.isEmpty())
        return;
    // The check has flipped already: an entry no longer checked was checked before.
    const QString tag = Entry->text();
    if (Entry->isChecked())
        Notes().AddTag(tag, selection);
    else
        Notes().RemoveTag(tag, selection);
    tagsStoreAndShow();
}

// A hook set on the form wins over the shared service. The result may be empty, so callers test it
// before calling.
std::function<bool(QString &)> TNotesForm::newTagDialog() const
{
    return TagsAddHook ? TagsAddHook : NotesServices().NewTag;
}

std::function<bool(const QPoint &, QStringList &)> TNotesForm::chooseTagsDialog() const
{
    return TagsChooseHook ? TagsChooseHook : NotesServices().ChooseTags;
}

void TNotesForm::TagsAddMIClick()
{
    const auto dialog = newTagDialog();
    if (!dialog)
        return;
    QString tag;
    if (!dialog(tag) || tag.trimmed().isEmpty())
        return;
    // Read after the dialog has closed, so the tag goes to the notes selected at that moment.
    const QString selection = GetSelection(true);
    if (selection.isEmpty())
        return;
    Notes().AddTag(tag.trimmed(), selection);
    tagsStoreAndShow();
}

void TNotesForm::TagsEditMIClick()
{
    const auto dialog = chooseTagsDialog();
    if (!dialog)
        return;
    TNote *focused = FocusedNote();
    // The dialog starts with the focused note's tags, or with none when no note has the focus.
    QStringList tags = focused ? Notes::NoteTagNames(focused->Tags()) : QStringList();
    if (!dialog(QCursor::pos(), tags))
        return;
    const QString selection = GetSelection(true);
    if (selection.isEmpty())
        return;
    // One list replaces the tags of the whole selection. If the focused note has "home" and
    // another has "work", OK on "home" alone leaves both with "home".
    Notes().SetTags(Notes::NoteTagsText(tags), selection);
    tagsStoreAndShow();
}

void TNotesForm::TagsRemoveAllMIClick()
{
    const QString selection = GetSelection(true);
    if (selection.isEmpty())
        return;
    Notes().SetTags(QString(), selection);
    tagsStoreAndShow();
}

// Common end of the menu's changes: the notes are stored before the rows are repainted and the
// focused note is shown again.
void TNotesForm::tagsStoreAndShow()
{
    Notes().Store(false);
    NotesVT->viewport()->update();
    ShowFocusedNote(true);
}

// Tags the whole selection, but only while a note has the focus. It rebuilds just the tag buttons,
// where the menu's methods show the focused note again.
void TNotesForm::AddTag(const QString &TagName)
{
    if (!FocusedNote() || TagName.trimmed().isEmpty())
        return;
    const QString selection = GetSelection(true);
    if (selection.isEmpty())
        return;
    Notes().AddTag(TagName.trimmed(), selection);
    Notes().Store(false);
    NotesVT->viewport()->update();
    BuildTagButtons();
}

// Works on the focused note alone, whatever else is selected, and so checks ReadOnly itself and
// stores that one note.
void TNotesForm::AddTagFromEditor(const QString &TagName)
{
    TNote *note = FocusedNote();
    if (!note || note->ReadOnly() || TagName.trimmed().isEmpty())
        return;
    note->AddTag(TagName.trimmed());
    note->Store(false);
    // The rows draw their tags: their heights follow.
    applyRowHeights();
    NotesVT->viewport()->update();
    BuildTagButtons();
}
