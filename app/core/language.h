#pragma once

// Every text the program shows comes from a language file ("*.lng", UTF-8 INI with the sections
// "Info" and "Texts") and is looked up by number. The tables are loaded on the user-interface
// thread; worker threads only read them through LangText/LangTextPart.

#include <QString>
#include <QStringList>

#include <vector>

struct TLanguage {
    QString Name;
    int ID = 0;
    QString FileName;
    QString TranslatorName;
    QString TranslatorURL;
};

// Program-wide state, read by the language menu, the About window and the letter bars.
extern std::vector<TLanguage> Languages;
extern int CurrentLanguage;              // -1 while none is active
extern QString CurrentLanguageFile;      // before activation: the file name from the settings
extern QStringList LanguageTextIDs;      // sorted as text, case-insensitively
extern QStringList LanguageTexts;        // aligned with LanguageTextIDs

// Hex digits taken in pairs; an unpaired last digit is ignored, a non-hex character counts as 0.
int ParseLanguageID(const QString &text);
int RegisterLanguageFile(const QString &path);
void ScanLanguageFiles(const QString &folder);
void ActivateLanguage(int index);
int FindLanguageIndex(int id);
// The first English language of the table, found by its primary language (the low 10 bits of the
// id): the files hold full locale ids such as "0409", never the bare 9. -1 when there is none.
int EnglishLanguageIndex();
// The value of the line "Letters=..." of language Index's file, whatever section holds it: that
// language's alphabet for the letter bars. Empty when the file has none or cannot be read.
QString LanguageLetters(int Index);

// Finds the language files beside the program and activates the one named by the settings, else
// the user's locale, else English, else the first. Returns false when no file could be activated:
// the caller then shows "Language file not found or corrupted" and ends the process.
// programFolder defaults to the executable's folder; localeId to SystemLocaleId().
bool InitLanguages(const QString &programFolder = QString(), int localeId = -1);

// The user's default locale as a Windows-style locale id (primary language in the low 10 bits,
// sub-language above), which is what the "LanguageID" keys of the language files hold.
int SystemLocaleId();

// The text with that number, every "|" turned into a carriage return; empty when missing.
QString LangText(int id);
// The n-th "|"-separated piece (from 0) of the raw text; empty when it has fewer pieces.
QString LangTextPart(int id, int n);

// Releases the tables (program end, tests).
void ResetLanguages();
