#pragma once

// What the preview pane decides without a display: the address entries of a header row, where the
// header rows and their address buttons go, and the timing of a display and of marking the shown
// message read. The timing runs on a clock the owner passes in, so tests drive it without waiting.
// User-interface thread only.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QObject;

// The addresses of a header value: a comma ends an entry only outside double quotes and only once
// an "@" was seen in it, so "Doe, Jane" <jane@example.org> stays one entry. Entries are trimmed;
// an empty value gives no entry.
QStringList SplitHeaderAddresses(const QString &Value);

// A plain-text body as HTML for the text view: the text escaped, line breaks kept, web and mail
// addresses made links.
QString PlainTextToLinkedHtml(const QString &Text);
// A picture the text view shows below a body: a ".jpg", ".jpeg", ".png", ".gif" or ".bmp" file
// that is no inline part (those have a content id and the HTML shows them).
bool IsInlinePictureFile(const QString &FileName, const QString &ContentId);

// ---- header layout

struct THeaderRowInput
{
    bool Visible = false;    // the row has a value (its address box shows)
    int LabelWidth = 0;      // the label with its right margin
    QList<int> ButtonWidths; // one per address button
    int LineHeight = 0;      // text height of the buttons' font + 6
};

struct THeaderRowPlace
{
    QRect Row;             // in the header panel
    QList<QPoint> Buttons; // in the row's address box, which starts at the label's right edge
    int Lines = 1;
    bool VScroll = false; // some button starts below the row's height
};

struct THeaderRowsLayout
{
    QList<THeaderRowPlace> Rows;
    int Height = 0;  // the rows' bottom
    int DateTop = 0; // the date label's top: the top of the last shown row after From
};

// Rows in order From, To, Cc, Bcc. From spans the panel; To starts a line; Cc and Bcc follow on
// the line before them while they fit, else start a line; a row that still does not fit becomes
// two lines high, and what lies below those scrolls. DateWidth is the date label's width with its
// gap (0 without a date label), kept free right of every row but From.
THeaderRowsLayout LayoutHeaderRows(const QList<THeaderRowInput> &Rows, int PanelWidth, int ScrollBarWidth,
                                   int DateWidth);

// ---- timers

// Time and one-shot timers by number, so the preview's timing can be driven by a test.
class TPreviewClock
{
public:
    virtual ~TPreviewClock() = default;
    virtual qint64 NowMs() const = 0;
    // (Re)starts timer Id: Fire runs once after Ms unless it is stopped or restarted first.
    virtual void Start(int Id, int Ms, std::function<void()> Fire) = 0;
    virtual void Stop(int Id) = 0;
    virtual bool Active(int Id) const = 0;
};
// The real clock: a monotonic time and Qt timers owned by Context.
std::unique_ptr<TPreviewClock> MakePreviewClock(QObject *Context);

// The preview's two timers. The display timer coalesces focus changes: only the message that keeps
// the focus for 100 ms is shown, and a request during a display is deferred by one period (forced
// when any deferred request was). The read timer marks an unread message read some seconds after
// it was shown, only while the main window is active (else it waits another period), and not when
// the user toggled a read state within the last 500 ms.
class TPreviewTimers
{
public:
    static constexpr int ShowTimer = 1;
    static constexpr int ReadTimer = 2;
    static constexpr int ShowDelayMs = 100;
    static constexpr int ToggleGuardMs = 500;

    explicit TPreviewTimers(TPreviewClock &Clock) : m_clock(Clock) {}

    std::function<void(bool Force)> OnShow;    // show the focused message
    std::function<void(qint64 Id)> OnMarkRead; // mark that message read
    std::function<bool()> MainWindowActive;    // empty: always active

    // The list's focus moved: the display follows once the focus has stayed 100 ms.
    void FocusChanged();
    // A display asked for now. During a display it is deferred one period instead.
    void RequestShow(bool Force);
    // Around the display routine; a display that is under way is never entered again.
    void BeginShow();
    void EndShow();
    bool Showing() const { return m_showing; }
    // The display shows message Id: the read timer restarts for an unread one.
    void MessageShown(qint64 Id, bool Unread, int MarkReadAfterSeconds);
    // The user switched a read state by hand.
    void ReadToggled() { m_lastToggle = m_clock.NowMs(); }
    // The view was hidden: both timers stop.
    void Stop();
    qint64 MarkReadId() const { return m_markReadId; }

private:
    void startReadTimer(int Ms);
    TPreviewClock &m_clock;
    bool m_showing = false;
    bool m_forceDeferred = false;
    qint64 m_markReadId = 0;
    qint64 m_lastToggle = -1000000;
};
