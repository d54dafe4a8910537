// Typing into a long quoted reply: a composer window's HTML body holds about 1 MB of quoted text
// (a short answer above a quote of formatted paragraphs), the caret goes into the middle of the
// quote and 200 characters are typed through QTest, each key followed by waiting until the editor
// reported the change it made. Beside it a bare HTML editor in edit mode holding the same document
// takes the same keys at the same place, the two taking turns in four rounds. Prints both rates
// and their ratio. Usage: qrvl_bench_composertyping [kilobytes] [keys].

#include "bench/common/bench_database.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "modules/message/message_edit_form.h"
#include "ui/common/main_window_services.h"
#include "ui/richtext/html/web_browser.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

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
    if (!waitFor([&done] { return done; })) {
        std::fprintf(stderr, "the editor did not answer\n");
        std::exit(1);
    }
}

// One of the two editors: its browser, its window and the changes it reported.
struct TTypist
{
    TWebBrowser *Editor = nullptr;
    QWidget *Window = nullptr;
    int Changes = 0;
};

// The caret into the middle of the quote: a click gives the document the keyboard first.
void caretToMiddle(TTypist &Typist)
{
    QWidget *page = Typist.Editor->DocumentWidget();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() / 2, 10));
    idle(Typist.Editor);
    Typist.Editor->SetSelStart(int(Typist.Editor->Text().size() / 2));
    Typist.Editor->CenterSelection();
    idle(Typist.Editor);
}

// Nanoseconds for Count characters typed at the caret, each waited for until the editor reported
// the change it made. First typed: the character at Offset of the text.
qint64 typeInto(TTypist &Typist, int Count, int Offset)
{
    Typist.Window->activateWindow();
    if (!QTest::qWaitForWindowActive(Typist.Window))
        std::fprintf(stderr, "the window did not become active\n");
    QWidget *page = Typist.Editor->DocumentWidget();
    const QString text = QStringLiteral("typing goes on here, letter by letter. ");
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Count; ++i) {
        const int before = Typist.Changes;
        QTest::keyClick(page, text.at((Offset + i) % text.size()).toLatin1());
        if (!waitFor([&] { return Typist.Changes > before; })) {
            std::fprintf(stderr, "a key was not reported\n");
            std::exit(1);
        }
    }
    return clock.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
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

    const QString html = replyHTML(kilobytes * 1024);
    ShowMessageEditor(&bench.DB(), nullptr, account->idAccount(), 0, 0, memNew, QString());
    TMessageEditForm *form = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<TMessageEditForm *>(widget))
            form = found;
    if (!form || !waitFor([form] { return form->FSetupDone; })) {
        std::fprintf(stderr, "the composer did not open\n");
        return 1;
    }
    form->resize(1000, 800);
    TTypist ours{form->HTMLEd, form};
    const int switchedOn = form->FEditingSwitchedOn;
    QElapsedTimer loading;
    loading.start();
    form->HTMLEd->SetSource(html);
    // The composer's own editing is on for the new document once it has loaded.
    if (!waitFor([&] { return form->FEditingSwitchedOn > switchedOn && !form->HTMLEd->Busy(); })) {
        std::fprintf(stderr, "the composer's body did not load\n");
        return 1;
    }
    idle(form->HTMLEd);
    std::printf("composer: %lld characters of text, loaded in %.2f s\n",
                static_cast<long long>(form->HTMLEd->Text().size()), loading.elapsed() / 1000.0);
    const std::function<void()> ownChange = form->HTMLEd->OnChange;
    form->HTMLEd->OnChange = [&ours, ownChange] {
        ++ours.Changes;
        if (ownChange)
            ownChange();
    };

    QWidget peerWindow;
    peerWindow.resize(1000, 800);
    auto *peerEditor = new TWebBrowser(&peerWindow);
    peerEditor->resize(1000, 800);
    peerEditor->SetBrowseMode(false);
    peerWindow.show();
    TTypist peer{peerEditor, &peerWindow};
    peerEditor->OnChange = [&peer] { ++peer.Changes; };
    peerEditor->SetSource(html);
    idle(peerEditor);
    if (!waitFor([peerEditor] { return peerEditor->DocumentWidget() != nullptr; })) {
        std::fprintf(stderr, "the bare editor did not load\n");
        return 1;
    }

    caretToMiddle(ours);
    caretToMiddle(peer);
    constexpr int Rounds = 4;
    qint64 oursTime = 0, peerTime = 0;
    int typed = 0;
    for (int r = 0; r < Rounds; ++r) {
        const int count = keys / Rounds + (r < keys % Rounds ? 1 : 0);
        oursTime += typeInto(ours, count, typed);
        peerTime += typeInto(peer, count, typed);
        typed += count;
    }
    const double oursRate = keys * 1e9 / double(oursTime);
    const double peerRate = keys * 1e9 / double(peerTime);
    form->FModified = false;
    form->HTMLEd->SetModified(false);
    std::printf("composertyping: ours %.1f keys/s, bare-editor %.1f keys/s, ratio %.2f\n", oursRate, peerRate,
                oursRate / peerRate);
    delete form;
    return 0;
}
