#pragma once

// Helpers of the spelling tests: small dictionaries written into a temporary folder, a scripted
// spelling library and the `hunspell` command as the oracle.

#include "ui/richtext/spelling/spell_library.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <ostream>
#include <set>

// Readable failure messages for words and word lists.
void PrintTo(const QString &text, std::ostream *out);
void PrintTo(const QStringList &list, std::ostream *out);

namespace spelltest {

// Writes Name.aff and Name.dic into Folder (ending in "/"); the word list is encoded as Charset.
void writeDictionary(const QString &Folder, const QString &Name, const QStringList &Words,
                     const QString &AffText = QStringLiteral("SET UTF-8\n"),
                     const QString &Charset = QStringLiteral("UTF-8"));

// A library whose dictionaries are scripted by the base name of the .dic file: what they accept,
// what they suggest and the encoding they report. Records every word it is asked about.
struct FakeDict
{
    std::set<QByteArray> accepted;
    QList<QByteArray> suggestions;
    QByteArray encoding = "UTF-8";
};
struct FakeLibrary
{
    QMap<QString, FakeDict> dicts;
    QList<QByteArray> spelled;
    int opened = 0;
    int closed = 0;
    int loads = 0;
    bool available = true;
};
FakeLibrary &fake();
// Installs the scripted library (fresh state) as the loader.
void installFake();

// The verdicts and suggestions of the `hunspell` command for each word, one dictionary (path
// without extension). Sets ok false when the command did not answer one line per word.
struct OracleAnswer
{
    bool correct = false;
    QStringList suggestions;
};
QList<OracleAnswer> askHunspell(const QString &DictPath, const QStringList &Words, bool &ok);

} // namespace spelltest
