/*
 * Stateless conversions on plain values: source texts, history lists, day ranges and scope codes
 * go in, and nothing is kept between calls, so their order does not matter.
 */
#include "exchange/importexport/dialogs/import_logic.h"

#include <cmath>

QString WebcalToHttps(const QString &Source)
{
    QString text = Source;
    const qsizetype at = text.indexOf(QLatin1String("webcal://"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, 9, QStringLiteral("https://"));
    return text;
}

bool IsWebSource(const QString &Source)
{
    return Source.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           Source.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

void AddToHistory(QStringList &History, const QString &Text)
{
    if (Text.isEmpty())
        return;
    // Runs backwards so that removing an entry does not shift the ones still to be compared.
    for (qsizetype i = History.size() - 1; i >= 0; --i)
        if (History[i].compare(Text, Qt::CaseInsensitive) == 0)
            History.removeAt(i);
    History.prepend(Text);
}

std::pair<TDateTime, TDateTime> PickerRange(TDateTime Today,
                                            const std::vector<std::pair<TDateTime, TDateTime>> &Spans)
{
    TDateTime from = std::floor(Today);
    TDateTime to = from;
    // Floor drops the time of day: with today at 45000.6, a span from 44990.25 to 45010.75 gives
    // 44990 to 45010. An end of 0 needs no test, since it loses to today in the maximum.
    for (const auto &[start, end] : Spans) {
        if (start != 0)
            from = std::min(from, std::floor(start));
        to = std::max(to, std::floor(end));
    }
    return {from, to};
}

TNotesScopeChoice NotesScopeOfSetting(int Setting)
{
    return Setting == 1 ? nscCurrentTree : Setting == 2 ? nscSelected : nscAllTrees;
}

int NotesSettingOfScope(TNotesScopeChoice Scope)
{
    return Scope == nscCurrentTree ? 1 : Scope == nscSelected ? 2 : 0;
}

int NotesResultOfScope(TNotesScopeChoice Scope)
{
    return Scope == nscAllTrees ? 2 : Scope == nscCurrentTree ? 1 : 0;
}

int ContactExportFlags(bool Selected, bool Groups)
{
    return (Selected ? cefSelected : cefAll) | (Groups ? cefGroups : 0);
}
