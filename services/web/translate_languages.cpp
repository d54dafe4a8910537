/*
 * Keeps one program-wide list of translation languages behind a mutex and finds entries in it by
 * code or by interface language file. LoadDefaultTranslateLanguages fills it from a resource; a
 * worker thread later parses the service's answer with the same ParseLangsJSon and passes it to
 * SetTranslateLanguages on the user-interface thread. The allowed codes and local names do not
 * change after their first read, so parsing needs no lock.
 */
#include "services/web/translate_languages.h"

#include "app/core/language.h"
#include "app/core/log_files_history.h"
#include "app/core/run_on_ui_thread.h"
#include "app/start/settings.h"
#include "services/web/web_services.h"

#include <nlohmann/json.hpp>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <mutex>

namespace {

using TTlJson = nlohmann::json;

struct TTlFileCode
{
    const char *File;
    const char *Code;
};

// Interface language files and the target language proposed for each. Belarusian readers get
// Russian; "bn" is no allowed language, so it never names an entry of the list.
constexpr TTlFileCode TlLanguageFileCodes[] = {
    {"Belarusian", "ru"},
    {"Bengali", "bn"},
    {"Bulgarian", "bg"},
    {"Catalan", "ca"},
    {"Chinese_Simpl", "zh-Hans"},
    {"Chinese_Tradi", "zh-Hant"},
    {"Croatian", "hr"},
    {"Czech", "cs"},
    {"Danish", "da"},
    {"Dutch", "nl"},
    {"English", "en"},
    {"Farsi", "fa"},
    {"French", "fr"},
    {"German", "de"},
    {"Greek", "el"},
    {"Hebrew", "he"},
    {"Hindi", "hi"},
    {"Hungarian", "hu"},
    {"Indonesian", "id"},
    {"Italian", "it"},
    {"Korean", "ko"},
    {"Latvian", "lv"},
    {"Norwegian", "nb"},
    {"Polish", "pl"},
    {"PortugueseBR", "pt"},
    {"PortuguesePT", "pt-PT"},
    {"Romanian", "ro"},
    {"Russian", "ru"},
    {"SerbianCYR", "sr-Cyrl"},
    {"SerbianLAT", "sr-Latn"},
    {"Slovak", "sk"},
    {"Spanish", "es"},
    {"Turkish", "tr"},
    {"Ukrainian", "uk"},
    {"Vietnamese", "vi"},
};

std::mutex &tlLock()
{
    static std::mutex lock;
    return lock;
}

// Callers hold tlLock for as long as they use the reference.
std::vector<TATLanguage> &tlList()
{
    static std::vector<TATLanguage> list;
    return list;
}

QString tlResource(const QString &Name)
{
    QFile file(QStringLiteral(":/") + Name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Takes LF and CR LF endings alike. An empty text splits into one empty line, which removeAll
// drops, so a resource that cannot be opened ends up as an empty list.
QStringList tlLines(const QString &Text)
{
    QStringList lines = Text.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    lines.removeAll(QString());
    return lines;
}

// The allowed codes and the local names by code, read once.
struct TTlStored
{
    QStringList Allowed;
    QStringList Names; // "code=pairs" lines
};

const TTlStored &tlStored()
{
    // A function-local static is initialised once even when two threads arrive together, so the
    // download thread may call this without tlLock.
    static const TTlStored stored{tlLines(tlResource(QStringLiteral("ALLOWED_LANGS"))),
                                  tlLines(tlResource(QStringLiteral("LANG_NAMES")))};
    return stored;
}

QString tlLocalNames(const QString &Code)
{
    // Only the first "=" ends the code, because the rest has "=" of its own: for "de", the line
    // "de=en=German,fr=Allemand" gives "en=German,fr=Allemand".
    for (const QString &line : tlStored().Names) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).compare(Code, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

QString tlText(const TTlJson &object, const char *name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>())
                                                       : QString();
}

} // namespace

// The first pair with a matching code decides. With "en=German,fr=Allemand", "FR" gives "Allemand"
// and "es" gives Name, as does a pair with nothing after its "=".
QString TATLanguage::GetLocalName(const QString &ACode) const
{
    for (const QString &pair : LocalNames.split(u',')) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq >= 0 && pair.left(eq).compare(ACode, Qt::CaseInsensitive) == 0) {
            const QString name = pair.mid(eq + 1);
            return name.isEmpty() ? Name : name;
        }
    }
    return Name;
}

std::vector<TATLanguage> ParseLangsJSon(const QString &JSON)
{
    std::vector<TATLanguage> languages;
    if (JSON.isEmpty())
        return languages;
    const QByteArray utf8 = JSON.toUtf8();
    const TTlJson answer = TTlJson::parse(utf8.begin(), utf8.end(), nullptr, false);
    // A malformed text arrives here as a discarded value, not as an exception. The contains test
    // must come before [], which requires the key to exist in a const object.
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("translation") ||
        !answer["translation"].is_object())
        return languages;
    const QStringList &allowed = tlStored().Allowed;
    for (const auto &[name, value] : answer["translation"].items()) {
        const QString code = QString::fromStdString(name);
        if (!allowed.contains(code, Qt::CaseInsensitive) || !value.is_object())
            continue;
        TATLanguage language;
        language.Code = code;
        language.LocalNames = tlLocalNames(code);
        language.Name = tlText(value, "name");
        language.NativeName = tlText(value, "nativeName");
        language.RightToLeft = tlText(value, "dir") == QLatin1String("rtl");
        languages.push_back(std::move(language));
    }
    // items() walks the keys in sorted order and the sort is stable, so languages with equal
    // native names stay ordered by code.
    std::stable_sort(languages.begin(), languages.end(), [](const TATLanguage &a, const TATLanguage &b) {
        return QString::compare(a.NativeName, b.NativeName, Qt::CaseSensitive) < 0;
    });
    return languages;
}

std::vector<TATLanguage> TranslateLanguages()
{
    std::lock_guard<std::mutex> guard(tlLock());
    return tlList();
}

bool SetTranslateLanguages(std::vector<TATLanguage> Languages)
{
    if (Languages.empty())
        return false;
    std::lock_guard<std::mutex> guard(tlLock());
    // The swap leaves the old list in the parameter, which is destroyed after the guard, so the
    // lock covers just the exchange.
    tlList().swap(Languages);
    return true;
}

// If the resource gives no languages, SetTranslateLanguages refuses the empty list and the present
// one stays.
void LoadDefaultTranslateLanguages()
{
    SetTranslateLanguages(ParseLangsJSon(tlResource(QStringLiteral("DEFAULT_LANGS"))));
}

std::optional<TATLanguage> FindTranslateLanguage(const QString &Code)
{
    std::lock_guard<std::mutex> guard(tlLock());
    for (const TATLanguage &language : tlList())
        if (language.Code.compare(Code, Qt::CaseInsensitive) == 0)
            return language;
    return std::nullopt;
}

QString LanguageFileToTranslateCode(const QString &FileName)
{
    // Either path separator is cut, but only the last extension: "langs\German.lng" becomes
    // "German" and gives "de", while "German.old.lng" becomes "German.old" and ends at "en".
    QString name = FileName.section(u'/', -1).section(u'\\', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    for (const TTlFileCode &row : TlLanguageFileCodes)
        if (name.compare(QLatin1String(row.File), Qt::CaseInsensitive) == 0)
            return QLatin1String(row.Code);
    return QStringLiteral("en");
}

QString GetDefaultTranslateLanguage()
{
    // The setting is returned unchecked, so FindTranslateLanguage may find nothing for it.
    if (!Settings::Mail.TranslationLanguage.isEmpty())
        return Settings::Mail.TranslationLanguage;
    return LanguageFileToTranslateCode(CurrentLanguageFile);
}

TATGetSupportedLanguagesThread::TATGetSupportedLanguagesThread(TDoneEvent OnDone) : FOnDone(std::move(OnDone))
{
    // Connected before start, so that the end of even a very short run leads to deletion.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void TATGetSupportedLanguagesThread::run()
{
    if (WebServicesAccess().Offline)
        return;
    QString text;
    std::vector<TATLanguage> fresh;
    if (WebDownloadText(Settings::WebServices.TranslationURL +
                            QStringLiteral("/languages?api-version=3.0&scope=translation"),
                        text))
        fresh = ParseLangsJSon(text);
    if (fresh.empty())
        AddLogLine(QStringLiteral("Translation languages: no list in the answer, the known one stays"));
    // The lambda refers to the local fresh, so this depends on RunOnUiThread returning only after
    // the lambda has run. After a failed download fresh is empty and FOnDone gets false.
    RunOnUiThread([this, &fresh] {
        const bool replaced = SetTranslateLanguages(std::move(fresh));
        if (FOnDone)
            FOnDone(replaced);
    });
}

void RefreshTranslateLanguages(TATGetSupportedLanguagesThread::TDoneEvent OnDone)
{
    if (!Settings::Mail.TranslationEnabled || WebServicesAccess().Offline)
        return;
    new TATGetSupportedLanguagesThread(std::move(OnDone));
}
