#include "exchange/importexport/notes_html/note_import.h"

#include "app/core/ansi.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/db_connection.h"
#include "exchange/importexport/contacts/rich_text_pages.h"
#include "exchange/importexport/notes_html/note_files.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/views/tree_views.h"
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

// One import of outline nodes: each node a note whose parent is the most recent note of the level
// above, in the one write transaction; a cancel or an error rolls it back whole.
class TOutlineImport
{
public:
    explicit TOutlineImport(TDB *DB) : m_db(DB), m_editor(TRVStyle::NoteEditorStyle()), m_notes(DB) {}

    void Begin() { m_db->StartTransaction(1); }
    void Rollback()
    {
        if (m_db->InTransaction(1))
            m_db->RollbackTransaction(1);
    }
    void Commit() { m_db->CommitTransaction(1); }

    // Text that begins with "{\rtf1" is RTF, any other plain lines.
    void AddNote(qint32 Level, const QString &Title, const QString &Text, qint32 idTree)
    {
        TNote *note = m_notes.AddNew();
        if (idTree != 0)
            note->SetidTree(idTree);
        if (Level > 0 && Level - 1 < m_recent.size() && m_recent.at(Level - 1) != 0)
            note->SetidParent(m_recent.at(Level - 1));
        note->SetTitle(Title);
        note->Store(true);
        if (Level >= m_recent.size())
            m_recent.resize(Level + 1, 0);
        m_recent[Level] = note->idItem();
        m_editor.Clear();
        if (Text.startsWith(u"{\\rtf1")) {
            QStringEncoder ansi("Windows-1252");
            LoadRTFFromStream(m_editor, ansi.isValid() ? QByteArray(ansi.encode(Text)) : Text.toLatin1());
        } else {
            QStringList lines = Text.split(QStringLiteral("\r\n"));
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            addPlainLines(m_editor, lines);
        }
        StoreEditorAsPage(m_editor, *note->Tabs().AddNew());
    }

    // Advances the progress; false when the user cancelled (the import is rolled back).
    bool Step(int Done, int Total)
    {
        SetStatusProgress(Done, Total);
        if (!StatusCancelled())
            return true;
        Rollback();
        return false;
    }

private:
    TDB *m_db;
    TRVDocument m_editor;
    TNoteList m_notes;
    QList<qint64> m_recent;
};

} // namespace

int ImportTreePadFile(TDB *DB, const QString &FileName)
{
    TTPNodeList nodes;
    nodes.LoadFile(FileName);
    if (nodes.isEmpty())
        return 0;
    SetStatusText(LangText(1011));
    TOutlineImport import(DB);
    import.Begin();
    try {
        for (int i = 0; i < nodes.size(); ++i) {
            const TTPNode &node = nodes.Get(i);
            import.AddNote(node.Level, node.Title, node.Text, 0);
            if (!import.Step(i + 1, int(nodes.size())))
                return -1;
        }
        import.Commit();
    } catch (...) {
        import.Rollback();
        throw;
    }
    return int(nodes.size());
}

int ImportKeyNoteFile(TDB *DB, const QString &FileName)
{
    TKNNoteList list;
    list.LoadFile(FileName);
    int total = 0;
    for (const TKNNote &note : list)
        total += note.isEmpty() ? 1 : int(note.size());
    if (total == 0)
        return 0;
    SetStatusText(LangText(1011));
    TOutlineImport import(DB);
    import.Begin();
    int done = 0;
    qint64 firstTree = 0;
    try {
        for (const TKNNote &note : list) {
            TNoteTreeInfoList trees(DB);
            TTreeInfo *tree = trees.AddNew();
            tree->SetName(note.Name);
            trees.Store(true);
            const qint32 idTree = qint32(tree->idTree());
            if (firstTree == 0)
                firstTree = idTree;
            if (note.isEmpty()) {
                import.AddNote(0, note.Name, note.Text, idTree);
                if (!import.Step(++done, total))
                    return -1;
            }
            for (const TKNNode &node : note) {
                import.AddNote(node.Level, node.Name, node.Text, idTree);
                if (!import.Step(++done, total))
                    return -1;
            }
        }
        import.Commit();
    } catch (...) {
        import.Rollback();
        throw;
    }
    // The notes module opens on the view's remembered tree: make that the first new one.
    if (firstTree != 0) {
        TNoteView view(DB, false);
        view.Load(0);
        view.SetSelectedID(firstTree);
        view.Store();
    }
    return done;
}

QStringList ReadTextFileLines(const QString &FileName, const char *Fallback, bool *Ok)
{
    const QByteArray bytes = readFileBytes(FileName, Ok);
    QString text;
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom); // skips the BOM
        text = decoder.decode(bytes);
    } else if (qstrcmp(Fallback, "UTF-8") == 0) {
        // Text files without a BOM come from anywhere: bytes that are no UTF-8 are taken as the
        // Windows code page rather than turned into replacement characters.
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder.decode(bytes);
        if (decoder.hasError())
            text = FromAnsi(bytes);
    } else {
        // Our own table: the code page is not among the converters Qt carries.
        text = FromAnsi(bytes);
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
                    if (Files.size() == 1 && !editor.Document()->find(QStringLiteral("<|>")).isNull())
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
