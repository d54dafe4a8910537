// Printing messages from the mail window: the printed form's header lines and attachment list read
// back from the engine's PDF, the jobs on the printer with the date footer, remote content left
// alone unless the message may load it, and the File menu's print commands.

#include "tests/app/utils/web_peers.h"
#include "tests/common/screenshot.h"
#include "tests/modules/mail/display/display_pictures.h"
#include "tests/modules/mail/mail_form_fixture.h"

#include "app/core/datetime_format.h"
#include "app/core/exception.h"
#include "app/core/progress_status.h"
#include "app/utils/date_texts.h"
#include "exchange/importexport/csv_mailfiles/mail_pdf.h"
#include "mail/model/message_list.h"
#include "modules/mail/core/message_images.h"
#include "modules/mail/core/message_print.h"
#include "ui/richtext/html/web_browser.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int PrintWaitMs = 90000; // a renderer per print and a PDF on a loaded machine

// The text of a PDF as the poppler tools read it, one entry per line; empty when they cannot.
QStringList printedLines(const QString &PdfFile)
{
    QProcess tool;
    // The closing "-" sends the text to standard output, and the UTF-8 option matches the fromUtf8
    // that decodes it below.
    tool.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), PdfFile, QStringLiteral("-")});
    // waitForFinished also returns false when the tool could not be started, so a missing tool
    // gives the same empty list as a failed run. An empty list satisfies every check for an absent
    // line, so a caller has to check for a present line or a non-empty list as well.
    if (!tool.waitForFinished(PrintWaitMs) || tool.exitCode() != 0)
        return {};
    QStringList lines;
    // pdftotext ends a page with a form feed, which lands on the first line of the next page. It
    // is stripped so that this line still matches by its start and counts as equal to the expected
    // text.
    for (const QString &line : QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed().remove(QChar(0x0C));
    return lines;
}

// The pixels of the first page, rendered at 40 dpi, that are clearly red.
int redPixelsOnFirstPage(const QString &PdfFile)
{
    QProcess tool;
    // With no output name given, pdftoppm writes the picture as PPM to standard output, where it
    // is read without a temporary file.
    tool.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"), QStringLiteral("1"),
                QStringLiteral("-l"), QStringLiteral("1"), PdfFile});
    // A failed run gives -1 and not 0, so a test that expects no red pixels cannot pass because
    // the tool did not work.
    if (!tool.waitForFinished(PrintWaitMs) || tool.exitCode() != 0)
        return -1;
    const QImage page = QImage::fromData(tool.readAllStandardOutput(), "PPM");
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // The comparison adds 1 or 0. Pure red (255, 0, 0) counts, white fails on its green
            // and blue, black fails on its red, and the limits leave room for slightly blended
            // edges.
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return page.isNull() ? -1 : red;
}

// Finds the first line that begins with Start, or -1. The match is case-sensitive and tied to the
// line's beginning, so looking for "Cc:" does not find "Bcc: Dave".
int printedLineIndex(const QStringList &Lines, const QString &Start)
{
    for (int i = 0; i < Lines.size(); ++i)
        if (Lines[i].startsWith(Start))
            return i;
    return -1;
}

// Extra is either empty or whole header lines, each with its own CRLF, because it is inserted
// straight before Subject. The result stops after MIME-Version without a blank line, so the caller
// must append a Content-Type line, the blank line and the body.
QByteArray printHeaders(const QByteArray &Extra, const QByteArray &Subject, const QByteArray &Id)
{
    return "From: Alice Sender <alice@example.org>\r\nTo: Bob <bob@example.org>\r\n" + Extra +
           "Subject: " + Subject + "\r\nDate: Tue, 15 Dec 2026 10:30:00 +0000\r\nMessage-ID: <" + Id +
           "@example.org>\r\nMIME-Version: 1.0\r\n";
}

// Fixture that turns print jobs into PDF files in a temporary folder, so a test can count them and
// read them back. The hook set in SetUp and the names from jobFile must use the same numbering
// pattern.
class MailPrintTest : public mailviewtest::MailFormTest
{
protected:
    void SetUp() override
    {
        MailFormTest::SetUp();
        ASSERT_TRUE(m_out.isValid());
        // The hook configures a printer before it prints. The counter is raised first, so the
        // first printer writes job1.pdf. m_jobs therefore counts printers set up, which is not the
        // same as files written: a job dropped after this point leaves a number without a file.
        TMailForm::MailPrinterSetup() = [this](QPrinter &Printer) {
            Printer.setOutputFormat(QPrinter::PdfFormat);
            Printer.setPageSize(QPageSize(QPageSize::A4));
            Printer.setOutputFileName(m_out.filePath(QStringLiteral("job%1.pdf").arg(++m_jobs)));
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is cleared before the fixture goes away; otherwise
        // later printing would call into a destroyed object.
        TMailForm::MailPrinterSetup() = nullptr;
        MailFormTest::TearDown();
    }
    // Stores a raw message in account idA and returns its id, which is read after Store. Folder 0
    // stands for the work folder. Tests pass the id on, and the printing code loads the message
    // again from the database.
    qint64 storedSource(const QByteArray &Source, qint64 Folder = 0)
    {
        TMessageList list(fresh.get());
        TMessage *message = list.AddNew();
        message->SetSourceText(Source);
        message->SetidAccount(idA);
        message->SetidFolder(qint32(Folder ? Folder : work));
        message->SetStatus(msNew);
        list.Store(false);
        return message->idItem();
    }
    // The printed form of the stored message put through the engine to PDF, read back.
    QStringList enginePrintLines(qint64 Id)
    {
        TMessageList list(fresh.get());
        list.Load(QString::number(Id));
        if (list.Count() != 1)
            return {};
        const QString html = BuildMessagePrintDocument(*list.Get(0), true);
        TWebBrowser browser;
        QByteArray pdf;
        bool done = false;
        // The PDF arrives through a callback that writes to locals of this function, hence the
        // wait before they are used. The margins are in points, QPageLayout's default unit, with
        // more room at the bottom than on the other sides.
        browser.PrintToPdf(
            html, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 22)),
            [&](const QByteArray &Pdf) {
                pdf = Pdf;
                done = true;
            });
        if (!qrvltest::waitUntil([&] { return done; }, PrintWaitMs) || pdf.isEmpty())
            return {};
        // The poppler tools are given a path, so the bytes go to disk first. The message id in the
        // name keeps the files of several cases in one test apart.
        QFile file(m_out.filePath(QStringLiteral("engine%1.pdf").arg(Id)));
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
            return {};
        // Closing flushes the buffered bytes; the separate pdftotext process could otherwise read
        // a truncated file.
        file.close();
        return printedLines(file.fileName());
    }
    // Prints the messages through the window's print path; the number of jobs printed, -1 when it
    // did not end.
    int printJobs(const std::vector<qint64> &Ids)
    {
        // Starts at -1 because 0 is a valid result: a run that prints nothing still reports back
        // and ends the wait, while a run that never answers stays at -1.
        int printed = -1;
        QObject context;
        TMailForm::PrintMailDocument(fresh.get(), Ids, false, true, &context,
                                     [&](int Count) { printed = Count; });
        return qrvltest::waitUntil([&] { return printed >= 0; }, PrintWaitMs) ? printed : -1;
    }
    QString jobFile(int Job) const { return m_out.filePath(QStringLiteral("job%1.pdf").arg(Job)); }
    static QString today()
    {
        return qrvl::FormatDateText(QDate::currentDate(), qrvl::GlobalFormatSettings());
    }

    QTemporaryDir m_out;
    int m_jobs = 0;
};

// A message with an inline red picture and an attached text file.
QByteArray printMixedBody()
{
    // The text begins with Content-Type and a blank line, so it completes what printHeaders
    // returns. The inner related part ties the HTML to its picture, "cid:logo1" naming Content-ID
    // <logo1>. The text file sits in the outer part. Both carry a file name, so a name alone does
    // not make a part an attachment.
    return "Content-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n"
           "--outer\r\nContent-Type: multipart/related; boundary=\"inner\"\r\n\r\n"
           "--inner\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
           "<p>See the logo: <img src=\"cid:logo1\"></p>\r\n"
           "--inner\r\nContent-Type: image/png; name=\"inline-logo.png\"\r\nContent-ID: <logo1>\r\n"
           "Content-Disposition: inline; filename=\"inline-logo.png\"\r\nContent-Transfer-Encoding: "
           "base64\r\n\r\n" +
           mailviewtest::pngOf(Qt::red, 30, 20).toBase64() +
           "\r\n--inner--\r\n"
           "--outer\r\nContent-Type: text/plain; name=\"minutes.txt\"\r\n"
           "Content-Disposition: attachment; filename=\"minutes.txt\"\r\n\r\n" +
           QByteArray(2000, 'm') + "\r\n--outer--\r\n";
}

} // namespace

// Each case is stored, laid out by the engine and read back as text lines, which are then checked
// by how they start.
TEST_F(MailPrintTest, HeaderLinesAndAttachmentListOfThePrintedForm)
{
    const QByteArray mixed = printMixedBody();
    // The first subject contains tags and an ampersand that must come out literally; put into the
    // page unescaped, it would print as "Plain and Q&A" with a bold word. Where a message has no
    // copies, "Date:" must follow "To:" directly, which also rules out an empty Cc or Bcc line.
    const struct
    {
        const char *Name;
        QByteArray Source;
        QStringList Present; // line starts
        QStringList Absent;
        QString After; // a line start that must directly follow the To line
    } cases[] = {
        {"plain text with Cc",
         printHeaders("Cc: Carol <carol@example.org>\r\n", "Plain <b>and</b> Q&A", "plain") +
             "Content-Type: text/plain; charset=utf-8\r\n\r\nFirst line\r\nSecond line\r\n",
         {"From: Alice Sender <alice@example.org>", "To: Bob <bob@example.org>",
          "Cc: Carol <carol@example.org>", "Subject: Plain <b>and</b> Q&A", "First line", "Second line"},
         {"Bcc:", "Attachments:"},
         "Cc: Carol"},
        {"HTML without copies",
         printHeaders("", "No copies", "nocopies") +
             "Content-Type: text/html; charset=utf-8\r\n\r\n<p>Hello there</p>\r\n",
         {"From: Alice Sender", "To: Bob", "Subject: No copies", "Hello there"},
         {"Cc:", "Bcc:", "Attachments:"},
         "Date:"},
        {"Bcc only",
         printHeaders("Bcc: Dave <dave@example.org>\r\n", "Blind", "bcconly") +
             "Content-Type: text/plain; charset=utf-8\r\n\r\nQuiet copy\r\n",
         {"Bcc: Dave <dave@example.org>", "Subject: Blind"},
         {"Cc:"},
         "Bcc: Dave"},
        {"attachments without the inline part",
         printHeaders("", "With files", "files") + mixed,
         {"Attachments:", "minutes.txt (", "See the logo:"},
         {"inline-logo.png", "Cc:", "Bcc:"},
         "Date:"},
    };
    for (const auto &c : cases) {
        const qint64 id = storedSource(c.Source);
        const QStringList lines = enginePrintLines(id);
        // This has to come first and stop the test, since the Absent checks below would all
        // succeed on an empty list.
        ASSERT_FALSE(lines.isEmpty()) << c.Name << ": nothing printed";
        for (const QString &start : c.Present)
            EXPECT_GE(printedLineIndex(lines, start), 0)
                << c.Name << ": no line " << start.toStdString() << " in " << lines.join(u'|').toStdString();
        for (const QString &start : c.Absent)
            EXPECT_EQ(printedLineIndex(lines, start), -1) << c.Name << ": " << start.toStdString();
        const int to = printedLineIndex(lines, QStringLiteral("To: "));
        ASSERT_GE(to, 0) << c.Name;
        EXPECT_TRUE(to + 1 < lines.size() && lines[to + 1].startsWith(c.After))
            << c.Name << ": after To comes " << lines.value(to + 1).toStdString();
        // The header's date is the message's own, in the program's format.
        TMessageList list(fresh.get());
        // The message is loaded again so that the expected date comes from the stored item and not
        // from the literal in printHeaders, and it is formatted with the program's own date and
        // time patterns.
        list.Load(QString::number(id));
        const QString date = FormatDateTimePicture(ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat(),
                                                   list.Get(0)->Created());
        EXPECT_GE(printedLineIndex(lines, QStringLiteral("Date: ") + date), 0) << c.Name;
    }
}

TEST_F(MailPrintTest, EachMessageIsOneJobWithTheDateAtTheFootOfItsPages)
{
    // 150 lines do not fit on one A4 page, so this job must show the footer at least twice.
    const qint64 longOne = storedSource(printHeaders("", "Long report", "long") +
                                        "Content-Type: text/plain; charset=utf-8\r\n\r\n" +
                                        QByteArray("A line of the report.\r\n").repeated(150));
    // Sits between the two printable messages, so the test also shows that a skipped message does
    // not end the run or use up a job number: the short note is job 2, not 3.
    const qint64 headerOnly =
        storedMessage(*accounts->FindAccount(idA), work, QStringLiteral("not here"), false, false);
    const qint64 shortOne =
        storedSource(printHeaders("Cc: Carol <carol@example.org>\r\n", "Short note", "short") +
                     "Content-Type: text/html; charset=utf-8\r\n\r\n"
                     "<h2>Agenda</h2><p>Lunch at noon, <b>room 4</b>.</p>\r\n");
    // The message whose body is not here is skipped: two jobs.
    ASSERT_EQ(printJobs({longOne, headerOnly, shortOne}), 2);
    EXPECT_EQ(m_jobs, 2);
    const struct
    {
        int Job;
        int MinPages;
    } jobs[] = {{1, 2}, {2, 1}};
    for (const auto &job : jobs) {
        ASSERT_TRUE(QFileInfo(jobFile(job.Job)).size() > 0) << job.Job;
        // The pages reach the printer as pictures; the footer is the printer's own text.
        const QStringList lines = printedLines(jobFile(job.Job));
        // Counts lines that equal the date as a whole, so a date inside a longer line does not
        // pass for a footer. At least one per page is expected.
        EXPECT_GE(lines.count(today()), job.MinPages) << job.Job << ": " << lines.join(u'|').toStdString();
    }
    QProcess render;
    const QString stem = m_out.filePath(QStringLiteral("page"));
    // With -singlefile the output is exactly page.png; without it pdftoppm would add a page number
    // and the copy below would not find the file.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                  QStringLiteral("-singlefile"), jobFile(2), stem});
    ASSERT_TRUE(render.waitForFinished(PrintWaitMs));
    ASSERT_EQ(render.exitCode(), 0);
    QString dir = qEnvironmentVariable("QRVL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/qrvl-screenshots");
    QDir().mkpath(dir);
    const QString shot = dir + QStringLiteral("/mail_printed_page.png");
    // QFile::copy refuses to overwrite, so the picture of an earlier run has to go first.
    QFile::remove(shot);
    EXPECT_TRUE(QFile::copy(stem + QStringLiteral(".png"), shot));
}

TEST_F(MailPrintTest, RemoteContentLoadsOnlyWhereTheMessageMayLoadIt)
{
    WebPeers peers;
    ASSERT_TRUE(peers.started());
    peers.putFile(QStringLiteral("pic.png"), mailviewtest::pngOf(Qt::darkGreen, 60, 30));
    MailServices::OfflineMode = false;
    Settings::Mail.DontDownloadImages = true;
    Settings::Mail.ImagesCollected = false;
    // Lists the requested paths from the server's log, leaving out those that begin with /__log,
    // which concern the log itself and not the message.
    const auto requested = [&peers] {
        QStringList paths;
        for (const QJsonValue &entry : peers.log()) {
            const QString path = entry.toObject().value(QStringLiteral("path")).toString();
            if (!path.startsWith(QLatin1String("/__log")))
                paths << path;
        }
        return paths;
    };
    // The order matters. Both cases share one log, and the blocked case expects it to be
    // completely empty, so it must run before the allowed case adds requests.
    const struct
    {
        const char *Name;
        bool Allowed;
    } cases[] = {{"pictures blocked", false}, {"pictures allowed for the message", true}};
    int n = 0;
    for (const auto &c : cases) {
        ++n;
        // The case number in the query tells the requests apart, and it keeps a picture cached in
        // one case from answering for the other.
        const QString pic = QStringLiteral("/pic.png?case=%1").arg(n);
        const QString script = QStringLiteral("/script-ran?case=%1").arg(n);
        const QByteArray html =
            QStringLiteral(
                "<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body><p>Newsletter %2</p>"
                "<img src=\"%3\"><script>new Image().src='%4';</script></body></html>")
                .arg(peers.url(QStringLiteral("/sheet.css?case=%1").arg(n)))
                .arg(n)
                .arg(peers.url(pic), peers.url(script))
                .toUtf8();
        const QByteArray messageId = "remote" + QByteArray::number(n);
        const qint64 id = storedSource(printHeaders("", "Newsletter", messageId) +
                                       "Content-Type: text/html; charset=utf-8\r\n\r\n" + html + "\r\n");
        if (c.Allowed)
            AllowImagesForMessage(QString::fromLatin1(messageId + "@example.org"));
        ASSERT_EQ(printJobs({id}), 1) << c.Name;
        if (c.Allowed)
            EXPECT_TRUE(requested().contains(pic)) << c.Name << ": " << requested().join(u' ').toStdString();
        else
            EXPECT_EQ(requested().join(u' ').toStdString(), "") << c.Name << ": nothing reaches the web";
        // Checked in both cases, as permission to load pictures must not extend to scripts.
        EXPECT_FALSE(requested().contains(script)) << c.Name << ": the message's script never runs";
    }
}

TEST_F(MailPrintTest, TheFileMenuPrintsTheSelectedMessages)
{
    open();
    ASSERT_TRUE(focusFolder(work));
    ASSERT_NE(form->PrintAction, nullptr);
    ASSERT_NE(form->PrintPreviewAction, nullptr);
    // The main window takes them from the window's own File menu.
    ASSERT_EQ(form->findChild<QAction *>(QStringLiteral("Print")), form->PrintAction);
    EXPECT_EQ(form->PrintAction->property("groupIndex").toInt(), 6 * 256);
    // The main window moves the entries into its own File menu and switches them on with the mail
    // view; as that menu opens they show what there is to print.
    QMenu mainFile;
    mainFile.addAction(form->PrintAction);
    form->MessagesVT->clearSelection();
    // Enabled on purpose although nothing is selected, so the check below passes only if the
    // menu's aboutToShow signal refreshes the state. Emitting the signal stands in for opening the
    // menu.
    form->PrintAction->setEnabled(true);
    emit mainFile.aboutToShow();
    EXPECT_FALSE(form->PrintAction->isEnabled()) << "nothing selected";
    // Finds a message's row by its id, since its position depends on the list's order; an unknown
    // id gives an invalid index.
    const auto rowOf = [&](qint64 Id) {
        for (TMessage *m : form->MessageModel->messages())
            if (m->idItem() == Id)
                return form->MessageModel->indexOf(m, 0);
        return QModelIndex();
    };
    // Printing needs at least one message, the preview exactly one. The last state leaves msg1 and
    // msg2 selected, and the Ctrl+P step below relies on that.
    const struct
    {
        std::vector<qint64> Selected;
        bool Print;
        bool Preview;
    } states[] = {{{}, false, false}, {{msg1}, true, true}, {{msg1, msg2}, true, false}};
    for (const auto &s : states) {
        form->MessagesVT->clearSelection();
        for (qint64 id : s.Selected) {
            // Select without Clear adds the row to the selection, so the second id extends it.
            // That is why each state starts with clearSelection.
            form->MessagesVT->selectionModel()->setCurrentIndex(rowOf(id), QItemSelectionModel::Select |
                                                                               QItemSelectionModel::Rows);
        }
        form->UpdatePrintActions();
        EXPECT_EQ(form->PrintAction->isEnabled(), s.Print) << s.Selected.size();
        EXPECT_EQ(form->PrintPreviewAction->isEnabled(), s.Preview) << s.Selected.size();
    }
    // Ctrl+P with two selected messages: two jobs, no dialog.
    form->MessagesVT->setFocus();
    QTest::keyClick(form->MessagesVT, Qt::Key_P, Qt::ControlModifier);
    // A new QFileInfo is made at each poll because it caches what it has read; a kept one could go
    // on reporting the old size. A missing file has size 0.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QFileInfo(jobFile(2)).size() > 0; }, PrintWaitMs));
    EXPECT_TRUE(printedLines(jobFile(1)).contains(today()));

    QWidget *preview = nullptr;
    // Kept apart from the pointer so that a callback with a null window also ends the wait; the
    // cast then gives null and the assertion reports it.
    bool shown = false;
    TMailForm::PreviewMailDocument(fresh.get(), msg3, form.get(), [&](QWidget *Window) {
        preview = Window;
        shown = true;
    });
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shown; }, PrintWaitMs));
    auto *dialog = qobject_cast<QPrintPreviewDialog *>(preview);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto *pages = dialog->findChild<QPrintPreviewWidget *>();
    ASSERT_NE(pages, nullptr);
    dialog->resize(700, 760);
    // The preview may fill in its pages after it becomes visible, so the count is polled, not read
    // once.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pages->pageCount() == 1; }, PrintWaitMs))
        << pages->pageCount();
    qrvltest::saveScreenshot(dialog, QStringLiteral("mail_print_preview"));
    dialog->close();
}

TEST_F(MailPrintTest, ThePrintDialogDecidesWhetherAJobIsPrinted)
{
    const struct
    {
        const char *Name;
        bool Accept;
        int Printed;
    } cases[] = {{"cancelled", false, 0}, {"accepted", true, 1}};
    for (const auto &c : cases) {
        int printed = -1;
        QObject context;
        TMailForm::PrintMailDocument(fresh.get(), {msg1}, true, false, &context,
                                     [&](int Count) { printed = Count; });
        QPrintDialog *dialog = nullptr;
        // The dialog is not handed to the test, so it is looked for among the top-level windows.
        // Requiring it to be visible keeps a closed dialog of the previous case from being taken
        // for the new one.
        ASSERT_TRUE(qrvltest::waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QPrintDialog *>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        })) << c.Name;
        EXPECT_EQ(printed, -1) << c.Name << ": nothing printed before the dialog is answered";
        if (c.Accept)
            dialog->accept();
        else
            dialog->reject();
        // A cancelled dialog must also report back, with 0; if it stayed silent this wait would
        // time out.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return printed >= 0; }, PrintWaitMs)) << c.Name;
        EXPECT_EQ(printed, c.Printed) << c.Name;
        // m_jobs names the file of the printer set up last. After a cancel no such file may have
        // content, and a missing one counts as size 0, so one comparison covers both cases.
        EXPECT_EQ(QFileInfo(jobFile(m_jobs)).size() > 0, c.Accept) << c.Name;
    }
}

TEST_F(MailPrintTest, CancelInTheProgressWindowStopsBeforeTheNextJob)
{
    // Stands in for the progress window and records its texts. The list belongs to the test and is
    // held by reference, because the factory gives the window away and the texts are read after it
    // may be gone. The " [cancel]" suffix shows that cancelling was offered.
    class PrintProgressWindow : public IStatusWindow
    {
    public:
        explicit PrintProgressWindow(QStringList &Texts) : m_texts(Texts) {}
        void ShowFor(TStatus &Status, bool CanCancel) override
        {
            m_texts << Status.Text() + (CanCancel ? QStringLiteral(" [cancel]") : QString());
            m_visible = true;
        }
        void SetText(const QString &Text) override { m_texts << Text; }
        void SetBarPosition(int) override {}
        void SetBarRange(int) override {}
        bool IsVisible() const override { return m_visible; }

    private:
        QStringList &m_texts;
        bool m_visible = false;
    };
    QStringList texts;
    StatusWindowFactory = [&] { return std::make_unique<PrintProgressWindow>(texts); };
    int printed = -1;
    QObject context;
    TMailForm::PrintMailDocument(fresh.get(), {msg1, msg2, msg3}, false, true, &context,
                                 [&](int Count) { printed = Count; });
    // The results of both waits are kept and asserted later. A failing ASSERT returns at once,
    // which would leave the factory holding references to this test's locals.
    const bool firstDone = qrvltest::waitUntil([&] { return QFileInfo(jobFile(1)).size() > 0; }, PrintWaitMs);
    // Cancelling waits until the first file has content, so that job is under way and counts: of
    // three messages exactly one must be reported as printed.
    CancelThreadStatus(CurrentStatusThreadId());
    const bool ended = qrvltest::waitUntil([&] { return printed >= 0; }, PrintWaitMs);
    StatusWindowFactory = nullptr;
    ClearAllStatuses();
    ASSERT_TRUE(firstDone);
    ASSERT_TRUE(ended);
    EXPECT_EQ(printed, 1);
    EXPECT_FALSE(QFileInfo::exists(jobFile(3)));
    EXPECT_EQ(texts.value(0), QStringLiteral("Printing... [cancel]"));
}

TEST_F(MailPrintTest, ThePdfExportLaysOutThePrintedForm)
{
    // The renderer is shared by the whole program, so the previous one is saved here and put back
    // before the checks.
    const std::function<QString(TMessage &)> saved = RenderMessageForPrint();
    RenderMessageForPrint() = [](TMessage &Message) { return MessagePrintDocument(Message); };
    const qint64 withBody =
        storedSource(printHeaders("Bcc: Dave <dave@example.org>\r\n", "Exported", "exported") +
                     "Content-Type: text/html; charset=utf-8\r\n\r\n<p>Exported body</p><img "
                     "src=\"http://127.0.0.1:9/x.png\">\r\n");
    const qint64 headerOnly =
        storedMessage(*accounts->FindAccount(idA), work, QStringLiteral("not here"), false, false);
    TMessageList list(fresh.get());
    list.Load(QStringLiteral("%1,%2").arg(withBody).arg(headerOnly));
    ASSERT_EQ(list.Count(), 2);
    const QString file = m_out.filePath(QStringLiteral("export.pdf"));
    int written = -1;
    // An exception is turned into a test failure here so that the renderer is still restored
    // below; written then stays at -1 and fails its own check too.
    try {
        written = ExportMessagesToPDF(list, file);
    } catch (const Exception &e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    RenderMessageForPrint() = saved;
    // The message whose body is not here has no printed form.
    EXPECT_EQ(written, 1);
    const QStringList lines = printedLines(file);
    for (const char *start :
         {"From: Alice Sender", "To: Bob", "Bcc: Dave", "Subject: Exported", "Exported body"})
        EXPECT_GE(printedLineIndex(lines, QLatin1String(start)), 0)
            << start << " in " << lines.join(u'|').toStdString();
    EXPECT_EQ(printedLineIndex(lines, QStringLiteral("Cc:")), -1);
}

TEST_F(MailPrintTest, InlinePicturesComeFromTheMessageItself)
{
    // The second message is the control: it shows that the red count comes from the picture and
    // not from anything the form itself prints.
    const qint64 id = storedSource(printHeaders("", "With a picture", "inlinepic") + printMixedBody());
    const qint64 without = storedSource(printHeaders("", "Without a picture", "nopic") +
                                        "Content-Type: text/plain; charset=utf-8\r\n\r\nNo picture\r\n");
    ASSERT_EQ(printJobs({id, without}), 2);
    // Unscaled at 96 pixels per inch, the 30 by 20 picture covers about 12 by 8 pixels at 40 dpi,
    // roughly 100 in all, so a limit of 20 tolerates blurred edges and some shrinking.
    EXPECT_GT(redPixelsOnFirstPage(jobFile(1)), 20) << "the inline picture is printed";
    EXPECT_EQ(redPixelsOnFirstPage(jobFile(2)), 0);
}
