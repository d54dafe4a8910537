/*
 * Works out what the status bar shows from plain values, without a widget. Record takes lines from
 * worker threads and keeps one entry per thread and kind under a mutex; a tick calls Pick and
 * hands the result to StatusTick, which returns the action and the new line. Failures take a
 * second path: Show keeps a list of failed ids and writes a line marked with the warning sign,
 * which StatusTick then leaves alone. The width, inset and hit-test functions keep no state.
 */
#include "ui/main/status_bar_logic.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

const QChar StatusWarningSign(0x26A0);

namespace {

int scaled(int pixels, double scale)
{
    // Halves round away from zero: 18 pixels at scale 1.25 are 22.5 and become 23.
    return int(std::lround(pixels * scale));
}

// Five blanks keep the line clear of the panel's edge, as the worker lines do.
const QString LineIndent = QStringLiteral("     ");

} // namespace

TStatusWidths StatusPanelWidths(const TStatusWidthInput &in)
{
    TStatusWidths w;
    w.Count = in.CountTextWidth > 0 ? in.CountTextWidth + scaled(18, in.Scale) : 0;
    w.Reminders = in.ShowReminders ? in.ReminderTextWidth + scaled(40, in.Scale) : 0;
    w.Online = in.ShowOnline ? scaled(35, in.Scale) : 0;
    w.Spacer = scaled(10, in.Scale);
    int fixed = w.Count + w.Reminders + w.Online + w.Spacer;
    for (int extra : in.ExtraPanels)
        fixed += extra;
    // With panels of 118, 100, 35 and 10 the fixed sum is 263; a client width of 250 leaves -13,
    // so the line gets 0 and the count panel shrinks to 105.
    const int left = in.ClientWidth - fixed;
    if (left >= 0) {
        w.Line = left;
    } else {
        w.Line = 0;
        w.Count = std::max(0, w.Count + left);
    }
    return w;
}

int StatusPanelInset(int panel, int panelCount, double scale)
{
    const bool notesPanels = panelCount > 6;
    if (panel == spCount || panel == spReminders)
        return scaled(8, scale);
    if (panel == panelCount - 2)
        return scaled(9, scale);
    if (notesPanels && panel == 3)
        return scaled(8, scale);
    if (notesPanels && panel == 5)
        return scaled(6, scale);
    return 0;
}

int StatusPanelAt(const std::vector<int> &widths, int x)
{
    if (x < 0)
        return -1;
    int right = 0;
    for (int i = 0; i < int(widths.size()); ++i) {
        right += widths[i];
        // The strict comparison means a panel of width 0 is never hit: for widths 0, 50, 0, 30 the
        // point 50 belongs to panel 3, not 2.
        if (x < right)
            return i;
    }
    return -1;
}

TStatusTexts::TStatusTexts(QString connecting) : m_connecting(std::move(connecting))
{
}

void TStatusTexts::setConnectingText(const QString &connecting)
{
    QMutexLocker lock(&m_lock);
    m_connecting = connecting;
}

bool TStatusTexts::Record(const QString &text, quintptr threadId, bool ofMail)
{
    QMutexLocker lock(&m_lock);
    if (!m_connecting.isEmpty()) {
        const int p = text.indexOf(m_connecting);
        // The writer puts "<caption>: " before the notice.
        if (p > 1) {
            // In "Work: " plus the notice, p is 6, so the first 4 characters are the name. Names
            // are compared whole after the split; a search in the joined string would take "Work"
            // as shown once "Work 2" was.
            const QString name = text.left(p - 2);
            if (m_connectingShowedFor.split(u'\n').contains(name))
                return false;
            if (!m_connectingShowedFor.isEmpty())
                m_connectingShowedFor += u'\n';
            m_connectingShowedFor += name;
        }
    }
    const QString key = (ofMail ? QStringLiteral("M") : QStringLiteral("S")) + QString::number(threadId);
    // The last entry stays when its worker goes quiet: the tick clears it once no worker runs, so
    // the line does not flicker between two reports of one worker.
    if (m_names.size() > 1 || !text.isEmpty()) {
        const QString value = text.trimmed();
        const int at = m_names.indexOf(key);
        if (value.isEmpty()) {
            if (at >= 0) {
                // The two lists are parallel, so an entry must leave or join both at the same
                // index.
                m_names.removeAt(at);
                m_values.removeAt(at);
            }
        } else if (at >= 0) {
            m_values[at] = value;
        } else {
            m_names << key;
            m_values << value;
        }
    }
    return true;
}

TStatusTexts::TPick TStatusTexts::Pick(bool workersRunning, const std::function<int(int)> &random)
{
    QMutexLocker lock(&m_lock);
    if (!workersRunning) {
        m_names.clear();
        m_values.clear();
    }
    TPick pick;
    if (m_names.isEmpty())
        return pick;
    // random runs while the lock is held, and the mutex is not recursive: it must not call back
    // into this object. The clamp keeps an index outside the list from reaching it.
    const int i = std::clamp(random(int(m_names.size())), 0, int(m_names.size()) - 1);
    pick.Any = true;
    pick.Name = m_names[i];
    pick.Value = m_values[i];
    return pick;
}

void TStatusTexts::ForgetConnecting()
{
    QMutexLocker lock(&m_lock);
    m_connectingShowedFor.clear();
}

void TStatusTexts::Clear()
{
    QMutexLocker lock(&m_lock);
    m_names.clear();
    m_values.clear();
    m_connectingShowedFor.clear();
}

int TStatusTexts::Count() const
{
    QMutexLocker lock(&m_lock);
    return int(m_names.size());
}

QString TStatusTexts::ConnectingShowedFor() const
{
    QMutexLocker lock(&m_lock);
    return m_connectingShowedFor;
}

TTickResult StatusTick(const TStatusTexts::TPick &pick, bool countdownRunning, const TStatusLine &current,
                       bool hasFailedAccounts, const QString &hint)
{
    TTickResult result;
    // Keep is the default action, so returning the untouched result leaves the countdown or the
    // failure on show.
    if (countdownRunning || current.Caption.contains(StatusWarningSign))
        return result;
    if (pick.Any) {
        QString value = pick.Value;
        if (!value.endsWith(QLatin1String("...")))
            value += QLatin1String("...");
        result.Action = TTickAction::ShowEntry;
        result.Line = {LineIndent + value, hint, pick.Name.startsWith(u'M') ? slMailActivity : slSyncStatus};
        return result;
    }
    result.Action = hasFailedAccounts ? TTickAction::ShowFailure : TTickAction::Stop;
    return result;
}

bool TAccountErrors::AnyMail() const
{
    return std::any_of(m_ids.begin(), m_ids.end(), [](int id) { return id >= 0; });
}

bool TAccountErrors::AnySync() const
{
    return std::any_of(m_ids.begin(), m_ids.end(), [](int id) { return id < 0; });
}

bool TAccountErrors::Show(int idAccount, TStatusLine &line, bool countdownShown, const TTexts &texts)
{
    if (countdownShown)
        return false;
    // -1 asks for the last failure again; with no failure left it counts as clearing, which also
    // guarantees that last() below finds an element.
    const bool clearing =
        idAccount == slMailActivity || idAccount == slSyncStatus || (idAccount == -1 && m_ids.isEmpty());
    if (clearing) {
        if (idAccount == slMailActivity)
            m_ids.removeIf([](int id) { return id >= 0; });
        else if (idAccount == slSyncStatus)
            m_ids.removeIf([](int id) { return id < 0; });
        // The list may have shrunk while the line stays: clearing mail failures leaves a sync
        // failure's line alone as long as a sync id remains. The result tells only whether the
        // line changed.
        if (line.Caption.contains(StatusWarningSign) &&
            (idAccount == -1 || m_ids.isEmpty() || line.Tag == idAccount)) {
            line = {};
            return true;
        }
        return false;
    }
    const int id = idAccount == -1 ? m_ids.last() : idAccount;
    // Values from -1 to -3 are commands, so negated profile ids start at -4; -5 asks for the name
    // of profile 5.
    const bool sync = id < -3;
    const QString name = sync ? (ProfileName ? ProfileName(-id) : QString())
                              : (MailAccountName ? MailAccountName(id) : QString());
    // An id without a known name is not remembered, and its message falls back to the general
    // text, as it does when more than one id is listed.
    if (!name.isEmpty() && !m_ids.contains(id))
        m_ids << id;
    const QString one = sync ? texts.OneProfile : texts.OneMail;
    const QString message =
        name.isEmpty() || m_ids.size() > 1 ? texts.Several : QString(one).replace(QLatin1String("%s"), name);
    line = {LineIndent + StatusWarningSign + u' ' + message, texts.Hint,
            sync ? slSyncStatus : slMailActivity};
    return true;
}
