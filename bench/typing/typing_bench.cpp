// Typing into a large page: a stored note whose one page holds about 1 MB of formatted text is
// shown in an editor frame (with the word count the notes window shows), the caret is put in the
// middle and 200 characters are typed through QTest, each key followed by the event processing
// that paints it. Beside it a plain QTextEdit holding a copy of the same document takes the same
// keys at the same place, the two taking turns in four rounds. Prints both rates and their ratio.
// Usage: qrvl_bench_typing [kilobytes] [keys] [nospell].

#include "bench/common/bench_database.h"
#include "app/start/settings.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>

namespace {

// Paragraphs of ordinary words, every tenth with a bold word and a link, up to Bytes characters.
QByteArray pageRTF(int Bytes, QString &PlainText)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    TFontInfo bold = doc.Style().TextStyles[0];
    bold.Style = fsBold;
    const int boldNo = doc.Style().TextStyles.FindOrAdd(bold, 0);
    const QStringList words = QStringLiteral("the quick brown fox jumps over a lazy dog while notes and "
                                             "pages keep their words in order for later reading")
                                  .split(u' ');
    int written = 0;
    for (int p = 0; written < Bytes; ++p) {
        QString line;
        for (int w = 0; w < 14; ++w)
            line += words[(p * 7 + w * 3) % words.size()] + u' ';
        if (p == 0)
            doc.AddText(line, 0);
        else
            doc.AddNL(line, 0, 0);
        if (p % 10 == 0)
            doc.AddText(QStringLiteral("important"), boldNo);
        written += line.size() + 2;
        PlainText += line + QStringLiteral("\r\n");
    }
    return SaveRTFToStream(doc);
}

// Nanoseconds for Count characters typed into Editor at its caret, each key followed by the event
// processing that lays it out and paints it. First typed: the character at Offset of the text.
qint64 typeInto(QTextEdit *Editor, int Count, int Offset)
{
    Editor->activateWindow();
    Editor->setFocus();
    QApplication::processEvents();
    const QString text = QStringLiteral("typing goes on here, letter by letter. ");
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Count; ++i) {
        QTest::keyClick(Editor, text.at((Offset + i) % text.size()).toLatin1());
        QApplication::processEvents();
    }
    return clock.nsecsElapsed();
}

void caretToMiddle(QTextEdit *Editor)
{
    QTextCursor caret = Editor->textCursor();
    caret.setPosition(Editor->document()->characterCount() / 2);
    caret.movePosition(QTextCursor::EndOfBlock);
    Editor->setTextCursor(caret);
    Editor->ensureCursorVisible();
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int kilobytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1024;
    const int keys = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    ResetSettings(); // the settings a new user starts with: word wrap, live spelling
    // "nospell": live spelling off, to see what it costs.
    if (argc > 3 && QByteArray(argv[3]) == "nospell")
        Settings::Options.SpellCheckModules = 0;
    TBenchDatabase bench;
    QString plain;
    const QByteArray rtf = pageRTF(kilobytes * 1024, plain);
    qint64 noteID = 0;
    {
        TNoteList notes(&bench.DB(), false);
        TNote *note = notes.AddNew();
        note->SetTitle(QStringLiteral("Large page"));
        TNoteTab *page = note->Tabs().AddNew();
        page->SetName(QStringLiteral("Page 1"));
        page->SetText(plain);
        page->SetFormatedText(rtf);
        bench.DB().StartTransaction(1);
        notes.Store(true);
        bench.DB().CommitTransaction(1);
        noteID = note->idItem();
    }
    TNoteList handed(&bench.DB(), false);
    handed.Load(QString::number(noteID));
    handed.LoadTabs(true);
    TRichEditFrame frame;
    frame.resize(1000, 800);
    int counts = 0;
    frame.OnWordCount = [&counts](TRichEditFrame &) { ++counts; };
    frame.show();
    QElapsedTimer loading;
    loading.start();
    frame.LoadNote(handed.Items(0));
    QApplication::processEvents();
    TRVEditor *editor = frame.ActiveEditor();
    const int size = editor->document()->characterCount();
    std::printf("page: %d characters, loaded in %.2f s\n", size, loading.elapsed() / 1000.0);
    if (size < kilobytes * 1000) {
        std::fprintf(stderr, "the page did not load whole\n");
        return 1;
    }
    QTextEdit peer;
    peer.resize(1000, 800);
    peer.setDocument(editor->document()->clone(&peer));
    peer.show();
    caretToMiddle(editor);
    caretToMiddle(&peer);
    // Both texts laid out to their end first, as after a moment of idle time: a layout still
    // running lazily in the background would make the first keys cheaper on one side only.
    editor->document()->documentLayout()->documentSize();
    peer.document()->documentLayout()->documentSize();
    // The two take turns in rounds, so that a change in the machine's load falls on both.
    constexpr int Rounds = 4;
    qint64 oursTime = 0, peerTime = 0;
    int typed = 0;
    for (int r = 0; r < Rounds; ++r) {
        const int count = keys / Rounds + (r < keys % Rounds ? 1 : 0);
        oursTime += typeInto(editor, count, typed);
        peerTime += typeInto(&peer, count, typed);
        typed += count;
    }
    const double ours = keys * 1e9 / double(oursTime);
    const double peerRate = keys * 1e9 / double(peerTime);
    std::printf("word counts reported while typing: %d\n", counts);
    std::printf("typing: ours %.1f keys/s, qtextedit %.1f keys/s, ratio %.2f\n", ours, peerRate,
                ours / peerRate);
    return 0;
}
