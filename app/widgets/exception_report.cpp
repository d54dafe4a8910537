/*
 * Turns exceptions from the event loop and from worker threads into a text report, then shows them
 * in a dialog or a plain message box. TQRVLApplication::notify catches the first kind and calls
 * ApplicationExceptionHandler; workers call ReportThreadException, which queues
 * ThreadExceptionHandler on the UI thread. Both handlers build the report, raise
 * ReportDialogActive and then choose how to show it. InstallExceptionHandlers has to run first, on
 * the main thread: until then notify lets exceptions pass through. The shared state has no lock,
 * so the handlers belong on the UI thread.
 */
#include "app/widgets/exception_report.h"

#include "app/core/ansi.h"
#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/log_files_history.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/utils/log_files.h"
#include "app/widgets/clipboard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>

#include <sys/sysinfo.h>

#include <vector>

// Showing a dialog runs a nested event loop, so further exceptions can arrive meanwhile. The
// handlers read this flag to avoid stacking dialogs, and BuildExceptionReport reads it to skip
// saving and posting.
bool ReportDialogActive = false;
// ShowExceptionReport appends to this after its dialog closes, and later reports quote it;
// exceptions shown as a plain message are not added.
QString PrevExceptions;

namespace {

ExceptionReportServices &services()
{
    // A function-local static is built on first use, so it is ready whatever the order in which
    // globals are initialised. The same holds for the list of tests below.
    static ExceptionReportServices s;
    return s;
}

std::vector<std::function<bool(const std::exception &)>> &plainTests()
{
    static std::vector<std::function<bool(const std::exception &)>> tests;
    return tests;
}

bool handlersInstalled = false;

const QString separator(78, QLatin1Char('-'));

// Environmental failures whose message says enough by itself; compared at the first character.
const char *const plainMessagePrefixes[] = {
    "I/O error",
    "Unable to complete network request to host",
    "expected backup description record",
    "Authorization failed",
    "DNS resolve error",
};

QString withFullStop(const QString &text)
{
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

QString userDate(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

// An exception_ptr cannot be inspected directly, so the exception is thrown again and caught by
// type. Something like a thrown int ends in the second handler. The pointer must not be null.
QString className(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return ExceptionClassName(ex);
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

// Runs f on the exception object when it is a std::exception.
template <typename F>
auto withException(std::exception_ptr e, F f) -> decltype(f(std::declval<const std::exception &>()))
{
    // Anything that is not a std::exception yields the empty value of f's result type: false, an
    // empty string or an empty list. Callers rely on this to tell such throws apart.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception &ex) {
        return f(ex);
    } catch (...) {
        return {};
    }
}

// True for EAbort and classes derived from it; both handlers show these as a plain message instead
// of the report dialog.
bool isIgnored(std::exception_ptr e)
{
    return withException(
        e, [](const std::exception &ex) { return dynamic_cast<const EAbort *>(&ex) != nullptr; });
}

bool isPlainMessage(std::exception_ptr e)
{
    return withException(e, [](const std::exception &ex) {
        for (const auto &test : plainTests())
            if (test(ex))
                return true;
        return false;
    });
}

bool hasPlainMessagePrefix(const QString &message)
{
    for (const char *prefix : plainMessagePrefixes)
        if (message.startsWith(QLatin1String(prefix), Qt::CaseSensitive))
            return true;
    return false;
}

void showPlainMessage(std::exception_ptr e)
{
    QString text = ExceptionMessage(e);
    // An exception without text would leave an empty box, so its class name stands in.
    if (text.isEmpty())
        text = className(e);
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          withFullStop(text));
}

quintptr mainThreadId()
{
    // The id is fixed by whichever thread calls first, which is why InstallExceptionHandlers makes
    // a call just for this effect.
    static const quintptr id = reinterpret_cast<quintptr>(QThread::currentThreadId());
    return id;
}

} // namespace

void SetExceptionReportServices(ExceptionReportServices s)
{
    services() = std::move(s);
}

void RegisterPlainMessageException(std::function<bool(const std::exception &)> test)
{
    plainTests().push_back(std::move(test));
}

QString ExceptionMessage(std::exception_ptr e)
{
    // The program's own Exception carries a QString; the what() text of other exceptions is read
    // as UTF-8.
    return withException(e, [](const std::exception &ex) -> QString {
        if (auto *own = dynamic_cast<const Exception *>(&ex))
            return own->message();
        return QString::fromUtf8(ex.what());
    });
}

TQRVLApplication::TQRVLApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool TQRVLApplication::notify(QObject *receiver, QEvent *event)
{
    // An exception must not cross the event loop: report it here and carry on.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (handlersInstalled)
            ApplicationExceptionHandler(std::current_exception());
        else
            throw;
    }
    // Reached only after an exception was reported; the event then counts as not handled.
    return false;
}

void InstallExceptionHandlers()
{
    // A second call would otherwise register the EFCreateError test twice.
    if (handlersInstalled)
        return;
    mainThreadId();
    RegisterPlainMessageException(
        [](const std::exception &ex) { return dynamic_cast<const EFCreateError *>(&ex) != nullptr; });
    handlersInstalled = true;
}

void RemoveExceptionHandlers()
{
    handlersInstalled = false;
    // This drops the tests of other layers as well; a later InstallExceptionHandlers brings back
    // only the one for EFCreateError.
    plainTests().clear();
}

void ApplicationExceptionHandler(std::exception_ptr e)
{
    if (!e)
        return;
    // The report is built before the flag is raised, because BuildExceptionReport saves and posts
    // only while the flag is down.
    const QString report = BuildExceptionReport(e, nullptr, mainThreadId());
    // An exception raised while another is on show, for instance by a repaint behind the dialog,
    // is not shown, or boxes could pile up without end.
    if (ReportDialogActive)
        return;
    ReportDialogActive = true;
    // The destructor lowers the flag on every way out, even when showing the report throws.
    struct Clear
    {
        ~Clear() { ReportDialogActive = false; }
    } clear;
    if (isIgnored(e) || isPlainMessage(e) || hasPlainMessagePrefix(ExceptionMessage(e)))
        showPlainMessage(e);
    else
        ShowExceptionReport(e, report);
}

void ThreadExceptionHandler(std::exception_ptr e, const QString &threadText, quintptr threadId)
{
    if (!e)
        return;
    const QString report = BuildExceptionReport(e, &threadText, threadId);
    // Unlike the event loop handler, this one still shows a plain message while another report is
    // open, so a worker's failure does not go unseen.
    if (ReportDialogActive) {
        showPlainMessage(e);
        return;
    }
    ReportDialogActive = true;
    struct Clear
    {
        ~Clear() { ReportDialogActive = false; }
    } clear;
    // The registered tests and message prefixes are not consulted here: an EFCreateError from a
    // worker gets the full dialog, while one from the event loop gets a plain message.
    if (isIgnored(e))
        showPlainMessage(e);
    else
        ShowExceptionReport(e, report);
}

void ReportThreadException(std::exception_ptr e, const QString &threadText)
{
    // The id is read before queuing, since the lambda runs on the UI thread and would find that
    // thread's id. The captured exception_ptr keeps the exception alive until then, and the worker
    // does not wait.
    const quintptr threadId = reinterpret_cast<quintptr>(QThread::currentThreadId());
    QMetaObject::invokeMethod(
        qApp, [e, threadText, threadId] { ThreadExceptionHandler(e, threadText, threadId); },
        Qt::QueuedConnection);
}

// Gathers the sections as lines and joins them at the end; depending on the settings and services
// it also writes a log file and posts an event. A null threadText means the exception came from
// the event loop, and the report then gives an address instead of a thread.
QString BuildExceptionReport(std::exception_ptr e, const QString *threadText, quintptr threadId)
{
    QStringList lines;
    const QString message = ExceptionMessage(e);
    lines << separator;
    lines << QStringLiteral(
                 "Exception log with detailed tech info. Generated on %1.\r\nYou may send it to the "
                 "application vendor, helping him to understand what had happened.\r\n Application "
                 "title: %2\r\n Application file: %3")
                 .arg(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
                      QApplication::applicationDisplayName(), QCoreApplication::applicationFilePath());
    lines << QStringLiteral(" Application: ") + ProgramTitle + QLatin1Char(' ') + ProgramVersionText +
                 QStringLiteral("  ") +
                 userDate(QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date());
    lines << separator;
    lines << QStringLiteral("Exception class: %1").arg(className(e));
    const QStringList stack = withException(e, [](const std::exception &ex) -> QStringList {
        if (auto *own = dynamic_cast<const Exception *>(&ex))
            return own->stack();
        return {};
    });
    const bool isObject = withException(e, [](const std::exception &) { return true; });
    if (isObject)
        lines << QStringLiteral("Exception message: %1").arg(withFullStop(message));
    // The address is cut from the first stack line: "[00401000] main" is taken up to the bracket
    // as "[00401000", and mid(1) leaves "00401000".
    if (threadText)
        lines << QStringLiteral("Thread: %1").arg(*threadText);
    else
        lines << QStringLiteral("Exception address: %1")
                     .arg(stack.isEmpty() ? QStringLiteral("unknown")
                                          : stack.first().section(QLatin1Char(']'), 0, 0).mid(1));
    lines << separator;
    lines << QStringLiteral("Main thread ID = %1").arg(mainThreadId());
    lines << QStringLiteral("Exception thread ID = %1").arg(threadId);
    lines << separator;
    const QString objectLogs = RecentLogLines();
    if (!objectLogs.isEmpty())
        lines << QStringLiteral("Object Logs:") << objectLogs << separator;
    const QString controls = ActiveControlHistory();
    if (!controls.isEmpty())
        lines << QStringLiteral("Active Controls:") << controls << separator;
    if (!stack.isEmpty())
        lines << QStringLiteral("Exception stack") << stack << separator;
    // The service may be unset; calling an empty std::function would throw in the middle of
    // reporting.
    const QString sql = services().recentSQLLog ? services().recentSQLLog() : QString();
    if (!sql.isEmpty())
        lines << QStringLiteral("SQL Log:") << sql << separator;
    struct sysinfo info
    {
    };
    // The sizes are counted in units of mem_unit bytes and widened to 64 bits before multiplying.
    // A total of 4194304 units of 4096 bytes gives 16384 MiB. If the call fails the line is left
    // out.
    if (sysinfo(&info) == 0)
        lines << QStringLiteral("Memory: %1; free %2")
                     .arg(quint64(info.totalram) * info.mem_unit / 1048576)
                     .arg(quint64(info.freeram) * info.mem_unit / 1048576);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        lines << QStringLiteral("Display: %1x%2 pixels, %3 bpp, %4 PPI")
                     .arg(screen->size().width())
                     .arg(screen->size().height())
                     .arg(screen->depth())
                     .arg(qRound(screen->logicalDotsPerInch()));
    lines << separator;
    if (!PrevExceptions.isEmpty())
        lines << QStringLiteral("PrevExceptions:") << PrevExceptions << separator;
    lines << QStringLiteral("Updates: ") + QString::number(Settings::Options.AutoCheckUpdates ? 1 : 0);
    if (Settings::Update.LastCheck != 0)
        lines << QStringLiteral("Last update: ") + userDate(qrvl::DateOf(Settings::Update.LastCheck));

    QString report;
    for (const QString &line : std::as_const(lines)) {
        QString l = line;
        // The parts mix both kinds of line end. Reducing them to \n first keeps an existing \r\n
        // from turning into \r\r\n.
        l.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        report += l + QStringLiteral("\r\n");
    }

    // A file is written only with full logs on, a known folder and no report on show. If it cannot
    // be opened, the report is still returned for display.
    if (Settings::Sync.FullLogs && !ReportDialogActive && !LogsFolder.isEmpty()) {
        PruneOldLogs(QStringLiteral("Error_*.log"));
        QFile file(LogsFolder + QStringLiteral("Error_") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) +
                   QStringLiteral(".log"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(ToAnsi(report));
    }
    if (!ReportDialogActive && services().postUsageEvent)
        services().postUsageEvent(QStringLiteral("Error"), message, report);
    return report;
}

void ShowExceptionReport(std::exception_ptr e, const QString &report)
{
    TExceptionDialog dialog(QApplication::activeWindow());
    QString message = ExceptionMessage(e);
    const bool isObject = withException(e, [](const std::exception &) { return true; });
    if (!isObject)
        message = className(e);
    message = withFullStop(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    dialog.TextMemo->setPlainText(
        QStringLiteral(
            "There was an error during the execution of this program.\nClick \"Send\" to submit the "
            "report to the developer. Please also provide any steps necessary to reproduce the "
            "problem.\n\n") +
        message);
    dialog.DetailsMemo->setPlainText(report);
    // Blocks in a nested event loop until the user closes the dialog; the time noted below is
    // therefore that of closing, not of the failure.
    dialog.exec();
    // The line break goes in front of every entry but the first, so the text never ends with an
    // empty line.
    if (!PrevExceptions.isEmpty())
        PrevExceptions += QStringLiteral("\r\n");
    PrevExceptions += QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral("  ") +
                      (isObject ? ExceptionMessage(e) : className(e));
}

TExceptionDialog::TExceptionDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExceptionDialog"));
    setWindowTitle(QStringLiteral("%1 - application error").arg(QApplication::applicationDisplayName()));
    setMinimumWidth(200);
    resize(491, 283);
    IconLab = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    IconLab->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(iconSize));
    // Leaves 15 pixels between the icon and the text at 56: a 32-pixel icon starts at 9 and ends
    // at 41.
    IconLab->setGeometry(56 - iconSize - 15, 8, iconSize, iconSize);
    TextMemo = new QPlainTextEdit(this);
    TextMemo->setGeometry(56, 8, 329, 105);
    TextMemo->setReadOnly(true);
    TextMemo->setFrameShape(QFrame::NoFrame);
    TextMemo->setToolTip(QStringLiteral("Use Ctrl+C to copy the report to the clipboard"));
    TextMemo->viewport()->setAutoFillBackground(false);
    OkBtn = new QPushButton(QStringLiteral("&OK"), this);
    OkBtn->setGeometry(400, 8, 80, 26);
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    SendBtn = new QPushButton(QStringLiteral("&Send"), this);
    SendBtn->setGeometry(400, 40, 80, 26);
    SendBtn->setToolTip(QStringLiteral("Send bug report using default mail client"));
    connect(SendBtn, &QPushButton::clicked, this, &TExceptionDialog::SendBtnClick);
    DetailsBtn = new QPushButton(QStringLiteral("&Details"), this);
    DetailsBtn->setGeometry(400, 84, 80, 26);
    DetailsBtn->setToolTip(QStringLiteral("Show or hide additional information"));
    connect(DetailsBtn, &QPushButton::clicked, this, &TExceptionDialog::DetailsBtnClick);
    BevelDetails = new QFrame(this);
    BevelDetails->setFrameShape(QFrame::HLine);
    BevelDetails->setGeometry(3, 119, 481, 9);
    DetailsMemo = new QPlainTextEdit(this);
    DetailsMemo->setGeometry(4, 129, 480, 147);
    DetailsMemo->setReadOnly(true);
    DetailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(11);
    DetailsMemo->setFont(mono);
    // The full height must be noted before the details are hidden, since that call shrinks the
    // window.
    m_expandedHeight = height();
    SetDetailsShown(false);
    OkBtn->setFocus();
}

// Joins the message, a blank line and the technical report, with \r\n line ends in place of the
// memo's \n. Sending and copying both use it, so they give the same text whether or not the
// details are visible.
QString TExceptionDialog::ReportText() const
{
    QString text = TextMemo->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (!text.endsWith(QStringLiteral("\r\n")))
        text += QStringLiteral("\r\n");
    QString details = DetailsMemo->toPlainText();
    details.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text + QStringLiteral("\r\n") + details;
}

void TExceptionDialog::SetDetailsShown(bool shown)
{
    QString caption = DetailsBtn->text();
    // Strips the arrows of the previous state, so "&Details >>" becomes "&Details" again and
    // repeated toggling does not pile them up.
    caption.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    caption = caption.trimmed();
    if (shown) {
        // The collapsed state pins the height from both sides, so the limits are changed before
        // resizing, or the window would stay at its small height. The minimum becomes 119 + 100 =
        // 219.
        setMinimumHeight(m_collapsedHeight + 100);
        setMaximumHeight(QWIDGETSIZE_MAX);
        DetailsBtn->setText(QStringLiteral("<< ") + caption);
        resize(width(), m_expandedHeight);
        // Fits the memo to the restored window: at 491 by 283 it becomes 480 wide and 283 - 129 -
        // 3 = 151 high.
        DetailsMemo->setGeometry(DetailsMemo->x(), DetailsMemo->y(), width() - 11,
                                 m_expandedHeight - DetailsMemo->y() - 3);
    } else {
        // Remembers a height the user has dragged, so the next expansion returns to it. The zero
        // test skips the constructor's call, which has already stored the height.
        if (m_detailsShown && m_collapsedHeight != 0)
            m_expandedHeight = height();
        DetailsBtn->setText(caption + QStringLiteral(" >>"));
        // Taken once from the dividing line at 119, so the line and everything under it fall
        // outside the collapsed window.
        if (m_collapsedHeight == 0)
            m_collapsedHeight = BevelDetails->y();
        // Equal limits lock the height while the details are hidden; the width stays free.
        setMinimumHeight(m_collapsedHeight);
        setMaximumHeight(m_collapsedHeight);
        resize(width(), m_collapsedHeight);
    }
    m_detailsShown = shown;
    DetailsMemo->setEnabled(shown);
    DetailsMemo->setVisible(shown);
}

void TExceptionDialog::DetailsBtnClick()
{
    SetDetailsShown(!m_detailsShown);
}

void TExceptionDialog::SendBtnClick()
{
    // Without a service nothing is sent, but the dialog still closes.
    if (services().sendReport)
        services().sendReport(QStringLiteral("Error log"), ReportText());
    accept();
}

void TExceptionDialog::keyPressEvent(QKeyEvent *event)
{
    // Copy arrives here when the focused child does not use it, as with the OK button that has the
    // focus at first. It copies the whole report and beeps as confirmation; other keys, Escape
    // among them, keep their QDialog meaning.
    if (event->matches(QKeySequence::Copy)) {
        PutTextOnClipboard(ReportText(), true);
        QApplication::beep();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TExceptionDialog::showEvent(QShowEvent *event)
{
    QApplication::beep();
    QDialog::showEvent(event);
}
