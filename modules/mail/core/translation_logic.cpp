#include "modules/mail/core/translation_logic.h"

#include "app/utils/html_text.h"
#include "mail/model/mail_folders.h"

#include <QRegularExpression>

#include <algorithm>

namespace MailTranslate {

namespace {

QStringList translateSplitCodes(const QString &Codes)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return Codes.split(separators, Qt::SkipEmptyParts);
}

} // namespace

bool NeverListHas(const QString &Never, const QString &Code)
{
    const QString code = Code.trimmed();
    if (code.isEmpty())
        return false;
    const QStringList codes = translateSplitCodes(Never);
    return std::any_of(codes.begin(), codes.end(),
                       [&](const QString &c) { return c.compare(code, Qt::CaseInsensitive) == 0; });
}

QString NeverListWith(const QString &Never, const QString &Code)
{
    const QString code = Code.trimmed();
    if (code.isEmpty() || NeverListHas(Never, code))
        return Never;
    return Never.trimmed().isEmpty() ? code : Never + u',' + code;
}

bool IsLanguageCode(const QString &Code)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9-]{1,15}$"));
    return form.match(Code).hasMatch();
}

QString CleanCodes(const QString &Codes)
{
    QStringList kept;
    for (const QString &code : translateSplitCodes(Codes))
        if (IsLanguageCode(code) && !kept.contains(code, Qt::CaseInsensitive))
            kept << code;
    return kept.join(u',');
}

const TTranslateLanguage *FindTranslateLanguage(const std::vector<TTranslateLanguage> &Known,
                                                const QString &Code)
{
    for (const TTranslateLanguage &language : Known)
        if (language.Code.compare(Code, Qt::CaseInsensitive) == 0)
            return &language;
    return nullptr;
}

QString LanguageName(const std::vector<TTranslateLanguage> &Known, const QString &Code)
{
    const TTranslateLanguage *language = FindTranslateLanguage(Known, Code);
    return language && !language->Name.isEmpty() ? language->Name : Code;
}

QStringList QualifyingLanguages(const QString &Detected, const QString &Target, const QString &Never,
                                const std::vector<TTranslateLanguage> &Known)
{
    QStringList qualifying;
    for (const QString &code : translateSplitCodes(Detected)) {
        if (code.compare(Target.trimmed(), Qt::CaseInsensitive) == 0 || NeverListHas(Never, code))
            continue;
        const TTranslateLanguage *language = FindTranslateLanguage(Known, code);
        if (language && !qualifying.contains(language->Code))
            qualifying << language->Code;
    }
    return qualifying;
}

std::vector<TTranslateLanguage> ComboLanguages(const QStringList &Qualifying,
                                               const std::vector<TTranslateLanguage> &Known)
{
    std::vector<TTranslateLanguage> items;
    for (const QString &code : Qualifying)
        if (const TTranslateLanguage *language = FindTranslateLanguage(Known, code))
            items.push_back(*language);
    std::vector<TTranslateLanguage> others;
    for (const TTranslateLanguage &language : Known)
        if (!Qualifying.contains(language.Code, Qt::CaseInsensitive))
            others.push_back(language);
    std::stable_sort(others.begin(), others.end(),
                     [](const TTranslateLanguage &a, const TTranslateLanguage &b) {
                         return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
                     });
    items.insert(items.end(), others.begin(), others.end());
    return items;
}

QString TargetLanguageOf(const QString &ServiceDefault, const QString &Setting)
{
    if (!ServiceDefault.trimmed().isEmpty())
        return ServiceDefault.trimmed();
    if (!Setting.trimmed().isEmpty())
        return Setting.trimmed();
    return QStringLiteral("en");
}

int BodyTextLength(bool HtmlShown, const QString &PlainText, const QString &HTML)
{
    return int(HtmlShown ? ConvertHTMLToPlainText(HTML).size() : PlainText.size());
}

QString DetectionText(const QString &PlainText, int BodyLength)
{
    if (BodyLength > DetectLengthLimit)
        return QString();
    const QString sample = PlainText.left(DetectSampleLength);
    return sample.trimmed().isEmpty() ? QString() : sample;
}

bool BarApplies(bool Enabled, int FolderHighType, bool Encrypted)
{
    return Enabled && !Encrypted && !(FolderHighType >= mftOutbox && FolderHighType <= mftSpam);
}

TDisplayStep DisplayStepFor(bool Enabled, int FolderHighType, bool Encrypted, bool HasCurrent,
                            const QString &Detected)
{
    if (!BarApplies(Enabled, FolderHighType, Encrypted))
        return TDisplayStep::None;
    if (HasCurrent)
        return TDisplayStep::ShowTranslated;
    if (!Detected.trimmed().isEmpty())
        return TDisplayStep::ShowDetected;
    return TDisplayStep::Detect;
}

TTranslatedStep TranslatedStepFor(const QString &CurrFrom, const QString &CurrTo, bool Stored,
                                  const QString &Target)
{
    if (CurrFrom.isEmpty() || CurrTo.isEmpty() || !Stored)
        return TTranslatedStep::None;
    return CurrTo.compare(Target, Qt::CaseInsensitive) == 0 ? TTranslatedStep::ShowTranslated
                                                            : TTranslatedStep::FallBack;
}

TTranslateAction TranslateActionFor(bool TranslatedShown, const QString &Source, bool Stored, bool Online)
{
    if (TranslatedShown)
        return TTranslateAction::ShowOriginal;
    if (Source.isEmpty())
        return TTranslateAction::None;
    if (Stored)
        return TTranslateAction::UseStored;
    return Online ? TTranslateAction::Request : TTranslateAction::AskOnline;
}

TAnswerUse AnswerUseFor(qint64 FocusedId, qint64 AnswerId, const QString &Answer)
{
    if (FocusedId == 0 || FocusedId != AnswerId)
        return TAnswerUse::Drop;
    return Answer.trimmed().isEmpty() ? TAnswerUse::Failed : TAnswerUse::Use;
}

} // namespace MailTranslate
