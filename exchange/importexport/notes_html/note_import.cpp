#include "exchange/importexport/notes_html/note_import.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/db_connection.h"
#include "exchange/importexport/contacts/rich_text_pages.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"
#include "ui/richtext/document/rv_style.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Files handed to the import are outside input: a bigger one is cut here rather than filling
// the memory (a page of this size is far beyond what the editor shows usefully).
constexpr qint64 MaxImportFileSize = 64 * 1024 * 1024;

QByteArray readFileBytes(const QString &FileName, bool *Ok)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (Ok)
            *Ok = false;
        return {};
    }
    if (Ok)
        *Ok = true;
    return file.read(MaxImportFileSize);
}

void addPlainLines(TRVDocument &Editor, const QStringList &Lines)
{
    for (const QString &line : Lines)
        Editor.AddNL(line, 0, 0);
}

// The file's name without folder and extension.
QString bareName(const QString &FileName)
{
    return QFileInfo(FileName).completeBaseName();
}

bool isRTFFile(const QString &FileName)
{
    return QFileInfo(FileName).suffix().toLower() == u"rtf";
}

// Splits the editor's document, an export with headers, into pages of Note at its "<|>Name:"
// lines; text before the first such line is left out. Returns the number of pages made.
int splitIntoPages(TRVDocument &Editor, TNote &Note)
{
    static const QString mark = QStringLiteral("<|>");
    QTextDocument *doc = Editor.Document();
    const int docEnd = doc->characterCount() - 1;
    int made = 0;
    QTextCursor found = doc->find(mark, 0, QTextDocument::FindCaseSensitively);
    while (!found.isNull()) {
        const QTextBlock block = found.block();
        const QString line = block.text();
        if (line.size() < 4 || !line.endsWith(u':')) {
            found = doc->find(mark, found.selectionEnd(), QTextDocument::FindCaseSensitively);
            continue;
        }
        TNoteTab *page = Note.Tabs().AddNew();
        page->SetName(line.mid(3).chopped(1));
        const int start = qMin(block.position() + block.length(), docEnd);
        QTextCursor next = doc->find(mark, start, QTextDocument::FindCaseSensitively);
        // The page ends before the paragraph break that precedes the next title line.
        int end = next.isNull() ? docEnd : next.block().position() - 1;
        end = qMax(end, start);
        QTextCursor selection(doc);
        selection.setPosition(start);
        selection.setPosition(end, QTextCursor::KeepAnchor);
        StoreEditorAsPage(Editor, *page, &selection);
        ++made;
        if (next.isNull())
            break;
        found = next;
    }
    return made;
}

} // namespace

QStringList ReadTextFileLines(const QString &FileName, const char *Fallback, bool *Ok)
{
    const QByteArray bytes = readFileBytes(FileName, Ok);
    QString text;
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom); // skips the BOM
        text = decoder.decode(bytes);
    } else {
        QStringDecoder decoder(Fallback);
        text = decoder.isValid() ? QString(decoder.decode(bytes)) : QString::fromLatin1(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (text.isEmpty())
        return {};
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

int ImportNoteTextFiles(TDB *DB, QStringList &Files, qint64 idNote, int Mode, qint32 idTree)
{
    SetStatusText(LangText(1011));
    TRVDocument editor(TRVStyle::NoteEditorStyle());
    const THyperlinkConverter links(&editor);
    TNoteList notes(DB);
    QStringList created;

    TNote *current = nullptr;
    if (Mode == 2) {
        notes.Load(QString::number(idNote));
        if (notes.Count() == 0)
            return int(Files.size());
        current = notes.Items(0);
        // New pages go after the ones the note has.
        current->LoadTabs(false);
    }

    auto loadRTF = [&](const QString &FileName) {
        editor.Clear();
        bool ok = false;
        const QByteArray rtf = readFileBytes(FileName, &ok);
        if (ok)
            LoadRTFFromStream(editor, rtf, links.ReadOptions());
    };

    DB->StartTransaction(1);
    try {
        for (int i = 0; i < Files.size(); ++i) {
            const QString &file = Files.at(i);
            const bool rtf = isRTFFile(file);
            if (Mode == 2) {
                editor.Clear();
                if (rtf) {
                    loadRTF(file);
                } else {
                    bool ok = false;
                    const QStringList lines = ReadTextFileLines(file, "Windows-1252", &ok);
                    if (!ok)
                        throw std::runtime_error(
                            QStringLiteral("Cannot open the file %1").arg(file).toStdString());
                    addPlainLines(editor, lines);
                }
                TNoteTab *page = current->Tabs().AddNew();
                page->SetName(bareName(file));
                StoreEditorAsPage(editor, *page);
            } else {
                TNote *note = notes.AddNew();
                if (Mode == 1)
                    note->SetidParent(idNote);
                note->SetTitle(bareName(file));
                if (idTree != 0)
                    note->SetidTree(idTree);
                note->Store(true);
                created << QString::number(note->idItem());
                editor.Clear();
                bool split = false;
                if (rtf) {
                    loadRTF(file);
                    if (Files.size() == 1 &&
                        !editor.Document()->find(QStringLiteral("<|>")).isNull())
                        split = splitIntoPages(editor, *note) > 0;
                } else {
                    addPlainLines(editor, ReadTextFileLines(file, "UTF-8"));
                }
                if (!split)
                    StoreEditorAsPage(editor, *note->Tabs().AddNew());
            }
            SetStatusProgress(i + 1, int(Files.size()));
            if (StatusCancelled()) {
                DB->RollbackTransaction(1);
                return -1;
            }
        }
        DB->CommitTransaction(1);
    } catch (...) {
        if (DB->InTransaction(1))
            DB->RollbackTransaction(1);
        throw;
    }
    const int count = int(Files.size());
    Files = created;
    return count;
}
