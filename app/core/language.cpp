#include "app/core/language.h"

#include "app/core/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>

std::vector<TLanguage> Languages;
int CurrentLanguage = -1;
QString CurrentLanguageFile;
QStringList LanguageTextIDs;
QStringList LanguageTexts;

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return 0;
}

// Position of the id in the sorted id list, or -1, by a search of the texts.
qsizetype searchTextIndex(int id)
{
    const QString key = QString::number(id);
    auto it = std::lower_bound(
        LanguageTextIDs.cbegin(), LanguageTextIDs.cend(), key,
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (it == LanguageTextIDs.cend() || it->compare(key, Qt::CaseInsensitive) != 0)
        return -1;
    return it - LanguageTextIDs.cbegin();
}

// The id as its text would spell it, without making a string.
bool spellsID(QStringView Text, int id)
{
    char16_t digits[12];
    int n = 0;
    unsigned v = id < 0 ? 0u - unsigned(id) : unsigned(id);
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (id < 0)
        digits[n++] = u'-';
    if (Text.size() != n)
        return false;
    for (int i = 0; i < n; ++i)
        if (Text[i] != QChar(digits[n - 1 - i]))
            return false;
    return true;
}

// Position of the id in the sorted id list, or -1. Loading thousands of items asks for the same
// few texts thousands of times: each thread keeps a table by number, made again when the list is
// replaced; a position the table gives is checked against the list, so an edited list falls back
// to the search.
qsizetype findTextIndex(int id)
{
    thread_local struct
    {
        const QString *data = nullptr;
        qsizetype size = -1;
        QHash<int, qsizetype> index;
    } table;
    if (table.data != LanguageTextIDs.constData() || table.size != LanguageTextIDs.size()) {
        table.index.clear();
        table.index.reserve(LanguageTextIDs.size());
        for (qsizetype i = 0; i < LanguageTextIDs.size(); ++i) {
            bool ok = false;
            const int number = LanguageTextIDs[i].toInt(&ok);
            if (ok && spellsID(LanguageTextIDs[i], number))
                table.index.insert(number, i);
        }
        table.data = LanguageTextIDs.constData();
        table.size = LanguageTextIDs.size();
    }
    const auto it = table.index.constFind(id);
    if (it != table.index.cend() && *it < LanguageTextIDs.size() && spellsID(LanguageTextIDs[*it], id))
        return *it;
    return searchTextIndex(id);
}

struct LocaleIdRow
{
    QLocale::Language language;
    QLocale::Territory territory; // AnyTerritory: the language's default sub-language
    int id;
};

// Windows-style locale ids of the languages most likely to have a language file.
const LocaleIdRow localeIds[] = {
    {QLocale::English, QLocale::UnitedKingdom, 0x0809},
    {QLocale::English, QLocale::AnyTerritory, 0x0409},
    {QLocale::German, QLocale::Austria, 0x0C07},
    {QLocale::German, QLocale::Switzerland, 0x0807},
    {QLocale::German, QLocale::AnyTerritory, 0x0407},
    {QLocale::French, QLocale::Canada, 0x0C0C},
    {QLocale::French, QLocale::AnyTerritory, 0x040C},
    {QLocale::Spanish, QLocale::Mexico, 0x080A},
    {QLocale::Spanish, QLocale::AnyTerritory, 0x0C0A},
    {QLocale::Italian, QLocale::AnyTerritory, 0x0410},
    {QLocale::Portuguese, QLocale::Brazil, 0x0416},
    {QLocale::Portuguese, QLocale::AnyTerritory, 0x0816},
    {QLocale::Dutch, QLocale::AnyTerritory, 0x0413},
    {QLocale::Polish, QLocale::AnyTerritory, 0x0415},
    {QLocale::Czech, QLocale::AnyTerritory, 0x0405},
    {QLocale::Slovak, QLocale::AnyTerritory, 0x041B},
    {QLocale::Russian, QLocale::AnyTerritory, 0x0419},
    {QLocale::Ukrainian, QLocale::AnyTerritory, 0x0422},
    {QLocale::Hungarian, QLocale::AnyTerritory, 0x040E},
    {QLocale::Swedish, QLocale::AnyTerritory, 0x041D},
    {QLocale::Danish, QLocale::AnyTerritory, 0x0406},
    {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 0x0414},
    {QLocale::Finnish, QLocale::AnyTerritory, 0x040B},
    {QLocale::Greek, QLocale::AnyTerritory, 0x0408},
    {QLocale::Turkish, QLocale::AnyTerritory, 0x041F},
    {QLocale::Japanese, QLocale::AnyTerritory, 0x0411},
    {QLocale::Chinese, QLocale::Taiwan, 0x0404},
    {QLocale::Chinese, QLocale::AnyTerritory, 0x0804},
    {QLocale::Korean, QLocale::AnyTerritory, 0x0412},
    {QLocale::Slovenian, QLocale::AnyTerritory, 0x0424},
    {QLocale::Croatian, QLocale::AnyTerritory, 0x041A},
    {QLocale::Romanian, QLocale::AnyTerritory, 0x0418},
    {QLocale::Bulgarian, QLocale::AnyTerritory, 0x0402},
    {QLocale::Hebrew, QLocale::AnyTerritory, 0x040D},
    {QLocale::Arabic, QLocale::AnyTerritory, 0x0401},
    {QLocale::Thai, QLocale::AnyTerritory, 0x041E},
};

} // namespace

int ParseLanguageID(const QString &text)
{
    int result = 0;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        result = result * 256 + hexValue(text[i]) * 16 + hexValue(text[i + 1]);
    return result;
}

int RegisterLanguageFile(const QString &path)
{
    for (size_t i = 0; i < Languages.size(); ++i)
        if (Languages[i].FileName.compare(path, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    IniFile ini;
    if (!ini.load(path))
        return -1;
    const QString name = ini.value(QStringLiteral("Info"), QStringLiteral("LanguageName"));
    if (name.isEmpty())
        return -1;
    TLanguage lang;
    lang.Name = name;
    lang.ID = ParseLanguageID(ini.value(QStringLiteral("Info"), QStringLiteral("LanguageID")));
    lang.FileName = path;
    lang.TranslatorName = ini.value(QStringLiteral("Info"), QStringLiteral("TranslatorName"));
    lang.TranslatorURL = ini.value(QStringLiteral("Info"), QStringLiteral("TranslatorURL"));
    Languages.push_back(lang);
    return static_cast<int>(Languages.size() - 1);
}

void ScanLanguageFiles(const QString &folder)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        RegisterLanguageFile(dir.filePath(f));
}

void ActivateLanguage(int index)
{
    if (index < 0 || index >= static_cast<int>(Languages.size()) || index == CurrentLanguage)
        return;
    CurrentLanguage = index;
    IniFile ini;
    ini.load(Languages[index].FileName);
    const QString section = QStringLiteral("Texts");
    LanguageTextIDs = ini.keys(section);
    std::sort(LanguageTextIDs.begin(), LanguageTextIDs.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    LanguageTexts.clear();
    LanguageTexts.reserve(LanguageTextIDs.size());
    for (const QString &id : std::as_const(LanguageTextIDs))
        LanguageTexts << ini.value(section, id);
    CurrentLanguageFile = Languages[index].FileName;
}

int FindLanguageIndex(int id)
{
    for (size_t i = 0; i < Languages.size(); ++i)
        if (Languages[i].ID == id)
            return static_cast<int>(i);
    return -1;
}

int EnglishLanguageIndex()
{
    constexpr int primaryLanguageMask = 0x3FF;
    constexpr int langEnglish = 9;
    for (size_t i = 0; i < Languages.size(); ++i)
        if ((Languages[i].ID & primaryLanguageMask) == langEnglish)
            return static_cast<int>(i);
    return -1;
}

QString LanguageLetters(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(Languages.size()))
        return QString();
    QFile file(Languages[Index].FileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A plain name=value scan: the key may stand in any section; the first such line wins.
    const QString text = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed().compare(u"Letters", Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed().toString();
    }
    return QString();
}

int SystemLocaleId()
{
    const QLocale locale = QLocale::system();
    for (const LocaleIdRow &row : localeIds)
        if (row.language == locale.language() &&
            (row.territory == QLocale::AnyTerritory || row.territory == locale.territory()))
            return row.id;
    return 0;
}

bool InitLanguages(const QString &programFolder, int localeId)
{
    const QString folder =
        QDir(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder)
            .absolutePath() +
        QLatin1Char('/');
    const QString langFolder = folder + QStringLiteral("Languages/");
    Languages.clear();
    CurrentLanguage = -1;
    LanguageTextIDs.clear();
    LanguageTexts.clear();
    ScanLanguageFiles(langFolder);
    if (Languages.empty())
        ScanLanguageFiles(folder);

    int index = -1;
    if (!CurrentLanguageFile.isEmpty()) {
        const QString name = QFileInfo(CurrentLanguageFile).fileName();
        index = RegisterLanguageFile(langFolder + name);
        if (index < 0)
            index = RegisterLanguageFile(folder + name);
    }
    const int locale = localeId < 0 ? SystemLocaleId() : localeId;
    if (index < 0 && (locale & 0xFFFF) != 0)
        index = FindLanguageIndex(locale & 0xFFFF);
    if (index < 0 && (locale & 0xFF) != 0)
        index = FindLanguageIndex(locale & 0xFF);
    if (index < 0) {
        index = EnglishLanguageIndex();
        if (index < 0)
            index = 0;
    }
    ActivateLanguage(index);
    return CurrentLanguage >= 0;
}

QString LangText(int id)
{
    const qsizetype i = findTextIndex(id);
    if (i < 0)
        return QString();
    QString text = LanguageTexts[i];
    text.replace(QLatin1Char('|'), QChar(13));
    return text;
}

QString LangTextPart(int id, int n)
{
    const qsizetype i = findTextIndex(id);
    if (i < 0 || n < 0)
        return QString();
    const QStringList parts = LanguageTexts[i].split(QLatin1Char('|'));
    return n < parts.size() ? parts[n] : QString();
}

void ResetLanguages()
{
    Languages.clear();
    CurrentLanguage = -1;
    CurrentLanguageFile.clear();
    LanguageTextIDs.clear();
    LanguageTexts.clear();
}
