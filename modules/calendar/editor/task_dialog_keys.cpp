#include "modules/calendar/editor/task_dialog.h"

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

constexpr int taskKeysTxtNone = 877, taskKeysTxtNormal = 861, taskKeysTxtLocation = 1974,
              taskKeysTxtSpellDone = 733, taskKeysTxtSpelling = 720;

// The character after the first "&" of a caption, upper-cased; none when there is no "&" or it is
// the last character.
QChar AcceleratorChar(const QString &Caption)
{
    const int at = Caption.indexOf(QLatin1Char('&'));
    if (at < 0 || at + 1 >= Caption.size())
        return QChar();
    return Caption[at + 1].toUpper();
}

bool taskKeysMatches(int Key, const QString &Caption)
{
    const QChar accel = AcceleratorChar(Caption);
    return !accel.isNull() && Key == int(accel.unicode());
}

bool taskKeysCanFocus(const QWidget *Widget)
{
    return Widget && Widget->isVisibleTo(Widget->window()) && Widget->isEnabled() &&
           Widget->focusPolicy() != Qt::NoFocus;
}

bool taskKeysAltOnly(Qt::KeyboardModifiers Shift)
{
    return (Shift & Qt::AltModifier) && !(Shift & (Qt::ControlModifier | Qt::GroupSwitchModifier));
}

bool taskKeysIsEnter(int Key)
{
    return Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

} // namespace

void TTaskDialog::keyPressEvent(QKeyEvent *Event)
{
    // A key sent to the window itself (no control focused), or one the embedded to-do editor left.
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
                // The label shortcuts and the controls' own must not take a key the window uses.
                if (keyWanted(keyEvent->key(), shift))
                    Event->accept();
                return false;
            }
            int key = keyEvent->key();
            FormKeyDown(key, shift);
            if (FormKeyPress() || key == 0)
                return true;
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
    if (taskKeysAltOnly(Shift))
        return taskKeysMatches(Key, Label6->text()) ||
               (taskKeysMatches(Key, LangText(taskKeysTxtNone)) && taskKeysCanFocus(CategoryCB)) ||
               (taskKeysMatches(Key, LangText(taskKeysTxtNormal)) && taskKeysCanFocus(PriorityCB)) ||
               (taskKeysMatches(Key, LangText(taskKeysTxtLocation)) && taskKeysCanFocus(LocationCB));
    if (taskKeysIsEnter(Key))
        return (Shift & Qt::ControlModifier) || !focusIn(TextMem);
    if (Key == Qt::Key_Escape)
        return !LocationCB->view()->isVisible();
    return Key == Qt::Key_F7 ||
           (Key == Qt::Key_F && (Shift & Qt::KeyboardModifierMask) == Qt::ControlModifier);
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
    if (Key != 0 && taskKeysAltOnly(Shift)) {
        QWidget *target = nullptr;
        bool handled = false;
        if (taskKeysMatches(Key, Label6->text())) {
            CompletionTB->setValue(
                CompletionTB->value() == CompletionTB->maximum() ? 0 : CompletionTB->maximum());
            handled = true;
        } else if (taskKeysMatches(Key, LangText(taskKeysTxtNone)) && taskKeysCanFocus(CategoryCB)) {
            target = CategoryCB;
        } else if (taskKeysMatches(Key, LangText(taskKeysTxtNormal)) && taskKeysCanFocus(PriorityCB)) {
            target = PriorityCB;
        } else if (taskKeysMatches(Key, LangText(taskKeysTxtLocation)) && taskKeysCanFocus(LocationCB)) {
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

    if (taskKeysIsEnter(Key) && ((Shift & Qt::ControlModifier) || !focusIn(TextMem))) {
        Key = 0;
        FModalResult = mrOK;
        OKBtnClick(OKBtn);
    } else if (Key == Qt::Key_Escape && !LocationCB->view()->isVisible()) {
        Key = 0;
        FModalResult = mrCancel;
        close();
    } else if (Key == Qt::Key_F7) {
        Key = 0;
        if (TitleEd->CheckSpelling() && TextMem->CheckSpelling())
            ShowAppMessageBox(LangText(taskKeysTxtSpellDone), LangText(taskKeysTxtSpelling),
                              MB_OK | MB_ICONINFORMATION);
    }
    if (Key == Qt::Key_F && (Shift & Qt::KeyboardModifierMask) == Qt::ControlModifier) {
        Key = 0;
        TextMem->FindExecute();
    }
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
        if ((focusIn(MoreOptBtn) && !taskKeysCanFocus(ReadOnlyCB)) || focusIn(ReadOnlyCB))
            target = TitleEd;
        else if (focusIn(TitleEd))
            target = TextMem;
    } else {
        if (focusIn(OKBtn) && TextMem->isVisibleTo(this) && TextMem->isEnabled())
            target = TextMem;
        else if (focusIn(TextMem))
            target = TitleEd;
        else if (focusIn(TitleEd))
            target = taskKeysCanFocus(ReadOnlyCB) ? static_cast<QWidget *>(ReadOnlyCB) : MoreOptBtn;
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
