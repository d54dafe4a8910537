/*
 * Intercepts a date field's keys and runs them through a TDateTimeTyping, created at the first
 * typed character and dropped by Commit or Cancel. Meanwhile the line edit shows the typing's text
 * while the field keeps its old value. An application-wide event filter, installed for the same
 * span, ends the typing on outside keys, clicks and the wheel.
 */
#include "ui/common/date_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

Qt::KeyboardModifiers typistModifiers(const QKeyEvent *Event)
{
    // Shift, the keypad and AltGr's group switch still produce plain characters; Ctrl, Alt and
    // Meta remain, so Ctrl+V does not count as typing.
    return Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
}

// A character typed into the field, or a key that takes one back.
bool typistTypes(const QKeyEvent *Event)
{
    if (typistModifiers(Event) != Qt::NoModifier)
        return false;
    if (Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Delete)
        return true;
    const QString text = Event->text();
    return text.size() == 1 && text[0].isPrint();
}

} // namespace

TDateTimeTypist::TDateTimeTypist(QDateTimeEdit *Edit) : m_edit(Edit), m_line(Edit->findChild<QLineEdit *>())
{
}

bool TDateTimeTypist::KeyPress(QKeyEvent *Event)
{
    if (m_edit->isReadOnly() || !m_line)
        return false;
    if (!typistTypes(Event)) {
        if (Event->key() == Qt::Key_Escape)
            Cancel();
        else
            Commit();
        // False lets the field act on the key after the commit, so an arrow key steps from the
        // typed value.
        return false;
    }
    if (Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Delete) {
        // A date has no empty sections: the keys only take back what is being typed.
        if (Typing() && m_typing->Backspace())
            show();
        return true;
    }
    if (!Typing()) {
        m_typing.emplace(m_edit->displayFormat(), m_edit->locale());
        m_typing->Reset(m_edit->dateTime());
        const bool selected = m_line->hasSelectedText();
        // Without a selection the cursor alone picks the section to type in.
        m_typing->Begin(selected ? m_line->selectionStart() : m_line->cursorPosition(),
                        selected ? int(m_line->selectedText().size()) : 0);
        if (!m_typing->Active()) {
            // The format has no section that can be typed; the key is swallowed all the same.
            m_typing.reset();
            return true;
        }
        if (!m_watching) {
            qApp->installEventFilter(this);
            m_watching = true;
        }
    }
    m_typing->Type(Event->text()[0]);
    if (m_typing->Finished())
        Commit();
    else
        show();
    return true;
}

void TDateTimeTypist::show()
{
    // Blocked signals keep the field from parsing half-typed text as an edit of its own.
    const QSignalBlocker block(m_line);
    m_line->setText(m_typing->Text());
    if (m_typing->SelLength() > 0)
        m_line->setSelection(m_typing->SelStart(), m_typing->SelLength());
    else
        m_line->setCursorPosition(m_typing->SelStart());
}

void TDateTimeTypist::stopWatching()
{
    if (m_watching)
        qApp->removeEventFilter(this);
    m_watching = false;
}

void TDateTimeTypist::Commit()
{
    stopWatching();
    if (!Typing())
        return;
    const QDateTime value = m_typing->Result();
    const int section = m_typing->SectionIndex();
    // Cleared before setDateTime: a change handler that calls Commit again then finds nothing
    // being typed.
    m_typing.reset();
    // The field keeps the value within its range and reports a change; it shows the value's text
    // again either way.
    m_edit->setDateTime(value);
    if (section >= 0 && section < m_edit->sectionCount())
        m_edit->setCurrentSectionIndex(section);
}

void TDateTimeTypist::Cancel()
{
    stopWatching();
    if (!Typing())
        return;
    m_typing.reset();
    m_edit->setDateTime(m_edit->dateTime());
}

bool TDateTimeTypist::eventFilter(QObject *Watched, QEvent *Event)
{
    if (!Typing())
        return false;
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        // Keys reach the window's own handling before the field's: the typed date goes in first.
        const auto *key = static_cast<QKeyEvent *>(Event);
        // These keys are typing and will arrive at KeyPress, so they must not end it here.
        if ((Watched == m_edit || Watched == m_line) && typistTypes(key))
            break;
        if (key->key() == Qt::Key_Escape && typistModifiers(key) == Qt::NoModifier)
            Cancel();
        else
            Commit();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        Commit();
        break;
    default:
        break;
    }
    // The event is not consumed, so the click or key still does its normal work.
    return false;
}
