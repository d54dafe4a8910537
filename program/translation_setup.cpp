/*
 * Links the mail view's translation hooks to the web translation threads and to the language list.
 * The built-in list is loaded at once, so there are languages to offer before a database is
 * opened; the refresh follows on the open event. Each request starts a thread object with a
 * completion callback, which passes the answer on only while the requesting object still exists.
 */
#include "program/translation_setup.h"

#include "app/core/language.h"
#include "db/db_events.h"
#include "modules/mail/core/companion_hooks.h"
#include "services/web/translate_languages.h"
#include "services/web/translation.h"

#include <QPointer>

#include <algorithm>

namespace {

// Built afresh on each call, so the names follow the current interface language and a refreshed
// list.
std::vector<TTranslateLanguage> tsShownLanguages()
{
    const QString interfaceCode = LanguageFileToTranslateCode(CurrentLanguageFile);
    std::vector<TTranslateLanguage> shown;
    for (const TATLanguage &language : TranslateLanguages())
        shown.push_back({language.Code, language.GetLocalName(interfaceCode)});
    std::stable_sort(shown.begin(), shown.end(),
                     [](const TTranslateLanguage &a, const TTranslateLanguage &b) {
                         // A locale-aware comparison sorts accented initials where readers expect
                         // them, not after Z as plain character codes would.
                         return QString::localeAwareCompare(a.Name, b.Name) < 0;
                     });
    return shown;
}

} // namespace

void InstallTranslationServices()
{
    LoadDefaultTranslateLanguages();
    // Only the address matters, as the key of the registration; being static, it stays valid after
    // this function returns.
    static const int refreshKey = 0;
    TDBEvents::RegisterEvent(dbeAfterOpen, &refreshKey, [] { RefreshTranslateLanguages(); });

    TMailCompanionHooks &hooks = MailCompanionHooks();
    hooks.DetectLanguage = [](QObject *Context, const QString &Text, qint64 idMessage,
                              std::function<void(qint64 idMessage, const QString &Codes)> Done) {
        new TATDetectLanguageThread(
            [Guard = QPointer<QObject>(Context), Done = std::move(Done)](TATDetectLanguageThread *Sender) {
                // The guard turns null when Context is destroyed. A null Context has the same
                // effect: Done is never called.
                if (Guard && Done)
                    Done(Sender->ItemID(), Sender->Result());
            },
            Text, idMessage);
    };
    hooks.Translate =
        [](QObject *Context, const QString &Text, const QString &Source, const QString &Target, bool HTML,
           qint64 idMessage,
           std::function<void(qint64, const QString &, const QString &, const QString &)> Done) {
            new TATranslateThread(
                [Guard = QPointer<QObject>(Context), Done = std::move(Done)](TATranslateThread *Sender) {
                    if (Guard && Done)
                        Done(Sender->ItemID(), Sender->FromLang(), Sender->ToLang(), Sender->Result());
                },
                Text, Source, Target, HTML, idMessage);
        };
    hooks.DefaultTranslateLanguage = GetDefaultTranslateLanguage;
    hooks.TranslateLanguages = tsShownLanguages;
}
