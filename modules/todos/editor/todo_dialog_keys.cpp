/*
 * Routes keys and focus for the to-do window. A key press of the focused control passes
 * eventFilter first, where the Tab steps, the test whether the window wants the key and
 * FormKeyDown are handed to RouteControlKey; presses that reach the window itself come through
 * keyPressEvent to the same FormKeyDown. A key set to 0 means it has been used up. While MainPan
 * is hidden an event editor fills the window, so the to-do's own handling stands back, and the
 * participants' controls keep their keys while participantsOwnKey says so.
 */
#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/editor/editor_parts.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/todos/core/todo_editor_rules.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "ui/common/check_date_edit.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/template_panel_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

// Keys of the editor: Alt shortcuts, Enter and Ctrl+Enter to store, Escape, F7, Ctrl+F, and the
// window's own Tab steps. The window sees every key of its controls before they do (an application
// filter that keeps to the keys going to this window's focused control), as the Alt shortcuts and
// Enter must win over the controls' own handling.

namespace {

using EditorParts::CanFocus;

// Built afresh for each key, so the completion shortcut follows the label's text in the current
// language.
EditorParts::TColumnShortcuts todoColumnShortcuts(const TToDoDialog *Dialog)
{
    EditorParts::TColumnShortcuts shortcuts;
    shortcuts.CompletionCaption = Dialog->Label6->text();
    shortcuts.ToggleCompletion = [combo = Dialog->CompletionCB] {
        combo->setEditText(ToDoEditor::CompletionToggled(combo->currentText()));
    };
    shortcuts.Category = Dialog->CategoryCB;
    shortcuts.Priority = Dialog->PriorityCB;
    shortcuts.Location = Dialog->LocationCB;
    return shortcuts;
}

} // namespace

void TToDoDialog::keyPressEvent(QKeyEvent *Event)
{
    if (MainPan->isVisible() &&
        EditorParts::TakeWindowPress(
            Event, [this](int &Key, Qt::KeyboardModifiers Shift) { FormKeyDown(Key, Shift); }))
        return;
    TAppWindowForm::keyPressEvent(Event);
}

bool TToDoDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    // Rows added to the left column (reminders, participants, the recurrence end) may widen it.
    if (type == QEvent::LayoutRequest && Panel1 && Watched == Panel1->widget())
        fitLeftColumn();
    // Leaving the completion box completes a bare number with its "%".
    if (type == QEvent::FocusOut && CompletionCB &&
        (Watched == CompletionCB || Watched == CompletionCB->lineEdit()))
        CompletionCBExit();
    // Qt sends ShortcutOverride ahead of the key press to ask whether the focused control wants
    // the key, so both must be answered alike or a shortcut could take a key the editor needs.
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && Watched != this &&
        Watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(Watched);
        // While the event editor shows, the keys its controls leave reach its own handler as they
        // go up to it; an embedded editor's host handles its own keys.
        if (!MainPan->isVisible() || !isVisible())
            return TAppWindowForm::eventFilter(Watched, Event);
        // The window test leaves out popups such as an open combo list, which are windows of their
        // own, and the focus test keeps one press from being handled again as it travels up
        // through the parents.
        if (widget->window() == window() && widget == QApplication::focusWidget() && isAncestorOf(widget)) {
            if (participantsOwnKey())
                return false;
            const std::optional<bool> taken = EditorParts::RouteControlKey(
                Event, {[this](int Key, Qt::KeyboardModifiers Shift) { return HandleTabKey(Key, Shift); },
                        [this](int Key, Qt::KeyboardModifiers Shift) { return keyWanted(Key, Shift); },
                        [this](int Key, Qt::KeyboardModifiers Shift) {
                            FormKeyDown(Key, Shift);
                            // The flag reports a column shortcut taken by FormKeyDown. It is
                            // cleared at once so that the next key starts fresh; for the window
                            // keys Key == 0 tells the same.
                            if (FKeyHandled) {
                                FKeyHandled = false;
                                return true;
                            }
                            return Key == 0;
                        }});
            // An empty result means the key was left undecided, and it goes on to the base class.
            if (taken)
                return *taken;
        }
    }
    return TAppWindowForm::eventFilter(Watched, Event);
}

// Qt calls this for Tab moves the filter did not take; they get the same steps, and places without
// a step of their own follow Qt's normal order.
bool TToDoDialog::focusNextPrevChild(bool Next)
{
    if (MainPan->isVisible() &&
        HandleTabKey(Next ? Qt::Key_Tab : Qt::Key_Backtab, Next ? Qt::NoModifier : Qt::ShiftModifier))
        return true;
    return TAppWindowForm::focusNextPrevChild(Next);
}

bool TToDoDialog::focusIn(const QWidget *Control) const
{
    if (!Control)
        return false;
    const QWidget *focus = QApplication::focusWidget();
    // With a popup open, or the program in the background, the focus is elsewhere or null. The
    // control this window last had in focus counts instead, so the notes still count as focused
    // behind a popup.
    if (!focus || focus->window() != window())
        focus = focusWidget();
    return focus && (focus == Control || Control->isAncestorOf(focus));
}

bool TToDoDialog::keyWanted(int Key, Qt::KeyboardModifiers Shift) const
{
    if (Key == 0 || participantsOwnKey())
        return false;
    // With Alt alone the column shortcuts decide, and the window keys are not tried.
    if (EditorParts::AltOnly(Shift))
        return EditorParts::IsColumnShortcut(Key, todoColumnShortcuts(this));
    return EditorParts::WindowKeyOf(Key, Shift, focusIn(TextMem),
                                    LocationCB && LocationCB->view()->isVisible()) !=
           EditorParts::TWindowKey::None;
}

void TToDoDialog::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (participantsOwnKey())
        return;
    if (!MainPan->isVisible())
        return;
    if (EditorParts::TakeColumnShortcut(Key, Shift, todoColumnShortcuts(this))) {
        Key = 0;
        FKeyHandled = true;
        return;
    }
    EditorParts::TakeWindowKey(Key, Shift,
                               {TitleEd, TextMem, focusIn(TextMem),
                                LocationCB && LocationCB->view()->isVisible(),
                                [this] {
                                    // The result is set before the click handler runs, so that the
                                    // handler already finds mrOK.
                                    FModalResult = mrOK;
                                    OKBtnClick(OKBtn);
                                },
                                [this] {
                                    FModalResult = mrCancel;
                                    // Embedded in an event editor: its window closes, which asks this
                                    // editor first.
                                    if (parentWidget() && window() != this)
                                        window()->close();
                                    else
                                        close();
                                }});
}

ToDoEditor::TTabPlace TToDoDialog::tabPlaceOfFocus() const
{
    using P = ToDoEditor::TTabPlace;
    // The first match wins. Composite editors match too, since focusIn also accepts focus on a
    // child of the listed control.
    const struct
    {
        const QWidget *Control;
        P Place;
    } places[] = {{MoreOptBtn, P::MoreOptBtn}, {ReadOnlyCB, P::ReadOnlyCB}, {TitleEd, P::TitleEd},
                  {TextMem, P::TextMem},       {OKBtn, P::OKBtn},           {DateDTP, P::DateDTP}};
    for (const auto &row : places)
        if (focusIn(row.Control))
            return row.Place;
    return P::Other;
}

bool TToDoDialog::HandleTabKey(int Key, Qt::KeyboardModifiers Shift)
{
    // The event editor has taken the to-do's place in this window, so its own Tab order applies.
    if (!MainPan->isVisible() && FEventEditor)
        return static_cast<TTaskDialog *>(FEventEditor)->HandleTabKey(Key, Shift);
    if (Key != Qt::Key_Tab && Key != Qt::Key_Backtab)
        return false;
    ToDoEditor::TTabState state;
    state.Focus = tabPlaceOfFocus();
    // Shift+Tab can arrive as Backtab or as Tab with Shift held; both step back.
    state.Back = Key == Qt::Key_Backtab || (Shift & Qt::ShiftModifier);
    state.TemplateCanFocus = CanFocus(TemplatePanelFrame1->TemplatesCB);
    state.ReadOnlyCanFocus = CanFocus(ReadOnlyCB);
    state.NotesCanFocus = TextMem->isVisibleTo(this) && TextMem->isEnabled();
    QWidget *target = nullptr;
    switch (ToDoEditor::TabTarget(state)) {
    case ToDoEditor::TTabPlace::TitleEd:
        // The frame only wraps the text control; the inner editor gets the focus when it exists.
        target = TitleEd->RichViewEdit ? static_cast<QWidget *>(TitleEd->RichViewEdit) : TitleEd;
        break;
    case ToDoEditor::TTabPlace::TextMem:
        target = TextMem->RichViewEdit ? static_cast<QWidget *>(TextMem->RichViewEdit) : TextMem;
        break;
    case ToDoEditor::TTabPlace::ReadOnlyCB:
        target = ReadOnlyCB;
        break;
    case ToDoEditor::TTabPlace::MoreOptBtn:
        target = MoreOptBtn;
        break;
    case ToDoEditor::TTabPlace::RelatedBtn:
        target = RelatedBtn;
        break;
    default:
        break;
    }
    // No target means no step is defined from here, and false lets the caller go on with the
    // normal handling.
    if (!target)
        return false;
    target->setFocus(state.Back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}
