/*
 * Keeps the property controls and the to-do in step while the user edits. Handlers write to FToDo
 * or leave the value in its control until the store, and mark the window modified, while signal
 * blockers, FLoading and FFirstShow keep programmatic changes from counting as edits.
 * ReadOnlyCBClick is the central step: it works out the lock and applies it to the whole window,
 * so other code calls it after a load. Templates and the switch to an event both take the current
 * control values without storing the to-do, using storeDates to read the dates.
 */
#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/core/editor_option_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/todos/core/todo_editor_rules.h"
#include "modules/todos/editor/assignee_frame.h"
#include "modules/todos/editor/todo_editor_services.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/core/templates.h"
#include "items/modules/event.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/category_dialog.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/check_date_edit.h"
#include "ui/common/template_panel_frame.h"
#include "ui/common/time_combo.h"
#include "ui/common/tree_form.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

// The property controls between the fill and the store: category, completion, visibility,
// read-only, list and parent, more options, the template panel, the tag toolbar and the
// assignees, quick print, and the switch to an event.

namespace {

constexpr int optTxtNone = 877, optTxtEditCategories = 2003, optTxtNewEvent = 2220, optTxtNewToDo = 2221;

// Removes the shortcut marks for places that would show them as plain "&". It works on a copy, as
// remove() changes the string itself.
QString optPlain(const QString &Caption)
{
    return QString(Caption).remove(QLatin1Char('&'));
}

// The category's colour box as the combo entry's picture.
QIcon optCategoryBox(qint32 Color, int Side)
{
    QPixmap picture(Side, Side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    DrawCategoryBox(painter, 0, 0, Side, TColor(Color));
    return QIcon(picture);
}

} // namespace

// ---- category

void TToDoDialog::FillCategories()
{
    if (!FCategories)
        return;
    FCategories->Load();
    const qint32 current = FToDo ? FToDo->Category().idCategory() : 0;
    // Clearing and refilling moves the current row; unblocked, that would reach CategoryCBChange
    // and overwrite the to-do's category.
    QSignalBlocker block(CategoryCB);
    CategoryCB->clear();
    CategoryCB->addItem(optPlain(LangText(optTxtNone)), 0);
    // The box is a little smaller than the text line but at least 10 pixels: a font height of 16
    // gives 12, a height of 12 gives 10.
    const int side = qMax(10, CategoryCB->fontMetrics().height() - 4);
    CategoryCB->setIconSize(QSize(side, side));
    for (int i = 0; i < FCategories->Count(); ++i) {
        const TCategory *category = FCategories->Get(i);
        CategoryCB->addItem(optCategoryBox(category->Color(), side), category->Name(),
                            category->idCategory());
        if (category->idCategory() == current)
            CategoryCB->setCurrentIndex(i + 1);
    }
    if (current == 0)
        CategoryCB->setCurrentIndex(0);
    // The last entry opens the category editor.
    if (CanEditCategories())
        CategoryCB->addItem(LangText(optTxtEditCategories), -1);
}

void TToDoDialog::CategoryCBChange()
{
    if (!FToDo || FLoading)
        return;
    const int entry = CategoryCB->currentIndex();
    // The row that opens the category editor is also above 0. It carries -1 as its id, and the
    // to-do's category changes only when a category is found for the row's id.
    if (entry > 0 && FCategories) {
        if (const TCategory *category = FCategories->FindCategory(CategoryCB->currentData().toInt()))
            FToDo->Category().Assign(category, false);
    } else if (entry == 0) {
        FToDo->Category().SetidCategory(0);
    }
    FModified = true;
}

// Acts on the last row alone. With 3 categories, "none" is row 0, the categories are rows 1 to 3
// and the editor row is 4, which is Count() + 1.
void TToDoDialog::CategoryCBClick()
{
    if (!FCategories || !FToDo || CategoryCB->currentIndex() != FCategories->Count() + 1)
        return;
    // The dialog gets this variable to put its choice in; the to-do's category changes only after
    // the dialog was accepted and the id is found in the reloaded list.
    qint32 chosen = FToDo->Category().idCategory();
    if (ShowCategoriesDialog(this, chosen, QString::number(FToDo->Category().idCategory()), false)) {
        FModified = true;
        FCategories->Load();
        if (const TCategory *category = chosen > 0 ? FCategories->FindCategory(chosen) : nullptr)
            FToDo->Category().Assign(category, false);
    }
    // Refilled after a cancel too, so that the box goes back from the editor row to the to-do's
    // category.
    FillCategories();
}

// ---- completion

int TToDoDialog::CompletionValue() const
{
    return ToDoEditor::CompletionValueOf(CompletionCB->currentText());
}

void TToDoDialog::CompletionCBChange()
{
    if (!FFirstShow && !FLoading)
        FModified = true;
}

void TToDoDialog::CompletionCBExit()
{
    // Written back only when the text differs, and blocked, because completing the "%" is not an
    // edit by the user.
    const QString text = ToDoEditor::CompletionTextOnExit(CompletionCB->currentText());
    if (text != CompletionCB->currentText()) {
        QSignalBlocker block(CompletionCB);
        CompletionCB->setEditText(text);
    }
}

// ---- visibility and read-only

void TToDoDialog::StatusCBChange()
{
    if (!FToDo)
        return;
    const ToDoEditor::TStatusStore choice = ToDoEditor::StatusChoiceOf(StatusCB->currentData().toInt());
    // Only some choices bring back the remembered access rights; the status itself is not written
    // to the to-do here but stays in the box.
    if (choice.GivesRememberedMask)
        FToDo->SetAccess(ItemUserRights().NewItemAccess);
    FModified = true;
}

// The lock in its short form, for code that asks about it between clicks. It leaves out the stored
// and trash states, which ReadOnlyCBClick passes on as well.
bool TToDoDialog::effectiveReadOnly() const
{
    CalendarView::TEditorLockInput in;
    in.NetworkReadOnly = FToDo && FToDo->NetworkReadOnly();
    in.ReadOnlyTicked = ReadOnlyCB->isChecked();
    in.MultiUser = ItemUserRights().NetworkMode;
    return CalendarView::EditorLockOf(in).ReadOnly;
}

// Runs on a click and at the end of the first fill. The order matters: the column is first
// switched as a whole, then the exceptions are set one by one, so a general step moved further
// down would undo them.
void TToDoDialog::ReadOnlyCBClick()
{
    CalendarView::TEditorLockInput in;
    in.Stored = FToDo && FToDo->IsStored();
    in.NetworkReadOnly = FToDo && FToDo->NetworkReadOnly();
    in.ReadOnlyTicked = ReadOnlyCB->isChecked();
    in.MultiUser = ItemUserRights().NetworkMode;
    in.Deleted = FDeleted;
    const CalendarView::TEditorLock lock = CalendarView::EditorLockOf(in);
    const bool locked = lock.ReadOnly;

    // From the trash the button restores, which a locked to-do allows too.
    DeleteBtn->setEnabled(FDeleted ? in.Stored : (in.Stored && !locked));
    StatusCB->setEnabled(!locked);
    if (AssigneeFrame2)
        AssigneeFrame2->SetReadOnly(locked);
    // The attachment frames are filled again, since they take the read-only state as part of their
    // load.
    LoadAttachments(locked);

    if (QWidget *column = Panel1->widget()) {
        SetControlsEnabled(column, !locked, 1);
        // A disabled parent disables everything inside it in Qt. The column itself and the two
        // panels below stay enabled, so that single controls in them can still be used in a locked
        // to-do.
        column->setEnabled(true);
    }
    MoreOptPan->setEnabled(true);
    MoreFieldsPan->setEnabled(true);
    for (QWidget *control :
         {static_cast<QWidget *>(ListCB), static_cast<QWidget *>(ParentBtn), static_cast<QWidget *>(StatusCB),
          static_cast<QWidget *>(TemplatePanelFrame1->TemplatesCB),
          static_cast<QWidget *>(TemplatePanelFrame1->SaveBtn)})
        control->setEnabled(!locked);
    // The reminders follow a rule of their own in the lock, so they are set after the column and
    // can differ from it.
    if (ReminderPan)
        SetControlsEnabled(ReminderPan, lock.RemindersEnabled, 2);
    // Locking simply disables the recurrence controls. Unlocking leaves them to
    // UpdateRepeatControls below, as which of them apply depends on the chosen recurrence.
    if (locked && RepeatPan)
        SetControlsEnabled(RepeatPan, false, 1);
    // Participants are not asked about a trashed or locked to-do.
    for (QWidget *panel : {ParticPan, static_cast<QWidget *>(ParticSB)})
        if (panel)
            panel->setEnabled(lock.ParticipantsEnabled);
    // Must stay usable, or a to-do once ticked read-only could not be unlocked here.
    ReadOnlyCB->setEnabled(true);
    // The map needs a place, as when the location is typed.
    if (LocationBtn && LocationCB)
        LocationBtn->setEnabled(!locked && !LocationCB->currentText().trimmed().isEmpty());
    // Read-only rather than disabled, so that the text can still be selected and copied.
    for (TTagEditFrame *editor : {TitleEd, TextMem})
        if (editor->RichViewEdit)
            editor->RichViewEdit->setReadOnly(locked);
    setDatesReadOnly(locked);
    setFieldsReadOnly(locked);
    if (!locked)
        UpdateRepeatControls();
    updateTagActions();
    UpdateTagBar();
    // During the fill this call only applies the lock; afterwards a change of the box is an edit.
    if (!FLoading && !FFirstShow)
        FModified = true;
}

// ---- list and parent

void TToDoDialog::ListCBSelect()
{
    // An account heading has no list: the row after it is the choice.
    const int row = ListCB->currentIndex();
    // With a heading in row 0 and its lists in rows 1 and 2, choosing row 0 moves on to row 1. A
    // heading in the last row has nothing after it and stays selected.
    if (row >= 0 && !ListCB->itemData(row).isValid() && row + 1 < ListCB->count())
        ListCB->setCurrentIndex(row + 1);
    // The chosen list goes into the decision whether the parent still fits, so the caption is
    // worked out again after the row is settled.
    UpdateParentCaption();
    ToDoChange();
}

// Decides, from the chosen list and FidParent, what the parent button shows, and may drop the
// parent. Called after the fill, after a change of list and after a pick, so FidParent agrees with
// the list before the to-do is stored.
void TToDoDialog::UpdateParentCaption()
{
    // Before the fill there is no list to look the parent up in: nothing is decided yet.
    if (!ParentBtn || !FToDos)
        return;
    ToDoEditor::TParentInput in;
    in.HasParent = FidParent != 0;
    in.Stored = FToDo && FToDo->IsStored();
    in.SelectedList = ListCB->currentIndex() >= 0 ? ListCB->currentData().toLongLong() : 0;
    TToDo *parent = nullptr;
    if (in.HasParent && FToDos) {
        parent = dynamic_cast<TToDo *>(FToDos->FindItem(FidParent));
        // A parent just picked may not be in the list yet, so it is loaded with its sub-to-dos
        // once and then looked up again. A parent that is still missing is reported as not found.
        if (!parent) {
            FToDos->Load(QString::number(FidParent));
            FToDos->LoadChilds(FidParent, FToDo ? FToDo->idItem() : 0, false);
            parent = dynamic_cast<TToDo *>(FToDos->FindItem(FidParent));
        }
    }
    in.ParentFound = parent != nullptr;
    in.ParentList = parent ? parent->idList() : 0;
    const ToDoEditor::TParentCaption caption = ToDoEditor::ParentCaptionOf(in);
    // Clearing FidParent, not just the caption, keeps a parent that no longer fits from being used
    // by the picker and the template values.
    if (caption.DropsParent)
        FidParent = 0;
    const QString text = caption.ShowsTitle && parent ? parent->Title() : optPlain(LangText(caption.Text));
    ParentBtn->setText(text);
    ParentBtn->setAccessibleName(optPlain(LangText(ToDoEditor::ParentChooseText)));
    ParentBtn->setToolTip(text);
}

// Replaces the guard, and with it what it knew about the last closing. ParentBtnClick uses the
// guard without a null test, so one has to be set before the first click.
void TToDoDialog::SetPickerClock(std::function<qint64()> NowMs)
{
    FPickerGuard = std::make_unique<TPickerReopenGuard>(std::move(NowMs));
}

void TToDoDialog::ParentBtnClick()
{
    // The click that closed the picker by taking the focus from it must not open it again.
    if (!FToDo || FParentPicker || !FPickerGuard->MayOpen())
        return;
    // The picker works from the to-do itself, so the parent chosen so far is written into it
    // first; FidParent alone may hold a newer choice.
    FToDo->SetidParent(FidParent);
    auto *picker = new TTreeForm(this);
    picker->Item = FToDo;
    picker->ListID =
        qint32(ListCB->currentIndex() >= 0 ? ListCB->currentData().toLongLong() : FToDo->idList());
    picker->Anchor = ParentBtn;
    // Runs while the picker is closing. The guard is told of the closing whether or not a parent
    // was chosen, since the click that took the focus away comes in either case.
    picker->OnClose = [this](TTreeForm &Picker) {
        if (Picker.ModalResult == QDialog::Accepted) {
            FidParent = Picker.SelectedID;
            UpdateParentCaption();
            ToDoChange();
        }
        FPickerGuard->Closed();
        // deleteLater, because the picker is still running the code that made this call.
        Picker.deleteLater();
        FParentPicker = nullptr;
    };
    FParentPicker = picker;
    picker->ShowAsDropDown();
}

// ---- more options

void TToDoDialog::updateMoreOptions()
{
    const bool expanded = Settings::ToDos.MoreExpanded;
    // Both the text part and the sign follow the state: part 1 with " -" when expanded, part 0
    // with " +" when folded. The tooltip and accessible name leave the sign out.
    const QString caption = LangTextPart(1967, expanded ? 1 : 0);
    MoreOptBtn->setText(caption + (expanded ? QStringLiteral(" -") : QStringLiteral(" +")));
    MoreOptBtn->setToolTip(optPlain(caption));
    MoreOptBtn->setAccessibleName(optPlain(caption));
    for (QWidget *part : {static_cast<QWidget *>(TemplatePanelFrame1), ParticPan,
                          static_cast<QWidget *>(ParticSB), MoreFieldsPan, static_cast<QWidget *>(Shape3)})
        if (part)
            part->setVisible(expanded);
}

void TToDoDialog::MoreOptBtnClick()
{
    // The state is the program's: the next editor opens as this one was left.
    Settings::ToDos.MoreExpanded = !Settings::ToDos.MoreExpanded;
    updateMoreOptions();
    // The fields open at the lower part of the scrolled column, so they are brought into view;
    // folding needs no scrolling.
    if (Settings::ToDos.MoreExpanded)
        Panel1->ensureWidgetVisible(MoreFieldsPan);
}

// ---- delete caption

void TToDoDialog::applyDeleteCaption()
{
    // For a new to-do the cancellation and invitee questions are skipped and both count as false.
    const bool loaded = FToDo && FToDo->IsStored();
    const bool cancelled = loaded && FToDo->OrganizerCancelled();
    const bool invitees = loaded && HasActiveInvitees(FToDo, true);
    const QString caption =
        LangText(CalendarView::EditorDeleteCaption(FDeleted, loaded, cancelled, invitees));
    DeleteBtn->setText(caption);
    DeleteBtn->setAccessibleName(optPlain(caption));
    // The caption differs in length between its cases and languages, so the width is measured
    // again each time, without the "&" that is not drawn, plus 20 pixels for the edges.
    DeleteBtn->setMinimumWidth(DeleteBtn->fontMetrics().horizontalAdvance(optPlain(caption)) + 20);
}

// ---- templates, tags, assignees, quick print

void TToDoDialog::TemplateChosen(QObject *Sender)
{
    Q_UNUSED(Sender);
    if (!FToDo || !TemplatePanelFrame1->Templates() || effectiveReadOnly())
        return;
    const int entry = TemplatePanelFrame1->TemplatesCB->currentIndex();
    // Entry 0 is "no template"; the entries follow the list's order; the last one saves.
    TTemplateList *templates = TemplatePanelFrame1->Templates();
    if (entry == templates->Count() + 1 && Sender == TemplatePanelFrame1->TemplatesCB) {
        TemplateSave();
        return;
    }
    // With 3 templates, rows 1 to 3 give entries 0 to 2 of the list; row 0 and rows beyond the
    // templates change nothing.
    if (entry <= 0 || entry > templates->Count())
        return;
    // The template is written into the edited to-do first and the controls are then loaded from
    // it, just as in the first fill.
    FToDo->Assign(*templates->Get(entry - 1));
    // The controls show what the template gave.
    FLoading = true;
    TitleEd->LoadTagText(FToDo->SubjectHTML());
    TextMem->LoadTagText(FToDo->TextHTML());
    PriorityCB->setCurrentIndex(qBound(0, 3 - FToDo->Priority(), PriorityCB->count() - 1));
    {
        QSignalBlocker block(CompletionCB);
        CompletionCB->setEditText(ToDoEditor::CompletionTextOf(FToDo->Completion(), LangText(899)));
    }
    FillCategories();
    loadDates();
    loadRepeat();
    loadLocation();
    FLoading = false;
    UpdateTagBar();
    // Set once after the reload, as the handlers were held back by FLoading.
    FModified = true;
}

void TToDoDialog::TemplateSave()
{
    TTemplateList *templates = TemplatePanelFrame1->Templates();
    if (!FToDo || !templates || !FDB)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, optPlain(LangText(1309)), optPlain(LangText(1983)),
                                               QLineEdit::Normal, FToDo->Title(), &ok)
                             .trimmed();
    if (!ok || name.isEmpty()) {
        // A cancelled or blank name saves nothing; the panel is reloaded with no template chosen,
        // which takes the box off its save row.
        TemplatePanelFrame1->Reload(0);
        return;
    }
    // The controls' values as the store would write them, without storing the to-do.
    ToDoEditor::TTemplateValues values;
    values.TitleHTML = TitleEd->SaveTagText();
    values.TextHTML = TextMem->SaveTagText();
    values.Location = LocationCB ? LocationCB->currentText() : FToDo->Location();
    values.Tags = FToDo->Tags();
    // The reverse of the fill: row 0 gives priority 3 and row 2 gives 1. With no row selected the
    // priority is 0.
    values.Priority = PriorityCB->currentIndex() >= 0 ? 3 - PriorityCB->currentIndex() : 0;
    values.Status = StatusCB->currentData().toInt();
    values.StatusReadOnly = ReadOnlyCB->isChecked();
    values.Completion = CompletionValue();
    values.Category = CategoryCB->currentIndex() > 0 ? CategoryCB->currentData().toInt() : 0;
    values.idList = ListCB->currentIndex() >= 0 ? ListCB->currentData().toLongLong() : FToDo->idList();
    values.idParent = FidParent;
    values.Today = ToDoToday();
    values.Start = FToDo->StartTime();
    values.End = FToDo->EndTime();
    values.ShowInSchedule = FToDo->ShowInSchedule();
    values.Floating = FToDo->Floating();
    {
        // The dates as the controls show them: read into a copy, so the edited to-do keeps its own.
        TToDoList scratch(FDB.get(), false);
        TToDo *copy = scratch.AddNew();
        copy->Assign(*FToDo, true);
        TToDo *edited = FToDo;
        // storeDates writes to whatever FToDo points to, so it is aimed at the copy for this one
        // call. The pointer must be set back before the scratch list goes out of scope, or it
        // would be left pointing to a freed to-do.
        FToDo = copy;
        storeDates();
        FToDo = edited;
        values.Start = copy->StartTime();
        values.End = copy->EndTime();
        values.ShowInSchedule = copy->ShowInSchedule();
        values.Floating = copy->Floating();
    }
    TTemplate *created = templates->AddNew();
    created->SetTemplateType(ttToDo);
    created->SetName(name);
    created->SetText(ToDoEditor::TemplateLinesOf(values));
    created->Store(false);
    // Stored before the reload, so that the panel can find the new template by its id and select
    // it.
    TemplatePanelFrame1->Reload(created->idTemplate());
}

void TToDoDialog::SelectTagsACExecute()
{
    if (!FToDo || ReadOnlyCB->isChecked() || !CalendarServices().ChooseItemTags)
        return;
    if (CalendarServices().ChooseItemTags(this, QCursor::pos(), FToDo)) {
        FModified = true;
        UpdateTagBar();
    }
}

void TToDoDialog::updateTagActions()
{
    // The tag chooser is an optional service; without it the action stays disabled.
    SelectTagsAC->setEnabled(bool(CalendarServices().ChooseItemTags) && !ReadOnlyCB->isChecked());
    AssigneeBtn->setVisible(AssigneeFrame2 && AssigneeFrame2->AddAvailable() && IsItemTypeEnabled(itContact));
    AssigneeBtn->setEnabled(!effectiveReadOnly());
}

void TToDoDialog::createAssignees(QVBoxLayout *Column)
{
    // Created here and not in FormShow, so code that can run earlier tests the pointer for null.
    AssigneeFrame2 = new TAssigneeFrame2(ToDoNotesPan);
    AssigneeFrame2->setObjectName(QStringLiteral("AssigneeFrame2"));
    Column->addWidget(AssigneeFrame2);
    // Assignee changes go through the same path as typed ones, which marks the to-do as modified.
    AssigneeFrame2->FOnChange = [this](TAssigneeFrame2 *) { ToDoChange(); };
    connect(AssigneeBtn, &QAction::triggered, this, [this] {
        if (AssigneeFrame2 && AssigneeBtn->isEnabled())
            AssigneeFrame2->AddBtnClick();
    });
}

void TToDoDialog::QuickPrintTBIClick()
{
    // Only the type and id are passed on, so a to-do without a stored row is not printed.
    if (FToDo && FToDo->IsStored() && ToDoEditorServices().QuickPrint)
        ToDoEditorServices().QuickPrint(int(itToDo), QString::number(FToDo->idItem()));
}

// ---- the switch to an event

void TToDoDialog::NewItemCBChange()
{
    if (NewItemCB->currentIndex() != CalendarView::NewItemEventEntry)
        return;
    const auto backToToDo = [this] {
        // Puts the box back on the to-do row for the next time this page shows; blocked, so that
        // it does not start another switch.
        QSignalBlocker block(NewItemCB);
        NewItemCB->setCurrentIndex(1);
    };
    if (!FToDo) {
        backToToDo();
        return;
    }
    // The times as the controls give them; the to-do is not stored.
    storeDates();
    const TDateTime start = FToDo->StartTime();
    const TDateTime end = FToDo->EndTime();
    const QString title = TitleEd->SaveTagText();
    const QString notes = TextMem->SaveTagText();

    TTaskDialog *target = nullptr;
    if (!parentWidget()) {
        // A window of its own: an event editor takes the to-do's place, made on the first switch.
        if (!FEventEditor) {
            auto *event = new TTaskDialog();
            // Becomes a child of the second page before it is shown, so it runs as an embedded
            // editor. The start values must be set before its first show.
            event->setParent(SecondPan, Qt::Widget);
            event->FStartTime = start;
            event->FEndTime = end;
            event->FTitleHTML = title;
            event->FTextHTML = notes;
            SecondPan->layout()->addWidget(event);
            FEventEditor = event;
            event->FOnToDoChosen = [this](TTaskDialog &Event) { takeEventValues(Event); };
            connect(event, &QObject::destroyed, this, [this] {
                FEventEditor = nullptr;
                // The event editor went with its OK or Cancel: so does the window.
                if (!MainPan->isVisible()) {
                    FModalResult = mrOK;
                    close();
                }
            });
        }
        SecondPan->show();
        FEventEditor->show();
        MainPan->hide();
        setWindowTitle(LangText(optTxtNewEvent));
        target = static_cast<TTaskDialog *>(FEventEditor);
    } else {
        // Inside an event editor: the host shows its own event page again.
        QWidget *host = window();
        auto *hostEditor = qobject_cast<TTaskDialog *>(host);
        if (hostEditor) {
            hostEditor->MainPan->show();
            hostEditor->SecondPan->hide();
            hostEditor->TopPan->show();
            hostEditor->setWindowTitle(LangText(optTxtNewEvent));
        }
        target = hostEditor;
    }
    backToToDo();
    if (!target)
        return;

    // Loaded on every switch, as the fields set above serve only a newly made event editor and the
    // texts may have changed since.
    target->TitleEd->LoadTagText(title);
    target->TextMem->LoadTagText(notes);
    // Times are days with the clock time as the fraction, so a whole number is midnight: 45000.0
    // counts as all-day and 45000.5, noon, does not. The tolerance of 1e-9 days, under a tenth of
    // a millisecond, absorbs rounding.
    const bool allDay = (start != 0 && std::fabs(start - std::floor(start)) < 1e-9) ||
                        (end != 0 && std::fabs(end - std::floor(end)) < 1e-9);
    if (start != 0) {
        target->DateDTP->setDate(qrvl::DateTimeToQDateTime(start).date());
        target->TimeDTP->SetTime(start);
    }
    if (end != 0) {
        // An all-day end is the midnight after the last day: start 45000 and end 45001 show day
        // 45000 as the end. With start and end both 45000, one day less would fall before the
        // start, so the end is shown as it is.
        const TDateTime shown = allDay && end - 1 >= start ? end - 1 : end;
        target->EndDateDTP->setDate(qrvl::DateTimeToQDateTime(shown).date());
        target->EndTimeDTP->SetTime(end);
    }
    target->AllDayCB->setChecked(allDay && (start != 0 || end != 0));
    if (TTask *event = target->Task()) {
        // Assigned only when there are some, so an event's own attachments are not replaced by an
        // empty list.
        if (FToDo->HasAttachments())
            event->Attachments().Assign(FToDo->Attachments(), false);
        event->SetTags(FToDo->Tags());
        target->AttachmFilesFrame1->Load(event, false, false);
    }
}

// The way back, called when the user picks the to-do entry in the event editor. Values go through
// the to-do's controls and their handlers, not straight into FToDo, so dependent controls are
// brought up to date as if the user had entered them.
void TToDoDialog::takeEventValues(TTaskDialog &Event)
{
    if (!FToDo)
        return;
    TitleEd->LoadTagText(Event.TitleEd->SaveTagText());
    TextMem->LoadTagText(Event.TextMem->SaveTagText());
    // Both pickers ticked with the event's start and end; an end at midnight keeps no due time.
    const TDateTime start = Event.StartDateTime();
    const TDateTime endTime = Event.EndTimeDTP->Time();
    // The fraction alone is the clock time: 45001.75 gives 0.75, which is 18:00. It is joined to
    // the date shown in the end picker further down.
    const TDateTime endOfDay = endTime - std::floor(endTime);
    DateDTP->setDate(qrvl::DateOf(start));
    DateDTPDropDown(DateDTP);
    TimeDTP->SetTime(start);
    TimeDTPChange();
    EndDateDTP->setDate(Event.EndDateDTP->date());
    DateDTPDropDown(EndDateDTP);
    EndTimeDTP->SetTime(qrvl::DateToDateTime(Event.EndDateDTP->date()) + endOfDay);
    EndDateDTPChange();
    // 1.0 / 86400 is one second as part of a day, so an end at 00:00 falls below it and the due
    // time is cleared, after the due date has been set.
    if (endOfDay < 1.0 / 86400)
        EndTimeClearBtnClick();
    if (TTask *event = Event.Task()) {
        if (event->HasAttachments())
            FToDo->Attachments().Assign(event->Attachments(), false);
        FToDo->SetTags(event->Tags());
    }
    // The frames are filled again because the attachment list may just have been replaced.
    LoadAttachments(false);
    UpdateTagBar();
    FModified = true;
}
