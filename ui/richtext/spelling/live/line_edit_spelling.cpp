#include "ui/richtext/spelling/live/line_edit_spelling.h"

#include "ui/richtext/spelling/live/dialog_check.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

// Lies over the edit, lets every mouse event through and paints only the marks.
class TMarkOverlay : public QWidget
{
public:
    TMarkOverlay(TLineEditLiveSpell *AOwner, QWidget *AEdit) : QWidget(AEdit), m_owner(AOwner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(AEdit->rect());
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_owner->PaintMarks(painter);
    }

private:
    TLineEditLiveSpell *m_owner;
};

} // namespace

TLineEditLiveSpell::TLineEditLiveSpell(TREHunSpell &AOwner, QLineEdit *AEdit) : m_owner(AOwner), m_edit(AEdit)
{
    m_overlay = new TMarkOverlay(this, AEdit);
    AEdit->installEventFilter(this);
    m_connections << connect(AEdit, &QLineEdit::textChanged, this, [this] { check(); });
    m_connections << connect(AEdit, &QLineEdit::cursorPositionChanged, this, [this] {
        // The text scrolls with the caret; and a caret that left the word being typed judges it.
        if (m_typedCaret >= 0 && m_edit->cursorPosition() != m_typedCaret)
            check();
        else if (m_overlay)
            m_overlay->update();
    });
}

TLineEditLiveSpell::~TLineEditLiveSpell()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    if (m_edit)
        m_edit->removeEventFilter(this);
    delete m_overlay.data();
}

void TLineEditLiveSpell::EditorDestroyed()
{
    m_edit = nullptr;
}

bool TLineEditLiveSpell::ReadOnly() const
{
    return !m_edit || m_edit->isReadOnly();
}

void TLineEditLiveSpell::Refresh(bool ARecheck)
{
    if (ARecheck)
        m_checkedText.clear();
    check();
}

void TLineEditLiveSpell::check(bool ALeft)
{
    if (!m_edit)
        return;
    const bool active = m_owner.m_liveSpelling && (m_owner.m_checkReadOnly || !ReadOnly());
    if (active != m_owner.m_active) {
        m_owner.updateActive(); // which refreshes
        return;
    }
    const QString text = m_edit->text();
    const int caret = !ALeft && m_edit->hasFocus() ? m_edit->cursorPosition() : -1;
    if (!active || m_edit->echoMode() != QLineEdit::Normal) {
        m_ranges.clear();
        m_typed = {-1, -1};
        m_typedCaret = -1;
        m_checkedText.clear();
    } else if (text != m_checkedText || m_typedCaret >= 0 || ALeft) {
        m_checkedText = text;
        m_ranges.clear();
        m_typed = {-1, -1};
        m_typedCaret = -1;
        for (const TMisspelling &range : m_owner.misspeltWords(text)) {
            if (range.End == caret) {
                m_typed = range;
                m_typedCaret = caret;
            } else {
                m_ranges << range;
            }
        }
    }
    if (m_overlay)
        m_overlay->update();
}

QRect TLineEditLiveSpell::WordBox(int AStart, int AEnd) const
{
    if (!m_edit)
        return {};
    // The caret's place and the advance of the text before it give where the text begins, scrolled
    // and aligned as the edit shows it.
    const QRect caret = m_edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(m_edit->font());
    const QString text = m_edit->displayText();
    const int origin = caret.left() - metrics.horizontalAdvance(text.left(m_edit->cursorPosition()));
    return QRect(QPoint(origin + metrics.horizontalAdvance(text.left(AStart)), caret.top()),
                 QPoint(origin + metrics.horizontalAdvance(text.left(AEnd)) - 1, caret.bottom()));
}

void TLineEditLiveSpell::PaintMarks(QPainter &APainter) const
{
    if (!m_edit || m_ranges.isEmpty())
        return;
    // Words scrolled out of the text area are not drawn over the frame.
    APainter.setClipRect(m_edit->contentsRect().marginsRemoved(m_edit->textMargins()));
    APainter.setPen(QPen(Qt::red, 1));
    for (const TMisspelling &r : m_ranges) {
        const QRect box = WordBox(r.Start, r.End);
        const int y = box.bottom();
        QPainterPath wave(QPointF(box.left(), y - 1));
        bool up = false;
        for (int x = box.left() + 2; x < box.right(); x += 2, up = !up)
            wave.lineTo(x, up ? y - 1 : y + 1);
        wave.lineTo(box.right(), y);
        APainter.drawPath(wave);
    }
}

bool TLineEditLiveSpell::MisspellingAt(int APosition, int &AStart, int &AEnd, QString &AWord) const
{
    if (!m_owner.Active() || !m_edit)
        return false;
    QList<TMisspelling> all = m_ranges;
    if (m_typed.Start >= 0)
        all << m_typed;
    for (const TMisspelling &r : std::as_const(all)) {
        if (APosition >= r.Start && APosition <= r.End) {
            AStart = r.Start;
            AEnd = r.End;
            AWord = m_edit->text().mid(r.Start, r.End - r.Start);
            return true;
        }
    }
    return false;
}

bool TLineEditLiveSpell::ContextMenu(QPoint APos, bool AKeyboard)
{
    if (!m_owner.Active() || !m_edit)
        return false;
    int start = 0, end = 0;
    QString word;
    if (AKeyboard) {
        if (!MisspellingAt(m_edit->cursorPosition(), start, end, word))
            return false;
    } else {
        const auto at = std::find_if(m_ranges.cbegin(), m_ranges.cend(), [&](const TMisspelling &r) {
            return WordBox(r.Start, r.End).adjusted(-1, -1, 1, 1).contains(APos);
        });
        if (at == m_ranges.cend())
            return false;
        start = at->Start;
        end = at->End;
    }
    popup(start, end);
    return true;
}

void TLineEditLiveSpell::popup(int AStart, int AEnd)
{
    const QRect box = WordBox(AStart, AEnd);
    const QString word = m_edit->text().mid(AStart, AEnd - AStart);
    QLineEdit *edit = m_edit;
    RunWordPopup(m_owner, edit, edit->mapToGlobal(box.bottomLeft()), word,
                 [edit, AStart, AEnd](const QString &AAnswer) {
                     edit->setSelection(AStart, AEnd - AStart);
                     edit->insert(AAnswer); // one undo step, the caret after the new word
                 });
}

bool TLineEditLiveSpell::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The edit's teardown sends events too (its focus goes) once its own class is gone: only a
    // whole edit is looked at.
    auto *edit = qobject_cast<QLineEdit *>(AWatched);
    if (edit && edit == m_edit) {
        switch (AEvent->type()) {
        case QEvent::FocusOut:
            // The word at the caret gets its mark once the user leaves the edit.
            if (m_typedCaret >= 0)
                check(true);
            break;
        case QEvent::ReadOnlyChange:
            m_owner.updateActive();
            break;
        case QEvent::Resize:
            if (m_overlay)
                m_overlay->setGeometry(m_edit->rect());
            break;
        case QEvent::ContextMenu: {
            auto *menu = static_cast<QContextMenuEvent *>(AEvent);
            if (ContextMenu(menu->pos(), menu->reason() == QContextMenuEvent::Keyboard))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return TLiveSpellAdapter::eventFilter(AWatched, AEvent);
}

bool TLineEditLiveSpell::CheckSpelling()
{
    m_owner.Cancelled = false;
    if (!m_edit || m_edit->isReadOnly() || m_edit->echoMode() != QLineEdit::Normal)
        return true;
    QLineEdit *edit = m_edit;
    TCheckTarget target;
    target.Select = [edit](int AStart, int AEnd) {
        edit->setSelection(AStart, AEnd - AStart);
        // The form's own edit takes the system's selection as it opens, which takes this one away
        // from a line edit: it is made again once the form is up.
        QTimer::singleShot(0, edit, [edit, AStart, AEnd] { edit->setSelection(AStart, AEnd - AStart); });
    };
    target.Replace = [edit](int AStart, int AEnd, const QString &AText) {
        edit->setSelection(AStart, AEnd - AStart);
        edit->insert(AText);
    };
    return RunDialogCheck(m_owner, edit->window(), {TCheckLine{0, edit->text()}}, target);
}
