#pragma once

// Unhandled exceptions: every one that reaches the event loop, and every one a worker thread hands
// over, produces a technical report (saved as "Error_…​.log" in the Logs folder) and is shown in
// the error dialog, or as a plain message for a few expected environmental failures. The report
// never holds a password or an enciphered parameter; it is sent nowhere without the user's action.

#include <QApplication>
#include <QDialog>

#include <exception>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QFrame;

// True while the error dialog or plain message for one exception is shown.
extern bool ReportDialogActive;
// One line per exception shown this run: "hh:mm:ss.zzz  message".
extern QString PrevExceptions;

// What the report takes from layers above the foundation; filled at start-up.
struct ExceptionReportServices
{
    std::function<QString()> recentSQLLog; // the last SQL lines, secrets left out
    // Opens a new mail to the support address with the report as its body.
    std::function<void(const QString &subject, const QString &body)> sendReport;
    std::function<void(const QString &name, const QString &value, const QString &text)> postUsageEvent;
};
void SetExceptionReportServices(ExceptionReportServices services);

// Exceptions that are shown as a plain message (an expected failure of the environment) rather
// than with the report dialog; the socket and file layers register theirs.
void RegisterPlainMessageException(std::function<bool(const std::exception &)> test);

// The application object: catches what event handlers throw and hands it to the report.
class TQRVLApplication : public QApplication
{
    Q_OBJECT
public:
    TQRVLApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

void InstallExceptionHandlers();
void RemoveExceptionHandlers();
void ApplicationExceptionHandler(std::exception_ptr e);
// Called on the UI thread for the exception of a worker; threadText describes the thread
// ("00001A2B [TMailThread] \"Inbox\"") and threadId is its id for the report.
void ThreadExceptionHandler(std::exception_ptr e, const QString &threadText, quintptr threadId);
// From a worker thread: queues ThreadExceptionHandler on the UI thread.
void ReportThreadException(std::exception_ptr e, const QString &threadText);

QString BuildExceptionReport(std::exception_ptr e, const QString *threadText, quintptr threadId);
void ShowExceptionReport(std::exception_ptr e, const QString &report);

// The message of any exception; empty when it carries none.
QString ExceptionMessage(std::exception_ptr e);

class TExceptionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TExceptionDialog(QWidget *parent = nullptr);

    QString ReportText() const;
    void SetDetailsShown(bool shown);
    bool DetailsShown() const { return m_detailsShown; }

    QLabel *IconLab;
    QPlainTextEdit *TextMemo;
    QPushButton *OkBtn;
    QPushButton *SendBtn;
    QPushButton *DetailsBtn;
    QFrame *BevelDetails;
    QPlainTextEdit *DetailsMemo;

public slots:
    void DetailsBtnClick();
    void SendBtnClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_detailsShown = true;
    int m_collapsedHeight = 0;
    int m_expandedHeight = 0;
};
