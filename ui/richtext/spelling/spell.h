#pragma once

// The one spelling checker of the program: the installed dictionaries, the user's own words, the
// words ignored for this run and the auto-replace pairs. Main thread only.

#include "ui/richtext/spelling/spell_library.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDictionaries;

// Debian's shared dictionary folder; dictionaries of the program's own "Dict/" win on equal names.
extern QString SystemDictFolder;

// Ё and ё read as Е and е, the way the dictionaries store them; the length never changes.
QString NormalizeYo(const QString &AWord);

// Whether AName is one of the names of a comma list, as a whole name and without regard to case
// ("en" is not in "en_US").
bool SpellNameInList(const QString &ACommaList, const QString &AName);

// A sorted word list without duplicates, compared without regard to case by the locale's order.
// OnChange runs after every change that actually altered the list.
class TSpellWordList
{
public:
    int Add(const QString &AWord);
    bool Delete(const QString &AWord);
    void Clear();
    int IndexOf(const QString &AWord) const;
    bool Contains(const QString &AWord) const { return IndexOf(AWord) >= 0; }
    int Count() const { return int(m_words.size()); }
    const QStringList &Words() const { return m_words; }

    std::function<void()> OnChange;

private:
    // Index of the word, or -(insertion point) - 1.
    int find(const QString &AWord) const;
    void changed();

    QStringList m_words;
};

class TDictionary
{
public:
    explicit TDictionary(TDictionaries *AOwner);
    ~TDictionary();
    TDictionary(const TDictionary &) = delete;
    TDictionary &operator=(const TDictionary &) = delete;

    TDictionaries *Owner;
    THunspellHandle Handle = nullptr;
    QString Name;
    QString Encoding;
    // The folder of the pair of files; empty for the owner's folder.
    QString Folder;

    QString DictionaryFolder() const;
    bool IsLoaded() const { return Handle != nullptr; }
    void SetLoaded(bool AValue);
    bool Load(const QString &AName = QString());
    void Unload();
    bool IsCorrect(const QString &AWord) const;
    void AddSuggestions(const QString &AWord, QStringList &AList) const;
    bool EncodeWord(const QString &AWord, QByteArray &AEncoded) const;
    QString DecodeWord(const QByteArray &AText) const;

private:
    QString charSet() const;
};

class TDictionaries
{
public:
    TDictionaries() = default;
    ~TDictionaries();
    TDictionaries(const TDictionaries &) = delete;
    TDictionaries &operator=(const TDictionaries &) = delete;

    QString Folder;
    bool Active = false;

    int Count() const { return int(m_items.size()); }
    TDictionary *Get(int AIndex) const { return m_items.at(size_t(AIndex)).get(); }
    void Clear();
    // Finds the dictionaries of Folder, then those of SystemDictFolder whose name is not taken.
    void ScanFolder();
    TDictionary *AddDictionary(const QString &AName = QString());
    // Closes the dictionary and takes it from the list.
    void Delete(int AIndex);
    void SetActive(bool AValue);
    QString InactiveNames() const;
    int IndexOfName(const QString &AName) const;
    bool IsCorrect(const QString &AWord);
    void GetSuggestions(const QString &AWord, QStringList &AList);

private:
    void scan(const QString &AFolder, bool AOwnFolder);

    std::vector<std::unique_ptr<TDictionary>> m_items;
};

// How "userdic.dat" was written, so it is written back the same way.
enum class TUserDicEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

class TSpell : public QObject
{
    Q_OBJECT
public:
    // ADictFolder ends with "/"; the default is DataFolder + "Dict/".
    explicit TSpell(const QString &ADictFolder = QString(), QObject *AParent = nullptr);
    // Closes the dictionaries and saves a changed user word list.
    ~TSpell() override;

    QString DictFolder;
    QString UserDicFileName;
    bool UserWordsChanged = false;
    QStringList ReplaceFrom;
    QStringList ReplaceTo;

    TDictionaries &GetDictionaries();
    TSpellWordList &GetUserWords();
    TSpellWordList &IgnoreList() { return m_ignoreList; }
    TUserDicEncoding UserDicEncoding() const { return m_userDicEncoding; }

    bool CheckWord(const QString &AWord);
    bool FindAutoReplace(QString &AWord) const;
    void AddAutoReplace(const QString &AWord, const QString &AReplacement);

    // Writes a changed list, or deletes the file when the list is empty. False when the file could
    // not be written; the old file then stays as it was.
    bool SaveUserWords();

signals:
    // Posted (queued) once for every change of the ignore list or the user's words; editors that
    // show live spelling check their text again.
    void SpellDictChanged();

private:
    void loadUserWords();
    void postChanged();

    std::unique_ptr<TDictionaries> m_dictionaries;
    std::unique_ptr<TSpellWordList> m_userWords;
    TSpellWordList m_ignoreList;
    TUserDicEncoding m_userDicEncoding = TUserDicEncoding::Ansi;
};

// The program's checker, created on first use.
TSpell *SpellChecker();
// Destroys the checker (saving the user's words) and then frees the spelling library.
void DestroySpellChecker();
