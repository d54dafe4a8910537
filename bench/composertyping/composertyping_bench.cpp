// Typing into a long quoted reply: a composer window's HTML body holds about 1 MB of quoted text
// (a short answer above a quote of formatted paragraphs), with live spelling on as a user has it.
// The caret goes into the middle of the quote and 200 characters are typed through QTest, each key
// followed by waiting until the editor reported the change it made. Beside it the same web view
// holds the same document as a bare editable page, without the program's page script, and takes
// the same keys at the same place; the two take turns in four rounds. First the same with a 200 KB
// reply, each key's answer held against a frame's 16 ms. Prints both rates and their ratio.
// Usage: qrvl_bench_composertyping [kilobytes] [keys].

#include "bench/common/bench_database.h"
#include "bench/common/bench_times.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "modules/message/message_edit_form.h"
#include "ui/common/main_window_services.h"
#include "ui/richtext/html/web_browser.h"
#include "ui/richtext/spelling/live/live_spell.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr int BudgetKilobytes = 200;
constexpr double BudgetMs = 16.0;

// A reply: two lines of answer, then a quote of paragraphs (every tenth with a bold word and a
// link) up to Bytes characters of HTML.
QString replyHTML(int Bytes)
{
    const QStringList words = QStringLiteral("the quick brown fox jumps over a lazy dog while letters and "
                                             "replies keep their words in order for later reading")
                                  .split(u' ');
    QString quote;
    for (int p = 0; quote.size() < Bytes; ++p) {
        QString line;
        for (int w = 0; w < 14; ++w)
            line += words[(p * 7 + w * 3) % words.size()] + u' ';
        if (p % 10 == 0)
            line += QStringLiteral("<b>important</b> <a href=\"https://example.org/%1\">link</a>").arg(p);
        quote += QStringLiteral("<div>") + line + QStringLiteral("</div>\n");
    }
    return QStringLiteral("<html><head></head><body><div style=\"font-family:arial\">Thanks, see below.</div>"
                          "<div>On Tuesday Ann wrote:</div><blockquote type=\"cite\" style=\"margin-left:5px;"
                          "border-left:2px solid #1010ff;padding-left:5px\">") +
           quote + QStringLiteral("</blockquote></body></html>");
}

[[noreturn]] void fail(const char *Why)
{
    std::fprintf(stderr, "qrvl_bench_composertyping: %s\n", Why);
    std::exit(1);
}

bool waitFor(const std::function<bool()> &Condition, int Ms = 60000)
{
    const QDeadlineTimer deadline(Ms);
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void idle(TWebBrowser *Editor)
{
    bool done = false;
    Editor->WhenIdle([&done] { done = true; });
    if (!waitFor([&done] { return done; }))
        fail("the editor did not answer");
}

// The peer: the document as a bare editable page in the same web view. Nothing of the program
// runs in it; the engine's own input event, logged to the console, tells that a key changed it.
class TBarePage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    int Changes = 0;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &Message, int,
                                  const QString &) override
    {
        if (Message == QLatin1String("qrvl-bench-input"))
            ++Changes;
    }
};

QVariant runScript(QWebEnginePage &Page, const QString &Script)
{
    QVariant result;
    bool done = false;
    Page.runJavaScript(Script, QWebEngineScript::ApplicationWorld, [&](const QVariant &Value) {
        result = Value;
        done = true;
    });
    if (!waitFor([&done] { return done; }))
        fail("the bare editor did not answer");
    return result;
}

// One of the two editors: what takes the keys, the window, and the changes reported so far.
struct TTypist
{
    QWidget *Window = nullptr;
    std::function<QWidget *()> Page;
    std::function<int()> Changes;
};

// Milliseconds of each of Count characters typed at the caret, each waited for until the editor
// reported the change it made. First typed: the character at Offset of the text.
std::vector<double> typeInto(TTypist &Typist, int Count, int Offset)
{
    Typist.Window->activateWindow();
    if (!QTest::qWaitForWindowActive(Typist.Window))
        std::fprintf(stderr, "the window did not become active\n");
    QWidget *page = Typist.Page();
    const QString text = QStringLiteral("typing goes on here, letter by letter. ");
    std::vector<double> times;
    QElapsedTimer clock;
    for (int i = 0; i < Count; ++i) {
        const int before = Typist.Changes();
        clock.start();
        QTest::keyClick(page, text.at((Offset + i) % text.size()).toLatin1());
        if (!waitFor([&] { return Typist.Changes() > before; }))
            fail("a key was not reported");
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return times;
}

double sum(const std::vector<double> &Times)
{
    double total = 0;
    for (double t : Times)
        total += t;
    return total;
}

// The composer with its body, live spelling and the change counter.
class TComposer
{
public:
    explicit TComposer(TDB &Db, qint32 Account)
    {
        ShowMessageEditor(&Db, nullptr, Account, 0, 0, memNew, QString());
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<TMessageEditForm *>(widget))
                m_form = found;
        if (!m_form || !waitFor([this] { return m_form->FSetupDone; }))
            fail("the composer did not open");
        m_form->resize(1000, 800);
        const std::function<void()> ownChange = m_form->HTMLEd->OnChange;
        m_form->HTMLEd->OnChange = [this, ownChange] {
            ++m_changes;
            if (ownChange)
                ownChange();
        };
    }
    ~TComposer()
    {
        m_form->FModified = false;
        m_form->HTMLEd->SetModified(false);
        delete m_form;
    }
    TWebBrowser *Editor() const { return m_form->HTMLEd; }
    TTypist Typist()
    {
        return {m_form, [this] { return Editor()->DocumentWidget(); }, [this] { return m_changes; }};
    }

    // The document loaded with the composer's editing on, live spelling laid over it, and the
    // caret in the middle of the quote; answers the characters of text.
    int Load(const QString &HTML)
    {
        const int switchedOn = m_form->FEditingSwitchedOn;
        Editor()->SetSource(HTML);
        if (!waitFor([&] { return m_form->FEditingSwitchedOn > switchedOn && !Editor()->Busy(); }))
            fail("the composer's body did not load");
        idle(Editor());
        // Spelling goes live once the body has been still for a while, as after a user's pause.
        if (!waitFor(
                [this] { return m_form->FSpeller->Control() == Editor() && m_form->FSpeller->Active(); }))
            fail("live spelling did not start");
        idle(Editor());
        QWidget *page = Editor()->DocumentWidget();
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, 10));
        idle(Editor());
        const int length = int(Editor()->Text().size());
        Editor()->SetSelStart(length / 2);
        Editor()->CenterSelection();
        idle(Editor());
        return length;
    }

private:
    TMessageEditForm *m_form = nullptr;
    int m_changes = 0;
};

class TBareEditor
{
public:
    TBareEditor()
    {
        m_window.resize(1000, 800);
        m_profile = new QWebEngineProfile(&m_window);
        m_page = new TBarePage(m_profile, &m_view);
        // As the program's view: the page's own scripts off, only the one put into a world of its own.
        m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        m_view.setParent(&m_window);
        m_view.setPage(m_page);
        m_view.resize(1000, 800);
        m_window.show();
    }
    TTypist Typist()
    {
        return {&m_window, [this] { return m_view.focusProxy(); }, [this] { return m_page->Changes; }};
    }

    // The same document in the same place, editable, the caret at Position of the text as the
    // composer counts it, in the middle of the view.
    void Load(const QString &HTML, int Position)
    {
        const QString path = m_folder.filePath(QStringLiteral("reply%1.html").arg(++m_loads));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(HTML.toUtf8()) < 0)
            fail("cannot write the bare editor's document");
        file.close();
        bool loaded = false;
        const auto connection =
            QObject::connect(m_page, &QWebEnginePage::loadFinished, [&loaded](bool Ok) { loaded = Ok; });
        m_page->load(QUrl::fromLocalFile(path));
        if (!waitFor([&loaded] { return loaded; }))
            fail("the bare editor did not load");
        QObject::disconnect(connection);
        runScript(*m_page,
                  QStringLiteral("document.designMode = 'on';"
                                 "document.addEventListener('input', () => console.log('qrvl-bench-input'));"
                                 "true"));
        if (!waitFor([this] { return m_view.focusProxy() != nullptr; }))
            fail("the bare editor has no page window");
        QWidget *page = m_view.focusProxy();
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, 10));
        runScript(
            *m_page,
            QStringLiteral("(() => {"
                           "  let left = %1;"
                           "  const w = document.createTreeWalker(document.body, NodeFilter.SHOW_ALL);"
                           "  for (let n = w.nextNode(); n; n = w.nextNode()) {"
                           "    const size = n.nodeType === 3 ? n.data.length : n.nodeName === 'BR' ? 1 : 0;"
                           "    if (n.nodeType === 3 && left < size) {"
                           "      document.getSelection().collapse(n, left);"
                           "      n.parentElement.scrollIntoView({block: 'center'});"
                           "      return true;"
                           "    }"
                           "    left -= size;"
                           "  }"
                           "  return false;"
                           "})()")
                .arg(Position));
    }

private:
    QTemporaryDir m_folder;
    QWidget m_window;
    QWebEngineView m_view;
    QWebEngineProfile *m_profile = nullptr;
    TBarePage *m_page = nullptr;
    int m_loads = 0;
};

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A display when there is one (under xvfb-run too), else the offscreen screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareHtmlEngine();
    QApplication app(argc, argv);
    const int kilobytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1024;
    const int keys = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    ResetSettings();
    ActivateLanguage(
        RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));
    TBenchDatabase bench;
    MainWindowServices().Database = [&bench] { return &bench.DB(); };
    TMailAccountList accounts(&bench.DB());
    TMailAccount *account = accounts.AddNew();
    account->SetName(QStringLiteral("Home"));
    account->CreateDefaultFolders();
    account->DefIdentity()->SetUserName(QStringLiteral("Bench"));
    account->DefIdentity()->SetEmail(QStringLiteral("bench@example.org"));
    account->Store(false);
    account->StoreFolders(false);
    account->DefIdentity()->Store(false);

    TComposer composer(bench.DB(), account->idAccount());
    TBareEditor bare;
    TTypist ours = composer.Typist(), peer = bare.Typist();

    // Each key's answer in a reply of the budget's size, the bare page's beside it.
    {
        const QString html = replyHTML(BudgetKilobytes * 1024);
        const int length = composer.Load(html);
        bare.Load(html, length / 2);
        const int count = std::min(keys, 100);
        const std::vector<double> own = typeInto(ours, count, 0);
        const std::vector<double> peers = typeInto(peer, count, 0);
        const auto over = [](const std::vector<double> &Times) {
            return int(std::count_if(Times.begin(), Times.end(), [](double t) { return t > BudgetMs; }));
        };
        std::printf("composer %d KB (%d characters): each key answered in %.1f ms median, %.1f ms p95, "
                    "%.1f ms at most, %d of %d over; bare editor %.1f ms median, %.1f ms p95, %d over; "
                    "budget %.0f ms\n",
                    BudgetKilobytes, length, Median(own), Percentile(own, 0.95),
                    *std::max_element(own.begin(), own.end()), over(own), count, Median(peers),
                    Percentile(peers, 0.95), over(peers), BudgetMs);
    }

    const QString html = replyHTML(kilobytes * 1024);
    QElapsedTimer loading;
    loading.start();
    const int length = composer.Load(html);
    std::printf("composer: %d characters of text, loaded with live spelling in %.2f s\n", length,
                loading.elapsed() / 1000.0);
    bare.Load(html, length / 2);
    constexpr int Rounds = 4;
    double oursMs = 0, peerMs = 0;
    int typed = 0;
    for (int r = 0; r < Rounds; ++r) {
        const int count = keys / Rounds + (r < keys % Rounds ? 1 : 0);
        oursMs += sum(typeInto(ours, count, typed));
        peerMs += sum(typeInto(peer, count, typed));
        typed += count;
    }
    const double oursRate = keys * 1e3 / oursMs;
    const double peerRate = keys * 1e3 / peerMs;
    std::printf("composertyping: ours %.1f keys/s, bare-editor %.1f keys/s, ratio %.2f\n", oursRate, peerRate,
                oursRate / peerRate);
    return 0;
}
