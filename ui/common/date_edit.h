#pragma once

// The date and time fields of the editors and dialogs: Qt's fields with their typing replaced by
// TDateTimeTyping (date_typing.h), so that a date typed over the selected one, or into one
// section, is the date the field takes. The arrows, the calendar drop-down and the wheel stay
// Qt's. What is typed reaches the value (and dateChanged) once, when the typing ends: the last
// section typed, or any other key, click or focus change anywhere in the program, seen before the
// window's own key handling, so a window that stores on Enter stores the typed date.
// User-interface thread only.

#include "ui/common/date_typing.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QObject>
#include <QTimeEdit>

#include <optional>

class QFocusEvent;
class QLineEdit;

// The typing of one field; the field forwards its keys and ends the typing through it.
class TDateTimeTypist : public QObject
{
    Q_OBJECT
public:
    explicit TDateTimeTypist(QDateTimeEdit *Edit);

    // A key at the field; true when it was typing (the field does nothing more with it).
    bool KeyPress(QKeyEvent *Event);
    // Hands what is typed to the field; nothing when nothing is being typed.
    void Commit();
    // Drops what is typed; the field shows its value again.
    void Cancel();
    bool Typing() const { return m_typing.has_value() && m_typing->Active(); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void show();
    void stopWatching();

    QDateTimeEdit *m_edit;
    QLineEdit *m_line;
    std::optional<TDateTimeTyping> m_typing;
    bool m_watching = false;
};

// Qt's field Base with the typist's typing.
template <class Base> class TTypedDateTimeField : public Base
{
public:
    explicit TTypedDateTimeField(QWidget *Parent) : Base(Parent), m_typist(this) {}
    // The typed value into the field now (a window reading the field before the typing ends).
    void CommitTyping() { m_typist.Commit(); }
    bool Typing() const { return m_typist.Typing(); }

protected:
    void keyPressEvent(QKeyEvent *Event) override
    {
        if (m_typist.KeyPress(Event))
            Event->accept();
        else
            Base::keyPressEvent(Event);
    }
    void focusOutEvent(QFocusEvent *Event) override
    {
        m_typist.Commit();
        Base::focusOutEvent(Event);
    }
    bool focusNextPrevChild(bool Next) override
    {
        m_typist.Commit();
        return Base::focusNextPrevChild(Next);
    }

private:
    TDateTimeTypist m_typist;
};

class TDateEdit : public TTypedDateTimeField<QDateEdit>
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *Parent = nullptr) : TTypedDateTimeField<QDateEdit>(Parent) {}
};

class TTimeEdit : public TTypedDateTimeField<QTimeEdit>
{
    Q_OBJECT
public:
    explicit TTimeEdit(QWidget *Parent = nullptr) : TTypedDateTimeField<QTimeEdit>(Parent) {}
};
