#pragma once

// One shared pop-up hint for list rows, cells, headers and the status bar, where the widgets' own
// tool tips do not fit: a mouse-move handler asks for a text at a screen point; it shows after a
// second if the mouse is still over the same control, and hides itself after ten seconds. The
// same point asked again changes nothing (it is the hint's identity, kept after hiding too).
// UI thread only.

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class QObject;

void ShowPopupHint(QPoint point, const QString &text, bool immediately = false);
void HidePopupHint();
// The hint of a control whose tests watch its hints: through Hook when set, else shown (hidden for
// an empty text).
void ShowOrHidePopupHint(const std::function<void(QPoint, const QString &)> &Hook, QPoint point,
                         const QString &text);

// The hint's rules with the display, the control lookup and the timer passed in, so that a test
// drives them with a fake clock.
class TPopupHintController
{
public:
    struct Hooks
    {
        std::function<QObject *()> ControlUnderCursor; // enabled controls only
        std::function<void(int ms)> StartTimer;        // one shot; a new start replaces the old
        std::function<void()> StopTimer;
        // Width and height of the text wrapped at maxWidth.
        std::function<QSize(const QString &text, int maxWidth)> MeasureText;
        std::function<void(const QRect &rect, const QString &text)> ShowWindow;
        std::function<void()> HideWindow;
        std::function<bool()> WindowVisible;
    };

    explicit TPopupHintController(Hooks hooks) : m_hooks(std::move(hooks)) {}

    void Show(QPoint point, const QString &text, bool immediately);
    void Hide();
    // The timer fired.
    void TimerFired();

    bool Pending() const { return m_mode == Mode::Show; }
    QString Text() const { return m_text; }

    // Wrap width and size limits of the hint, in 96-DPI pixels.
    static constexpr int WrapWidth = 380;
    static constexpr int MaxWidth = 600;
    static constexpr int MaxHeight = 166;
    static constexpr int ShowDelay = 1000;
    static constexpr int HideDelay = 10000;
    static QRect HintRect(QPoint point, QSize measured);

private:
    enum class Mode { Idle, Show, Hide };
    void startTimer(int ms, Mode mode);

    Hooks m_hooks;
    QString m_text;
    QPoint m_point{INT_MIN, INT_MIN};
    QObject *m_control = nullptr;
    Mode m_mode = Mode::Idle;
};
