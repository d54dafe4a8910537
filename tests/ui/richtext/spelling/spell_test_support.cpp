/*
 * Supplies the spelling tests with dictionaries and with answers to compare against. It writes
 * small dictionary files, offers a scripted library that looks up its entries by file name and
 * records what it is asked, and runs the hunspell command to get independent verdicts. The
 * scripted library keeps its state in one shared object, which installFake resets before it
 * registers the functions.
 */
#include "spell_test_support.h"

#include "mail/mime/charsets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

// Stands in the global namespace, like QString itself, because GoogleTest finds PrintTo through
// the namespace of its argument.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{' << list.join(", ").toStdString() << '}';
}

namespace spelltest {

// Folder must end in a slash. The .dic file begins with its word count, as Hunspell expects, and
// only that file uses Charset.
void writeDictionary(const QString &Folder, const QString &Name, const QStringList &Words,
                     const QString &AffText, const QString &Charset)
{
    QDir().mkpath(Folder);
    QFile aff(Folder + Name + ".aff");
    aff.open(QIODevice::WriteOnly);
    aff.write(AffText.toLatin1());
    QFile dic(Folder + Name + ".dic");
    dic.open(QIODevice::WriteOnly);
    const QString text = QString::number(Words.size()) + "\n" + Words.join("\n") + "\n";
    dic.write(EncodeToCharSet(Charset, text, '?'));
}

FakeLibrary &fake()
{
    static FakeLibrary f;
    return f;
}

namespace {

struct Handle
{
    FakeDict *dict;
};

THunspellHandle fakeInit(const char *, const char *dic)
{
    const QString name = QFileInfo(QString::fromUtf8(dic)).completeBaseName();
    if (!fake().dicts.contains(name))
        return nullptr;
    ++fake().opened;
    // The handle points into the shared dictionaries, so no dictionary may stay open across
    // installFake.
    return new Handle{&fake().dicts[name]};
}

void fakeUninit(THunspellHandle h)
{
    ++fake().closed;
    delete static_cast<Handle *>(h);
}

// A rejected word gives 0x100, which isn't zero, so a caller that tests the whole number would
// accept it.
int fakeSpell(THunspellHandle h, const char *word)
{
    fake().spelled << QByteArray(word);
    // Only the low byte is the verdict.
    return static_cast<Handle *>(h)->dict->accepted.count(QByteArray(word)) ? 0x101 : 0x100;
}

// The caller must hand list and count back to fakeSuggestFree; qstrdup allocates with new[], which
// matches the delete[] there.
int fakeSuggest(THunspellHandle h, const char *, char ***list)
{
    const auto &s = static_cast<Handle *>(h)->dict->suggestions;
    *list = new char *[size_t(s.size())];
    for (int i = 0; i < s.size(); ++i)
        (*list)[i] = qstrdup(s[i].constData());
    return int(s.size());
}

void fakeSuggestFree(THunspellHandle, char **list, int count)
{
    for (int i = 0; i < count; ++i)
        delete[] list[i];
    delete[] list;
}

const char *fakeEncoding(THunspellHandle h)
{
    return static_cast<Handle *>(h)->dict->encoding.constData();
}

} // namespace

void installFake()
{
    fake() = FakeLibrary();
    SetSpellLibraryLoader([](TSpellLibraryBinding &b) {
        // Counted before the availability check, so failed attempts show as well.
        ++fake().loads;
        if (!fake().available)
            return false;
        b.initialize = fakeInit;
        b.uninitialize = fakeUninit;
        b.spell = fakeSpell;
        b.suggest = fakeSuggest;
        b.suggestFree = fakeSuggestFree;
        b.getDicEncoding = fakeEncoding;
        return true;
    });
}

QList<OracleAnswer> askHunspell(const QString &DictPath, const QStringList &Words, bool &ok)
{
    ok = false;
    QProcess p;
    p.start("hunspell", {"-d", DictPath, "-i", "utf-8", "-a"});
    if (!p.waitForStarted(30000))
        return {};
    QByteArray in;
    // In pipe mode the leading ^ makes the command read the rest as text, even if it begins like
    // an instruction.
    for (const QString &w : Words)
        in += "^" + w.toUtf8() + "\n";
    p.write(in);
    // The command ends only at the end of its input, so without this the wait below would run out.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    QList<OracleAnswer> answers;
    // The banner line, then one answer line and an empty line per input line.
    QList<QStringList> groups{{}};
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            groups << QStringList();
        else
            groups.back() << lines[i];
    }
    for (const QStringList &g : groups) {
        if (g.isEmpty())
            continue;
        // Several answers mean that the command split the word, and answers would no longer line
        // up with words.
        if (g.size() != 1)
            return {};
        OracleAnswer a;
        const QString &l = g.front();
        a.correct = l.startsWith('*') || l.startsWith('+') || l.startsWith('-');
        // In "& teh 2 0: the, tea" the suggestions follow the colon. A # line has none and leaves
        // the list empty.
        if (l.startsWith('&')) {
            const int colon = l.indexOf(": ");
            a.suggestions = l.mid(colon + 2).split(", ");
        }
        answers << a;
    }
    ok = answers.size() == Words.size();
    return answers;
}

} // namespace spelltest
