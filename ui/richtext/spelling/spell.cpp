/*
 * Decides whether a word is spelled correctly and collects suggestions, using Hunspell
 * dictionaries together with two word lists held in memory. A check goes through the ignored
 * words, then the user's words, then the dictionaries, and stops at the first that accepts the
 * word. The user's words and the dictionary set are created on first access, and a query activates
 * the set, which opens its dictionaries. List changes come back through OnChange, which posts a
 * signal and, for the user's words, also marks the file for saving. Dictionary handles are closed
 * through the shared library binding, so they must be gone before it is freed.
 */
#include "ui/richtext/spelling/spell.h"

#include "app/core/ansi.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"
#include "mail/mime/charsets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString SystemDictFolder = QStringLiteral("/usr/share/hunspell/");

QString NormalizeYo(const QString &AWord)
{
    QString s = AWord;
    for (QChar &c : s) {
        if (c == QChar(0x0401))
            c = QChar(0x0415);
        else if (c == QChar(0x0451))
            c = QChar(0x0435);
    }
    return s;
}

namespace {

// Blank entries are dropped and one pair of enclosing quotes is removed: "en_US", ,ru gives en_US
// and ru. The split comes first, so quotes do not protect a comma.
QStringList splitNames(const QString &ACommaList)
{
    QStringList names;
    for (QString n : ACommaList.split(u',', Qt::SkipEmptyParts)) {
        n = n.trimmed();
        if (n.size() >= 2 && n.startsWith(u'"') && n.endsWith(u'"'))
            n = n.mid(1, n.size() - 2);
        if (!n.isEmpty())
            names << n;
    }
    return names;
}

// The list's sort order and its equality are both this comparison; an insertion ordered in another
// way would break the binary search.
int compareText(const QString &a, const QString &b)
{
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
}

} // namespace

bool SpellNameInList(const QString &ACommaList, const QString &AName)
{
    return splitNames(ACommaList).contains(AName, Qt::CaseInsensitive);
}

// Binary search. A miss leaves lo at the insertion point: "fig" in [apple, pear] ends with lo = 1
// and returns -2, from which Add gets 1 back. The extra -1 keeps a miss at position 0 apart from a
// hit at index 0.
int TSpellWordList::find(const QString &AWord) const
{
    int lo = 0, hi = int(m_words.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = compareText(m_words.at(mid), AWord);
        if (c == 0)
            return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -lo - 1;
}

int TSpellWordList::IndexOf(const QString &AWord) const
{
    const int i = find(AWord);
    return i >= 0 ? i : -1;
}

int TSpellWordList::Add(const QString &AWord)
{
    const int i = find(AWord);
    // A word that differs only in case counts as present: the stored spelling stays and OnChange
    // does not run.
    if (i >= 0)
        return i;
    const int at = -i - 1;
    m_words.insert(at, AWord);
    changed();
    return at;
}

bool TSpellWordList::Delete(const QString &AWord)
{
    const int i = find(AWord);
    if (i < 0)
        return false;
    m_words.removeAt(i);
    changed();
    return true;
}

void TSpellWordList::Clear()
{
    if (m_words.isEmpty())
        return;
    m_words.clear();
    changed();
}

void TSpellWordList::changed()
{
    if (OnChange)
        OnChange();
}

// --- one dictionary ---

TDictionary::TDictionary(TDictionaries *AOwner) : Owner(AOwner)
{
}

TDictionary::~TDictionary()
{
    Unload();
}

QString TDictionary::DictionaryFolder() const
{
    return Folder.isEmpty() && Owner ? Owner->Folder : Folder;
}

void TDictionary::SetLoaded(bool AValue)
{
    if (AValue == IsLoaded())
        return;
    if (AValue)
        Load();
    else
        Unload();
}

// Opens the named dictionary, or the one already in Name when AName is empty. Asking for the open
// dictionary again does nothing, while another name closes the current one first. An empty Name
// returns true with no handle, so IsLoaded() is what tells whether something is open.
bool TDictionary::Load(const QString &AName)
{
    if (IsLoaded()) {
        if (AName.isEmpty() || AName == Name)
            return true;
        Unload();
    }
    if (!AName.isEmpty())
        Name = AName;
    // Cleared before the attempt, so a failed open does not keep the encoding of the previous
    // dictionary.
    Encoding.clear();
    if (Name.isEmpty())
        return true;
    if (!LoadSpellLibrary())
        return false;
    const QString base = DictionaryFolder() + Name;
    try {
        const QByteArray aff = QFile::encodeName(base + QStringLiteral(".aff"));
        const QByteArray dic = QFile::encodeName(base + QStringLiteral(".dic"));
        // The library opens a missing pair as an empty dictionary that accepts nothing; a pair that
        // is not there is a closed dictionary here.
        if (QFileInfo::exists(base + QStringLiteral(".aff")) &&
            QFileInfo::exists(base + QStringLiteral(".dic")))
            Handle = SpellLibrary().initialize(aff.constData(), dic.constData());
        if (Handle) {
            const char *enc = SpellLibrary().getDicEncoding(Handle);
            Encoding = enc ? QString::fromLatin1(enc) : QString();
        }
    } catch (...) {
        Handle = nullptr;
    }
    return Handle != nullptr;
}

void TDictionary::Unload()
{
    if (!Handle)
        return;
    SpellLibrary().uninitialize(Handle);
    Handle = nullptr;
}

// Turns a name such as "microsoft-cp1251" into "Windows-1251" for the character set functions;
// other names pass unchanged.
QString TDictionary::charSet() const
{
    QString cs = Encoding;
    return cs.replace(QStringLiteral("microsoft-cp"), QStringLiteral("Windows-"));
}

// False when a character has no place in the dictionary's encoding. Callers then leave the
// dictionary out, because the "?" put in its place would make it a different word.
bool TDictionary::EncodeWord(const QString &AWord, QByteArray &AEncoded) const
{
    bool lossy = false;
    AEncoded = EncodeToCharSet(charSet(), AWord, '?', &lossy);
    return !lossy;
}

QString TDictionary::DecodeWord(const QByteArray &AText) const
{
    return DecodeFromCharSet(charSet(), AText);
}

bool TDictionary::IsCorrect(const QString &AWord) const
{
    QByteArray w;
    if (!IsLoaded() || !EncodeWord(AWord, w))
        return false;
    return (SpellLibrary().spell(Handle, w.constData()) & 0xFF) != 0;
}

void TDictionary::AddSuggestions(const QString &AWord, QStringList &AList) const
{
    QByteArray w;
    if (!IsLoaded() || !EncodeWord(AWord, w))
        return;
    char **list = nullptr;
    const int n = SpellLibrary().suggest(Handle, w.constData(), &list);
    for (int i = 0; i < n && list; ++i) {
        const QString s = DecodeWord(QByteArray(list[i]));
        if (!AList.contains(s, Qt::CaseInsensitive))
            AList << s;
    }
    // The array belongs to the library, so it goes back with the count it came with; the texts
    // were already copied into QStrings.
    SpellLibrary().suggestFree(Handle, list, n);
}

// --- the set of dictionaries ---

TDictionaries::~TDictionaries()
{
    Clear();
}

void TDictionaries::Clear()
{
    m_items.clear();
}

// Adds an entry for each .dic file without opening it; "en_US.dic" becomes "en_US". Entries of the
// own folder leave TDictionary::Folder empty and so follow the owner's folder, while the others
// store their absolute path.
void TDictionaries::scan(const QString &AFolder, bool AOwnFolder)
{
    if (AFolder.isEmpty())
        return;
    const QFileInfoList files =
        QDir(AFolder).entryInfoList({QStringLiteral("*.dic")}, QDir::Files, QDir::Name);
    for (const QFileInfo &fi : files) {
        const QString name = fi.fileName().chopped(4);
        if (!AOwnFolder && IndexOfName(name) >= 0)
            continue;
        TDictionary *d = AddDictionary(name);
        if (!AOwnFolder)
            d->Folder = fi.absolutePath() + u'/';
    }
}

void TDictionaries::ScanFolder()
{
    Clear();
    scan(Folder, true);
    // The own folder was scanned first, so its names are taken by now. The comparison keeps a
    // shared folder that is also the own one from being read twice.
    if (QDir(SystemDictFolder) != QDir(Folder))
        scan(SystemDictFolder, false);
}

TDictionary *TDictionaries::AddDictionary(const QString &AName)
{
    m_items.push_back(std::make_unique<TDictionary>(this));
    m_items.back()->Name = AName;
    return m_items.back().get();
}

void TDictionaries::Delete(int AIndex)
{
    if (AIndex >= 0 && AIndex < Count())
        m_items.erase(m_items.begin() + AIndex);
}

// Activation opens every dictionary not named in the SpellNotActiveDict setting. Deactivation
// closes the open ones and writes the names of those already closed back to that setting, so the
// selection survives until the next activation.
void TDictionaries::SetActive(bool AValue)
{
    if (AValue == Active)
        return;
    Active = AValue;
    if (AValue) {
        const QString off = Settings::Options.SpellNotActiveDict;
        for (const auto &d : m_items)
            d->SetLoaded(!SpellNameInList(off, d->Name));
        return;
    }
    QStringList closed;
    for (const auto &d : m_items) {
        if (d->IsLoaded())
            d->Unload();
        else
            closed << d->Name;
    }
    Settings::Options.SpellNotActiveDict = closed.join(u',');
}

QString TDictionaries::InactiveNames() const
{
    QStringList closed;
    for (const auto &d : m_items)
        if (!d->IsLoaded())
            closed << d->Name;
    return closed.join(u',');
}

// Searches from the end, so of two equal names the one added last is found.
int TDictionaries::IndexOfName(const QString &AName) const
{
    const QString wanted = AName.toLower();
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[size_t(i)]->Name.toLower() == wanted)
            return i;
    return -1;
}

// One accepting dictionary is enough, which lets texts in several languages pass. With none open
// the answer is false.
bool TDictionaries::IsCorrect(const QString &AWord)
{
    SetActive(true);
    for (const auto &d : m_items)
        if (d->IsCorrect(AWord))
            return true;
    return false;
}

void TDictionaries::GetSuggestions(const QString &AWord, QStringList &AList)
{
    SetActive(true);
    AList.clear();
    for (const auto &d : m_items)
        d->AddSuggestions(AWord, AList);
}

// --- the checker ---

TSpell::TSpell(const QString &ADictFolder, QObject *AParent)
    : QObject(AParent), DictFolder(ADictFolder.isEmpty() ? DataFolder + QStringLiteral("Dict/") : ADictFolder)
{
    if (!DictFolder.endsWith(u'/'))
        DictFolder += u'/';
    UserDicFileName = DictFolder + QStringLiteral("userdic.dat");
    m_ignoreList.OnChange = [this] { postChanged(); };
}

TSpell::~TSpell()
{
    // The handles are released here, while the library binding still exists.
    m_dictionaries.reset();
    if (UserWordsChanged)
        SaveUserWords();
}

// Queued, so receivers run from the event loop and not inside the list operation that caused the
// change. With this object as context, a call still pending at its destruction is dropped.
void TSpell::postChanged()
{
    QMetaObject::invokeMethod(
        this, [this] { emit SpellDictChanged(); }, Qt::QueuedConnection);
}

TDictionaries &TSpell::GetDictionaries()
{
    if (!m_dictionaries) {
        m_dictionaries = std::make_unique<TDictionaries>();
        m_dictionaries->Folder = DictFolder;
        m_dictionaries->ScanFolder();
    }
    return *m_dictionaries;
}

TSpellWordList &TSpell::GetUserWords()
{
    if (!m_userWords) {
        m_userWords = std::make_unique<TSpellWordList>();
        loadUserWords();
        // Connected only after loading; otherwise reading the file would itself mark the words as
        // changed and post a signal for each.
        m_userWords->OnChange = [this] {
            UserWordsChanged = true;
            postChanged();
        };
    }
    return *m_userWords;
}

// The leading signature selects the encoding, and a file without one is read as ANSI. The choice
// is kept for saving.
void TSpell::loadUserWords()
{
    QFile f(UserDicFileName);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_userDicEncoding = TUserDicEncoding::Utf8;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        m_userDicEncoding = TUserDicEncoding::Utf16LE;
        const QByteArray b = bytes.mid(2);
        text.resize(b.size() / 2);
        // Low byte first: 0x16 0x04 gives U+0416. The halved size leaves out an odd last byte.
        for (int i = 0; i < text.size(); ++i)
            text[i] = QChar(uchar(b[2 * i]) | (uchar(b[2 * i + 1]) << 8));
    } else if (bytes.startsWith("\xFE\xFF")) {
        m_userDicEncoding = TUserDicEncoding::Utf16BE;
        const QByteArray b = bytes.mid(2);
        text.resize(b.size() / 2);
        for (int i = 0; i < text.size(); ++i)
            text[i] = QChar((uchar(b[2 * i]) << 8) | uchar(b[2 * i + 1]));
    } else {
        m_userDicEncoding = TUserDicEncoding::Ansi;
        text = FromAnsi(bytes);
    }
    for (const QString &line : text.split(u'\n')) {
        // Trimming also removes the "\r" that the split at "\n" leaves behind.
        const QString w = line.trimmed();
        if (!w.isEmpty())
            m_userWords->Add(w);
    }
}

bool TSpell::SaveUserWords()
{
    // The list was never requested, so nothing can have changed and the file must stay untouched.
    if (!m_userWords)
        return true;
    if (m_userWords->Count() == 0) {
        if (QFile::exists(UserDicFileName) && !QFile::remove(UserDicFileName))
            return false;
        UserWordsChanged = false;
        return true;
    }
    const QString text = m_userWords->Words().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // A word the code page cannot hold would come back as "?": such a list is kept in UTF-8 (with
    // its signature, so it is read back the same way) instead of being corrupted.
    if (m_userDicEncoding == TUserDicEncoding::Ansi && FromAnsi(ToAnsi(text)) != text)
        m_userDicEncoding = TUserDicEncoding::Utf8;
    QByteArray out;
    switch (m_userDicEncoding) {
    case TUserDicEncoding::Ansi:
        out = ToAnsi(text);
        break;
    case TUserDicEncoding::Utf8:
        out = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case TUserDicEncoding::Utf16LE:
    case TUserDicEncoding::Utf16BE: {
        const bool le = m_userDicEncoding == TUserDicEncoding::Utf16LE;
        out = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out.append(le ? lo : hi).append(le ? hi : lo);
        }
        break;
    }
    }
    // QSaveFile writes to a temporary file and replaces the old one only in commit(). On failure
    // UserWordsChanged keeps its value, so a pending change is tried again in the destructor.
    QSaveFile f(UserDicFileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        return false;
    UserWordsChanged = false;
    return true;
}

// True means the word needs no mark. Words of at most one character pass unchecked.
bool TSpell::CheckWord(const QString &AWord)
{
    if (AWord.size() <= 1)
        return true;
    for (QChar c : AWord) {
        const ushort u = c.unicode();
        // ASCII digits and punctuation make the word pass, so "mp3" and "well-known" are not
        // looked up. The gap at 0x27 is the apostrophe, which leaves "don't" to be checked.
        if ((u >= 0x21 && u <= 0x26) || (u >= 0x28 && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
            (u >= 0x7B && u <= 0x7E))
            return true;
    }
    if (m_ignoreList.Contains(AWord))
        return true;
    if (GetUserWords().Contains(AWord))
        return true;
    // Only the dictionaries get the normalized form; the two lists above are compared with the
    // word as typed.
    return GetDictionaries().IsCorrect(NormalizeYo(AWord));
}

// ReplaceFrom and ReplaceTo are parallel lists, so they must keep equal lengths. The first match
// wins, and AWord is unchanged when there is none.
bool TSpell::FindAutoReplace(QString &AWord) const
{
    for (int i = 0; i < ReplaceFrom.size(); ++i) {
        if (ReplaceFrom.at(i).compare(AWord, Qt::CaseInsensitive) == 0) {
            AWord = ReplaceTo.at(i);
            return true;
        }
    }
    return false;
}

void TSpell::AddAutoReplace(const QString &AWord, const QString &AReplacement)
{
    ReplaceFrom << AWord;
    ReplaceTo << AReplacement;
}

namespace {
std::unique_ptr<TSpell> theChecker;
}

TSpell *SpellChecker()
{
    if (!theChecker)
        theChecker = std::make_unique<TSpell>();
    return theChecker.get();
}

void DestroySpellChecker()
{
    // This order matters: closing a dictionary calls uninitialize through the binding, and
    // FreeSpellLibrary() sets that pointer to null.
    theChecker.reset();
    FreeSpellLibrary();
}
