#include "reports/report_services.h"

#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "reports/layout_tags.h"

namespace {

TColor servicesBackground(TColor color, bool ownModule, bool printBackground)
{
    if ((ownModule && !printBackground) || color == clWindow)
        return clWhite;
    return ColorFromRGB(LightenChannel(GetRValue(color)), LightenChannel(GetGValue(color)),
                        LightenChannel(GetBValue(color)));
}

} // namespace

TReportServices &ReportServices()
{
    static TReportServices services;
    return services;
}

int ReportMainViewMode()
{
    return ReportServices().MainViewMode ? ReportServices().MainViewMode() : -1;
}

QString ReportLunarDateText(TDateTime Date)
{
    return ReportServices().LunarDateText ? ReportServices().LunarDateText(Date) : QString();
}

TColor EventPrintBackground(TColor Color)
{
    return servicesBackground(Color, ReportMainViewMode() == 1, Settings::Tasks.PrintBgColor);
}

TColor ToDoPrintBackground(TColor Color)
{
    return servicesBackground(Color, ReportMainViewMode() == 2, Settings::ToDos.PrintBgColor);
}

QString StripTagTextLinks(const QString &TagText)
{
    // Without markup or entities there is no link to strip, and the parse would write the text back
    // as it is: most subjects and notes are plain, and a printout strips thousands of them.
    if (!TagText.contains(u'<') && !TagText.contains(u'>') && !TagText.contains(u'&')) {
        QString text = TagText;
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        return text;
    }
    TTagsList list;
    list.SetTagText(TagText);
    for (int line = 0; line < list.Count(); ++line)
        for (TTag &tag : list[line])
            tag.URL.clear();
    QString text = list.TagText();
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}
