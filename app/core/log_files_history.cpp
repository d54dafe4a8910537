#include "app/core/log_files_history.h"

#include <QLocale>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <mutex>

ActiveControlFn ActiveControl;

namespace {

constexpr int RecentLineLimit = 20;
constexpr int FocusLineLimit = 10;
constexpr int FocusIntervalMs = 500;
const QString StampGap = QStringLiteral("  ");

std::mutex historyLock;
QStringList recentLines; // newest first
QStringList focusLines;  // newest first
std::unique_ptr<QTimer> focusTimer;

// The character after the hours in the locale's short time format ("HH:mm", "H.mm" …).
QChar localeTimeSeparator()
{
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    qsizetype i = format.indexOf(u'h', 0, Qt::CaseInsensitive);
    if (i < 0)
        return u':';
    while (i < format.size() && (format[i] == u'h' || format[i] == u'H'))
        ++i;
    if (i < format.size() && !format[i].isLetter() && format[i] != u'\'' && !format[i].isSpace())
        return format[i];
    return u':';
}

void pushLimited(QStringList &list, const QString &line, int limit)
{
    list.prepend(line);
    while (list.size() > limit)
        list.removeLast();
}

} // namespace

QString LogTimeStamp(const QTime &time)
{
    const QChar sep = localeTimeSeparator();
    auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    return two(time.hour()) + sep + two(time.minute()) + sep + two(time.second()) + u'.' +
           QString::number(time.msec()).rightJustified(3, u'0') + StampGap;
}

void AddLogLine(const QString &text)
{
    const QString line = LogTimeStamp() + text;
    std::lock_guard<std::mutex> guard(historyLock);
    pushLimited(recentLines, line, RecentLineLimit);
}

QString RecentLogLines()
{
    std::lock_guard<std::mutex> guard(historyLock);
    return recentLines.join(QStringLiteral("\r\n")).trimmed();
}

QString FocusPath(const QObject *control)
{
    QStringList names;
    for (const QObject *o = control; o; o = o->parent()) {
        const QString name = o->objectName();
        names.prepend(name.isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : name);
    }
    return names.join(u' ');
}

void RecordFocusHistory()
{
    const QString path = ActiveControl ? FocusPath(ActiveControl()) : QString();
    if (path.isEmpty())
        return;
    std::lock_guard<std::mutex> guard(historyLock);
    if (!focusLines.isEmpty()) {
        const QString &newest = focusLines.first();
        const qsizetype gap = newest.indexOf(StampGap);
        if (gap >= 0 && QStringView(newest).mid(gap + StampGap.size()) == path)
            return;
    }
    pushLimited(focusLines, LogTimeStamp() + path, FocusLineLimit);
}

void StartFocusHistory()
{
    if (focusTimer)
        return;
    focusTimer = std::make_unique<QTimer>();
    QObject::connect(focusTimer.get(), &QTimer::timeout, [] { RecordFocusHistory(); });
    focusTimer->start(FocusIntervalMs);
}

void StopFocusHistory()
{
    focusTimer.reset();
}

QString ActiveControlHistory()
{
    RecordFocusHistory();
    std::lock_guard<std::mutex> guard(historyLock);
    return focusLines.join(QStringLiteral("\r\n")).trimmed();
}

void ClearLogHistories()
{
    std::lock_guard<std::mutex> guard(historyLock);
    recentLines.clear();
    focusLines.clear();
}
