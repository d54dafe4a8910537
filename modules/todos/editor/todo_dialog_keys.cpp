#include "modules/todos/editor/todo_dialog.h"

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

constexpr int keysTxtCategory = 877, keysTxtPriority = 861, keysTxtLocation = 1974, keysTxtSpellDone = 733,
              keysTxtSpelling = 720;

bool keysMatches(int Key, const QString &Caption)
{
    const QChar accel = ToDoEditor::AcceleratorChar(Caption);
    return !accel.isNull() && Key == int(accel.unicode());
}

bool keysCanFocus(const QWidget *Widget)
{
    return Widget && Widget->isVisibleTo(Widget->window()) && Widget->isEnabled() &&
           Widget->focusPolicy() != Qt::NoFocus;
}

bool keysAltOnly(Qt::KeyboardModifiers Shift)
{
    return (Shift & Qt::AltModifier) && !(Shift & (Qt::ControlModifier | Qt::GroupSwitchModifier));
}

bool keysIsEnter(int Key)
{
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

} // namespace

void TToDoDialog::keyPressEvent(QKeyEvent *Event)
{
    if (!MainPan->isVisible()) {
        TAppWindowForm::keyPressEvent(Event);
        return;
    }
    int key = Event->key();
    FormKeyDown(key, Event->modifiers());
    if (key == 0) {
        Event->accept();
        return;
    }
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
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && Watched != this &&
        Watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(Watched);
        // While the event editor shows, the keys its controls leave reach its own handler as they
        // go up to it; an embedded editor's host handles its own keys.
        if (!MainPan->isVisible() || !isVisible())
            return TAppWindowForm::eventFilter(Watched, Event);
        if (widget->window() == window() && widget == QApplication::focusWidget() && isAncestorOf(widget)) {
            if (participantsOwnKey())
                return false;
            auto *keyEvent = static_cast<QKeyEvent *>(Event);
            const Qt::KeyboardModifiers shift = keyEvent->modifiers();
            if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab) {
                if (type == QEvent::ShortcutOverride)
                    return false;
                const bool back = keyEvent->key() == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
                return HandleTabKey(back ? Qt::Key_Backtab : Qt::Key_Tab,
                                    back ? Qt::ShiftModifier : Qt::NoModifier);
            }
            if (type == QEvent::ShortcutOverride) {
                if (keyWanted(keyEvent->key(), shift))
                    Event->accept();
                return false;
            }
            int key = keyEvent->key();
            FormKeyDown(key, shift);
            if (FKeyHandled) {
                FKeyHandled = false;
                return true;
            }
            if (key == 0)
                return true;
        }
    }
    return TAppWindowForm::eventFilter(Watched, Event);
}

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
    if (!focus || focus->window() != window())
        focus = focusWidget();
    return focus && (focus == Control || Control->isAncestorOf(focus));
}

bool TToDoDialog::keyWanted(int Key, Qt::KeyboardModifiers Shift) const
{
    if (Key == 0 || participantsOwnKey())
        return false;
    if (keysAltOnly(Shift))
        return keysMatches(Key, Label6->text()) ||
               (keysMatches(Key, LangText(keysTxtCategory)) && keysCanFocus(CategoryCB)) ||
               (keysMatches(Key, LangText(keysTxtPriority)) && keysCanFocus(PriorityCB)) ||
               (keysMatches(Key, LangText(keysTxtLocation)) && keysCanFocus(LocationCB));
    if (keysIsEnter(Key))
        return (Shift & Qt::ControlModifier) || !focusIn(TextMem);
    if (Key == Qt::Key_Escape)
        return !(LocationCB && LocationCB->view()->isVisible());
    return Key == Qt::Key_F7 ||
           (Key == Qt::Key_F && (Shift & Qt::KeyboardModifierMask) == Qt::ControlModifier);
}

void TToDoDialog::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (participantsOwnKey())
        return;
    if (!MainPan->isVisible())
        return;
    if (Key != 0 && keysAltOnly(Shift)) {
        QWidget *target = nullptr;
        bool handled = false;
        if (keysMatches(Key, Label6->text())) {
            CompletionCB->setEditText(ToDoEditor::CompletionToggled(CompletionCB->currentText()));
            handled = true;
        } else if (keysMatches(Key, LangText(keysTxtCategory)) && keysCanFocus(CategoryCB)) {
            target = CategoryCB;
        } else if (keysMatches(Key, LangText(keysTxtPriority)) && keysCanFocus(PriorityCB)) {
            target = PriorityCB;
        } else if (keysMatches(Key, LangText(keysTxtLocation)) && keysCanFocus(LocationCB)) {
            target = LocationCB;
        }
        if (target) {
            target->setFocus(Qt::ShortcutFocusReason);
            handled = true;
        }
        if (handled) {
            Key = 0;
            FKeyHandled = true;
            return;
        }
    }

    if (keysIsEnter(Key) && ((Shift & Qt::ControlModifier) || !focusIn(TextMem))) {
        Key = 0;
        FModalResult = mrOK;
        OKBtnClick(OKBtn);
    } else if (Key == Qt::Key_Escape && !(LocationCB && LocationCB->view()->isVisible())) {
        Key = 0;
        FModalResult = mrCancel;
        // Embedded in an event editor: its window closes, which asks this editor first.
        if (parentWidget() && window() != this)
            window()->close();
        else
            close();
    } else if (Key == Qt::Key_F7) {
        Key = 0;
        if (TitleEd->CheckSpelling() && TextMem->CheckSpelling())
            ShowAppMessageBox(LangText(keysTxtSpellDone), LangText(keysTxtSpelling),
                              MB_OK | MB_ICONINFORMATION);
    } else if (Key == Qt::Key_F && (Shift & Qt::KeyboardModifierMask) == Qt::ControlModifier) {
        Key = 0;
        TextMem->FindExecute();
    }
}

ToDoEditor::TTabPlace TToDoDialog::tabPlaceOfFocus() const
{
    using P = ToDoEditor::TTabPlace;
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
    if (!MainPan->isVisible() && FEventEditor)
        return static_cast<TTaskDialog *>(FEventEditor)->HandleTabKey(Key, Shift);
    if (Key != Qt::Key_Tab && Key != Qt::Key_Backtab)
        return false;
    ToDoEditor::TTabState state;
    state.Focus = tabPlaceOfFocus();
    state.Back = Key == Qt::Key_Backtab || (Shift & Qt::ShiftModifier);
    state.TemplateCanFocus = keysCanFocus(TemplatePanelFrame1->TemplatesCB);
    state.ReadOnlyCanFocus = keysCanFocus(ReadOnlyCB);
    state.NotesCanFocus = TextMem->isVisibleTo(this) && TextMem->isEnabled();
    QWidget *target = nullptr;
    switch (ToDoEditor::TabTarget(state)) {
    case ToDoEditor::TTabPlace::TitleEd:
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
    if (!target)
        return false;
    target->setFocus(state.Back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}
