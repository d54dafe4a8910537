/*
 * Prepares what the preview shows and times when it does so. The first functions split address
 * lists, turn plain text into linked HTML and place the header rows. TPreviewTimers runs a show
 * timer and a read timer on a TPreviewClock: a focus change leads after a delay to RequestShow and
 * OnShow, and MessageShown leads to OnMarkRead. BeginShow and EndShow have to be paired, because
 * requests made between them are only put off.
 */
#include "modules/mail/core/preview_logic.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRegularExpression>
#include <QPointer>
#include <QTimer>

// A comma separates entries only outside quotes and after an @, so an unquoted name written as
// "Last, First" stays in one piece with its address.
QStringList SplitHeaderAddresses(const QString &Value)
{
    QStringList entries;
    QString current;
    bool inQuotes = false, seenAt = false;
    for (const QChar c : Value) {
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (c == u'@' && !inQuotes)
            seenAt = true;
        if (c == u',' && !inQuotes && seenAt) {
            if (!current.trimmed().isEmpty())
                entries.append(current.trimmed());
            current.clear();
            inQuotes = seenAt = false;
            continue;
        }
        current.append(c);
    }
    if (!current.trimmed().isEmpty())
        entries.append(current.trimmed());
    return entries;
}

QString PlainTextToLinkedHtml(const QString &Text)
{
    // Built once and shared by later calls. The Unicode option lets \w match letters beyond ASCII.
    static const QRegularExpression link(
        QStringLiteral("((?:https?|ftp)://[^\\s<>\"]+|www\\.[^\\s<>\"]+|[\\w.+-]+@[\\w-]+(?:\\.[\\w-]+)+)"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString html;
    qsizetype at = 0;
    for (auto it = link.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString address = m.captured(1);
        // Sentence punctuation after an address is not part of it.
        while (!address.isEmpty() && QStringLiteral(".,;:!?)]'").contains(address.back()))
            address.chop(1);
        html += Text.mid(at, m.capturedStart(1) - at).toHtmlEscaped();
        // The "://" test keeps a web address that contains an @ from becoming a mailto link.
        QString target = address;
        if (address.contains(u'@') && !address.contains(QLatin1String("://")))
            target = QStringLiteral("mailto:") + address;
        else if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            target = QStringLiteral("http://") + address;
        // Both texts go into one arg call; chained calls would take a "%20" inside the address for
        // a place marker.
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), address.toHtmlEscaped());
        // Moves on by the shortened address, not by the match: if a match of 20 characters loses a
        // full stop, it moves by 19 and the full stop comes out as plain text.
        at = m.capturedStart(1) + address.size();
    }
    html += Text.mid(at).toHtmlEscaped();
    // Breaks are put in after escaping, which would turn their tags into visible text. The pair
    // goes first so that it yields one break, not a stray carriage return as well.
    html.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    html.replace(u'\n', QLatin1String("<br>"));
    return html;
}

bool IsInlinePictureFile(const QString &FileName, const QString &ContentId)
{
    static const char *const extensions[] = {".jpg", ".jpeg", ".png", ".gif", ".bmp"};
    // A content id rules the file out whatever its name; otherwise the extension alone decides.
    if (!ContentId.isEmpty())
        return false;
    for (const char *ext : extensions)
        if (FileName.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

// The first row takes the whole panel width, and later rows share a line while they fit. With a
// panel of 400, a scroll bar of 20 and a date of 80 the limit is 300: a second row 150 wide ends
// there and the third would start at 155, so another 150 makes 305 and it moves to a new line.
THeaderRowsLayout LayoutHeaderRows(const QList<THeaderRowInput> &Rows, int PanelWidth, int ScrollBarWidth,
                                   int DateWidth)
{
    THeaderRowsLayout layout;
    int nextLeft = 0, nextTop = 0, rowBottom = 0;
    for (int i = 0; i < Rows.size(); ++i) {
        const THeaderRowInput &in = Rows[i];
        THeaderRowPlace place;
        const bool first = i == 0;
        QPoint origin = i <= 1 ? QPoint(0, rowBottom) : QPoint(nextLeft, nextTop);
        const int h = in.LineHeight;
        place.Row = QRect(origin, QSize(in.LabelWidth, h));
        // A hidden row still gets an entry, so results keep the indexes of Rows, but it leaves the
        // running position alone.
        if (!in.Visible) {
            layout.Rows.append(place);
            continue;
        }
        const int dateWidth = first ? 0 : DateWidth;
        // Buttons on one line first.
        int x = 0;
        for (int w : in.ButtonWidths) {
            place.Buttons.append(QPoint(x, 0));
            x += w;
        }
        int width = first ? PanelWidth : in.LabelWidth + x;
        const int limit = PanelWidth - ScrollBarWidth - dateWidth;
        if (!first && origin.x() + width > limit) {
            // A new line of its own, then wrap what still crosses the limit.
            origin = QPoint(0, rowBottom);
            width = PanelWidth - dateWidth;
            int bx = 0, line = 0;
            for (int b = 0; b < in.ButtonWidths.size(); ++b) {
                const int w = in.ButtonWidths[b];
                // The first button stays beside the label even when it is too wide, or it would
                // leave an empty line.
                if (b > 0 && in.LabelWidth + bx + w > limit) {
                    ++line;
                    bx = 0;
                }
                place.Buttons[b] = QPoint(bx, line * h);
                bx += w;
                if (line >= 2)
                    place.VScroll = true;
            }
            // The row grows to two lines at most; buttons on a third line are reached by
            // scrolling.
            place.Lines = line > 0 ? 2 : 1;
        }
        if (first)
            origin = QPoint(0, rowBottom);
        place.Row = QRect(origin, QSize(width, place.Lines * h));
        if (!first)
            layout.DateTop = origin.y();
        // QRect::right() is the last pixel inside, hence the 1; the 5 is the gap between rows on a
        // line.
        nextLeft = place.Row.right() + 1 + 5;
        nextTop = place.Row.top();
        rowBottom = place.Row.bottom() + 1;
        layout.Rows.append(place);
    }
    layout.Height = rowBottom;
    return layout;
}

namespace {

// Keeps one single-shot timer per id. The timers are children of the context, which may delete
// them first; the QPointer is then null and the destructor deletes nothing twice.
class TQtPreviewClock : public TPreviewClock
{
public:
    explicit TQtPreviewClock(QObject *Context) : m_context(Context) { m_elapsed.start(); }
    ~TQtPreviewClock() override
    {
        for (auto &[id, timer] : m_timers)
            delete timer.data();
    }
    qint64 NowMs() const override { return m_elapsed.elapsed(); }
    void Start(int Id, int Ms, std::function<void()> Fire) override
    {
        QPointer<QTimer> &timer = m_timers[Id];
        if (!timer) {
            timer = new QTimer(m_context);
            timer->setSingleShot(true);
        }
        // Without this the callbacks of earlier starts would run as well.
        timer->disconnect();
        QObject::connect(timer, &QTimer::timeout, m_context, std::move(Fire));
        timer->start(Ms);
    }
    void Stop(int Id) override
    {
        const auto it = m_timers.find(Id);
        if (it != m_timers.end() && it->second)
            it->second->stop();
    }
    bool Active(int Id) const override
    {
        const auto it = m_timers.find(Id);
        return it != m_timers.end() && it->second && it->second->isActive();
    }

private:
    QObject *m_context;
    QElapsedTimer m_elapsed;
    std::map<int, QPointer<QTimer>> m_timers;
};

} // namespace

// Context has to be alive at every Start, which uses it as parent and receiver.
std::unique_ptr<TPreviewClock> MakePreviewClock(QObject *Context)
{
    return std::make_unique<TQtPreviewClock>(Context);
}

// Each change restarts the delay, so moving quickly through the list shows only the last message.
// The force flag is cleared before RequestShow, which may have to set it again.
void TPreviewTimers::FocusChanged()
{
    m_clock.Start(ShowTimer, ShowDelayMs, [this] {
        const bool force = m_forceDeferred;
        m_forceDeferred = false;
        RequestShow(force);
    });
}

void TPreviewTimers::RequestShow(bool Force)
{
    m_clock.Stop(ShowTimer);
    m_clock.Stop(ReadTimer);
    // Tries again after each delay until EndShow, and one forced request among those put off makes
    // the later one forced.
    if (m_showing) {
        m_forceDeferred = m_forceDeferred || Force;
        FocusChanged();
        return;
    }
    if (OnShow)
        OnShow(Force);
}

void TPreviewTimers::BeginShow()
{
    m_clock.Stop(ShowTimer);
    m_clock.Stop(ReadTimer);
    m_showing = true;
    m_forceDeferred = false;
}

// Starts nothing itself: a request put off meanwhile is already waiting on the show timer.
void TPreviewTimers::EndShow()
{
    m_showing = false;
}

void TPreviewTimers::MessageShown(qint64 Id, bool Unread, int MarkReadAfterSeconds)
{
    m_clock.Stop(ReadTimer);
    m_markReadId = 0;
    if (!Unread || m_clock.NowMs() - m_lastToggle <= ToggleGuardMs)
        return;
    m_markReadId = Id;
    // Negative seconds count as 0, and even then the marking goes through the timer.
    startReadTimer(qMax(0, MarkReadAfterSeconds) * 1000);
}

void TPreviewTimers::startReadTimer(int Ms)
{
    m_clock.Start(ReadTimer, Ms, [this, Ms] {
        // Another application in front: the message stays unread until the user is back.
        if (MainWindowActive && !MainWindowActive()) {
            // The id stays set and the full delay begins again.
            startReadTimer(Ms);
            return;
        }
        // Cleared before the callback, so an id set by a MessageShown call from within it is not
        // lost.
        const qint64 id = m_markReadId;
        m_markReadId = 0;
        if (OnMarkRead)
            OnMarkRead(id);
    });
}

// m_showing stays as it is, so a showing under way still needs its EndShow.
void TPreviewTimers::Stop()
{
    m_clock.Stop(ShowTimer);
    m_clock.Stop(ReadTimer);
    m_forceDeferred = false;
    m_markReadId = 0;
}
