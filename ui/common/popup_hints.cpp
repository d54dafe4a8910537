#include "ui/common/popup_hints.h"

#include "app/widgets/colors.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <climits>
#include <memory>

QRect TPopupHintController::HintRect(QPoint point, QSize measured)
{
    return QRect(point, QSize(std::min(measured.width() + 1, ScaleToDPI(MaxWidth)),
                              std::min(measured.height(), ScaleToDPI(MaxHeight))));
}

void TPopupHintController::startTimer(int ms, Mode mode)
{
    if (m_hooks.StopTimer)
        m_hooks.StopTimer();
    m_mode = mode;
    m_hooks.StartTimer(ms);
}

void TPopupHintController::Show(QPoint point, const QString &text, bool immediately)
{
    if (point == m_point)
        return;
    Hide();
    if (text.isEmpty())
        return;
    m_point = point;
    m_text = text;
    m_control = m_hooks.ControlUnderCursor ? m_hooks.ControlUnderCursor() : nullptr;
    if (m_control)
        startTimer(immediately ? 1 : ShowDelay, Mode::Show);
}

void TPopupHintController::Hide()
{
    if (m_text.isEmpty())
        return;
    if (m_hooks.WindowVisible && m_hooks.WindowVisible())
        m_hooks.HideWindow();
    m_text.clear();
    if (m_hooks.StopTimer)
        m_hooks.StopTimer();
    m_mode = Mode::Idle;
}

void TPopupHintController::TimerFired()
{
    const Mode mode = m_mode;
    m_mode = Mode::Idle;
    if (m_hooks.StopTimer)
        m_hooks.StopTimer();
    if (mode == Mode::Hide) {
        if (m_hooks.WindowVisible && m_hooks.WindowVisible())
            m_hooks.HideWindow();
        return;
    }
    if (mode != Mode::Show)
        return;
    if (!m_hooks.ControlUnderCursor || m_hooks.ControlUnderCursor() != m_control)
        return;
    const QSize measured = m_hooks.MeasureText(m_text, ScaleToDPI(WrapWidth));
    m_hooks.ShowWindow(HintRect(m_point, measured), m_text);
    startTimer(HideDelay, Mode::Hide);
}

namespace {

// The hint window: a tool-tip window with the information colours, never activated.
class PopupHintWindow : public QLabel
{
public:
    PopupHintWindow() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWordWrap(true);
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setAutoFillBackground(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setMargin(2);
        setFrameShape(QFrame::Box);
        setObjectName(QStringLiteral("PopupHintWindow"));
    }
};

struct HintSingleton
{
    std::unique_ptr<PopupHintWindow> window;
    QTimer timer;
    std::unique_ptr<TPopupHintController> controller;
};

HintSingleton &hints()
{
    // Lives until the process ends: the window must not outlive the application object, and
    // nothing frees it in between.
    static HintSingleton *h = [] {
        auto *s = new HintSingleton;
        s->window = std::make_unique<PopupHintWindow>();
        s->timer.setSingleShot(true);
        TPopupHintController::Hooks hooks;
        hooks.ControlUnderCursor = []() -> QObject * {
            QWidget *w = QApplication::widgetAt(QCursor::pos());
            while (w && !w->isEnabled())
                w = w->parentWidget();
            return w;
        };
        hooks.StartTimer = [s](int ms) { s->timer.start(ms); };
        hooks.StopTimer = [s] { s->timer.stop(); };
        hooks.MeasureText = [s](const QString &text, int maxWidth) {
            const int m = 2 * (s->window->margin() + s->window->frameWidth());
            const QRect r = s->window->fontMetrics().boundingRect(QRect(0, 0, maxWidth, 100000),
                                                                  Qt::TextWordWrap | Qt::AlignLeft, text);
            return r.size() + QSize(m, m);
        };
        hooks.ShowWindow = [s](const QRect &rect, const QString &text) {
            s->window->setText(text);
            s->window->setGeometry(rect);
            s->window->show();
            s->window->raise();
        };
        hooks.HideWindow = [s] { s->window->hide(); };
        hooks.WindowVisible = [s] { return s->window->isVisible(); };
        s->controller = std::make_unique<TPopupHintController>(std::move(hooks));
        QObject::connect(&s->timer, &QTimer::timeout, [s] { s->controller->TimerFired(); });
        // Freed with the application, before the widgets go.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [s] { s->controller->Hide(); });
        return s;
    }();
    return *h;
}

} // namespace

void ShowPopupHint(QPoint point, const QString &text, bool immediately)
{
    hints().controller->Show(point, text, immediately);
}

void HidePopupHint()
{
    hints().controller->Hide();
}

void ShowOrHidePopupHint(const std::function<void(QPoint, const QString &)> &Hook, QPoint point,
                         const QString &text)
{
    if (Hook)
        Hook(point, text);
    else if (text.isEmpty())
        HidePopupHint();
    else
        ShowPopupHint(point, text);
}
