#pragma once

// Plays the user of the spelling form: whenever the form is open, and the editor is ready to be
// read, it notes what the form shows and the editor's selection, then presses the next scripted
// button (typing a replacement first when one is given). A form beyond the script is cancelled, so
// the check ends and the test fails instead of waiting for ever.

#include "ui/richtext/spelling/live/spell_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

// What the user saw on the form for one word, and the selection in the editor at that moment.
struct Seen
{
    QString word;
    QString firstSuggestion;
    QString selected;
};

class SpellingUser : public QObject
{
public:
    struct Answer
    {
        QPushButton *TQRVLSpellFrm::*button;
        QString typed;
    };
    // AWhenReady runs its argument once the editor shows what was asked of it (an editor that
    // answers later); unset, at once.
    SpellingUser(std::function<QString()> ASelected, QList<Answer> AAnswers,
                 std::function<void(std::function<void()>)> AWhenReady = {})
        : m_selected(std::move(ASelected)), m_answers(std::move(AAnswers)), m_whenReady(std::move(AWhenReady))
    {
        connect(&m_timer, &QTimer::timeout, this, &SpellingUser::poll);
        m_timer.start(0);
    }
    QList<Seen> seen;
    std::function<void(TQRVLSpellFrm &)> look;

    QStringList words() const
    {
        QStringList list;
        for (const Seen &s : seen)
            list << s.word;
        return list;
    }

private:
    void poll()
    {
        auto *form = qobject_cast<TQRVLSpellFrm *>(QApplication::activeModalWidget());
        if (!form || !form->isVisible() || m_waiting)
            return;
        m_waiting = true;
        QPointer<TQRVLSpellFrm> guard(form);
        const auto answer = [this, guard] {
            m_waiting = false;
            if (!guard || !guard->isVisible())
                return;
            seen << Seen{guard->txtWrongWord->text(), guard->CmbText(), m_selected()};
            if (look)
                look(*guard);
            if (!guard)
                return; // the look closed the form's window
            const Answer a =
                m_answers.isEmpty() ? Answer{&TQRVLSpellFrm::btnCancel, {}} : m_answers.takeFirst();
            if (!a.typed.isNull())
                guard->cmbEdit->setText(a.typed);
            (guard->*a.button)->click();
        };
        if (m_whenReady)
            m_whenReady(answer);
        else
            answer();
    }

    std::function<QString()> m_selected;
    QList<Answer> m_answers;
    std::function<void(std::function<void()>)> m_whenReady;
    QTimer m_timer;
    bool m_waiting = false;
};
