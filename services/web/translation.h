#pragma once

// Language detection and translation of message texts by the translation service. A plain-text
// body is sent whole; an HTML body is cut into its text runs, only the runs are sent, and the
// translations are put back between the untouched tags, so the message keeps its layout.
//
// Each request is a thread of its own that starts at once and frees itself after calling its
// receiver once, on the user-interface thread; the receiver reads Result and ItemID during the
// call. Offline nothing is sent and no call follows. Without the service's key nothing is sent
// either, and the receiver gets an empty result. Failures give an empty result, with one line in
// the activity history that names neither the key nor the text.

#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

// A run is a stretch of text outside tags and outside style and script elements, cut at the next
// "<". Translatable: at least two characters once blanks and control characters are trimmed from
// both ends, and at least one letter.
bool IsTranslatableRun(const QString &Text);
// The sum of the untrimmed lengths of the translatable runs. Text after the last tag is no run.
int HTMLTextLength(const QString &HTML);
// The translatable runs in document order.
QStringList SplitHTMLTextRuns(const QString &HTML);
// The HTML with its translatable runs replaced by the entries of Runs, in order; the entries used
// are taken out of Runs, and those left after the last run are appended at the end.
QString MergeHTMLTextRuns(const QString &HTML, QStringList &Runs);

// The joined runs of an HTML text must stay below this for a translation to be asked.
inline constexpr int TranslateHTMLLimit = 50000;

class TATDetectLanguageThread : public QThread
{
public:
    using TDoneEvent = std::function<void(TATDetectLanguageThread *Sender)>;
    TATDetectLanguageThread(TDoneEvent OnDone, const QString &Text, qint64 ItemID);

    QString Text() const { return FText; }
    qint64 ItemID() const { return FItemID; }
    // The codes the service can translate, the likeliest first, comma-separated without blanks.
    QString Result() const { return FResult; }

protected:
    void run() override;

private:
    TDoneEvent FOnDone;
    QString FText;
    qint64 FItemID;
    QString FResult;
};

class TATranslateThread : public QThread
{
public:
    using TDoneEvent = std::function<void(TATranslateThread *Sender)>;
    TATranslateThread(TDoneEvent OnDone, const QString &Text, const QString &FromLang, const QString &ToLang,
                      bool IsHTML, qint64 ItemID);

    QString Text() const { return FText; }
    QString FromLang() const { return FFromLang; }
    QString ToLang() const { return FToLang; }
    bool IsHTML() const { return FIsHTML; }
    qint64 ItemID() const { return FItemID; }
    // The translation; empty when there is none (also for HTML without translatable text or with
    // too much of it).
    QString Result() const { return FResult; }

protected:
    void run() override;

private:
    TDoneEvent FOnDone;
    QString FText, FFromLang, FToLang;
    bool FIsHTML;
    qint64 FItemID;
    QString FResult;
};
