/*
 * Fills the options pages' hooks with functions that look up the main window or the interface
 * language at each call, so a language changed later is followed.
 */
#include "program/options_pages_setup.h"

#include "app/core/language.h"
#include "options/dialog/options_page_hooks.h"
#include "program/database_setup.h"
#include "services/web/translate_languages.h"
#include "ui/main/main_form.h"

#include <QMetaObject>

void InstallOptionsPageServices()
{
    TOptionsPageHooks &hooks = OptionsPageHooks();
    // Without a main window the answer is false, the same as a check that returns false.
    hooks.CheckNewVersion = [] {
        TMainForm *form = MainForm();
        return form && form->CheckNewVersion(true);
    };
    hooks.FilePassword = [] {
        // Called by name, so renaming the method would fail only at run time; the direct
        // connection finishes it before the hook returns.
        if (TMainForm *form = MainForm())
            QMetaObject::invokeMethod(form, "FilePasswordExecute", Qt::DirectConnection);
    };
    // The options' Dropbox page says what the database manager says.
    hooks.DatabaseOnDropbox = MainDatabaseHasCloudCopy;
    hooks.InterfaceLanguageCode = [] { return LanguageFileToTranslateCode(CurrentLanguageFile); };
    hooks.TranslateLanguages = [] {
        const QString interfaceCode = LanguageFileToTranslateCode(CurrentLanguageFile);
        std::vector<TOptionsTranslateLanguage> shown;
        for (const TATLanguage &language : TranslateLanguages())
            shown.push_back({language.Code, language.GetLocalName(interfaceCode)});
        return shown;
    };
}
