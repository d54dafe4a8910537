#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/editor/editor_parts.h"

#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>

// Keys of the editor: Alt shortcuts, Enter and Ctrl+Enter to store, Escape, F7, Ctrl+F, Tab order.
// The window sees every key of its controls before they do (an application filter that keeps to
// the keys going to this window's focused control), as the Alt shortcuts and Enter must win over
// the controls' own handling.

namespace {

using EditorParts::CanFocus;

EditorParts::TColumnShortcuts taskColumnShortcuts(const TTaskDialog *Dialog)
{
    EditorParts::TColumnShortcuts shortcuts;
    shortcuts.CompletionCaption = Dialog->Label6->text();
    shortcuts.ToggleCompletion = [slider = Dialog->CompletionTB] {
        slider->setValue(slider->value() == slider->maximum() ? 0 : slider->maximum());
    };
    shortcuts.Category = Dialog->CategoryCB;
    shortcuts.Priority = Dialog->PriorityCB;
    shortcuts.Location = Dialog->LocationCB;
    return shortcuts;
}

} // namespace

void TTaskDialog::keyPressEvent(QKeyEvent *Event)
{
    // A key sent to the window itself (no control focused), or one the embedded to-do editor left.
    if (MainPan->isVisible() &&
        EditorParts::TakeWindowPress(
            Event, [this](int &Key, Qt::KeyboardModifiers Shift) { FormKeyDown(Key, Shift); }))
        return;
    TAppWindowForm::keyPressEvent(Event);
}

bool TTaskDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    // Rows added to the left column (reminders, the recurrence end) may widen it.
    if (type == QEvent::LayoutRequest && Panel1 && Watched == Panel1->widget())
        fitLeftColumn();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && Watched != this &&
        Watched->isWidgetType()) {
        // Once per key: at the control it goes to, not again while it propagates to the parents.
        auto *widget = static_cast<QWidget *>(Watched);
        // In to-do mode the embedded to-do editor handles its own keys.
        if (!MainPan->isVisible())
            return TAppWindowForm::eventFilter(Watched, Event);
        if (widget->window() == this && widget == focusWidget()) {
            // The participant field keeps Enter, Escape and Tab for itself (task_dialog_participants.cpp).
            if (participantsOwnKey())
                return type == QEvent::KeyPress && participantsKeyFilter(Watched, Event);
            const std::optional<bool> taken = EditorParts::RouteControlKey(
                Event, {[this](int Key, Qt::KeyboardModifiers Shift) { return HandleTabKey(Key, Shift); },
                        [this](int Key, Qt::KeyboardModifiers Shift) { return keyWanted(Key, Shift); },
                        [this](int Key, Qt::KeyboardModifiers Shift) {
                            FormKeyDown(Key, Shift);
                            return FormKeyPress() || Key == 0;
                        }});
            if (taken)
                return *taken;
        }
    }
    return TAppWindowForm::eventFilter(Watched, Event);
}

bool TTaskDialog::focusNextPrevChild(bool Next)
{
    if (!MainPan->isVisible())
        return TAppWindowForm::focusNextPrevChild(Next);
    if (HandleTabKey(Next ? Qt::Key_Tab : Qt::Key_Backtab, Next ? Qt::NoModifier : Qt::ShiftModifier))
        return true;
    return TAppWindowForm::focusNextPrevChild(Next);
}

bool TTaskDialog::keyWanted(int Key, Qt::KeyboardModifiers Shift) const
{
    if (Key == 0 || participantsOwnKey())
        return false;
    if (EditorParts::AltOnly(Shift))
        return EditorParts::IsColumnShortcut(Key, taskColumnShortcuts(this));
    return EditorParts::WindowKeyOf(Key, Shift, focusIn(TextMem), LocationCB->view()->isVisible()) !=
           EditorParts::TWindowKey::None;
}

bool TTaskDialog::focusIn(const QWidget *Control) const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != this)
        focus = focusWidget();
    return focus && (focus == Control || Control->isAncestorOf(focus));
}

void TTaskDialog::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    if (participantsOwnKey())
        return;
    if (EditorParts::TakeColumnShortcut(Key, Shift, taskColumnShortcuts(this))) {
        Key = 0;
        FKeyHandled = true;
        return;
    }
    EditorParts::TakeWindowKey(Key, Shift,
                               {TitleEd, TextMem, focusIn(TextMem), LocationCB->view()->isVisible(),
                                [this] {
                                    FModalResult = mrOK;
                                    OKBtnClick(OKBtn);
                                },
                                [this] {
                                    FModalResult = mrCancel;
                                    close();
                                }});
}

bool TTaskDialog::FormKeyPress()
{
    // An Alt shortcut the window took types nothing.
    if (!FKeyHandled)
        return false;
    FKeyHandled = false;
    return true;
}

bool TTaskDialog::HandleTabKey(int Key, Qt::KeyboardModifiers Shift)
{
    const bool back = Key == Qt::Key_Backtab || (Key == Qt::Key_Tab && (Shift & Qt::ShiftModifier));
    if (Key != Qt::Key_Tab && Key != Qt::Key_Backtab)
        return false;
    QWidget *target = nullptr;
    if (!back) {
        // From the last control of the left column (the button while the fields under it are
        // folded away) to the title.
        if ((focusIn(MoreOptBtn) && !CanFocus(ReadOnlyCB)) || focusIn(ReadOnlyCB))
            target = TitleEd;
        else if (focusIn(TitleEd))
            target = TextMem;
    } else {
        if (focusIn(OKBtn) && TextMem->isVisibleTo(this) && TextMem->isEnabled())
            target = TextMem;
        else if (focusIn(TextMem))
            target = TitleEd;
        else if (focusIn(TitleEd))
            target = CanFocus(ReadOnlyCB) ? static_cast<QWidget *>(ReadOnlyCB) : MoreOptBtn;
    }
    if (!target)
        return false;
    // The title and description stand for their rich editors.
    if (target == TitleEd && TitleEd->RichViewEdit)
        target = TitleEd->RichViewEdit;
    else if (target == TextMem && TextMem->RichViewEdit)
        target = TextMem->RichViewEdit;
    target->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}
