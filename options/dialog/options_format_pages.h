#pragma once

// The behaviour of the date and time formats with their previews, the working hours, the Today
// page's groups, the notice when the trash module is switched off, and the previous-versions page
// (clearing every stored version at once). User-interface thread only.

#include "options/dialog/options_page_controls.h"
#include "options/dialog/options_pages.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class QListWidgetItem;

// The date format the preview shows: one without four-digit years gets "yy" inserted at its first
// "yy" (at its start when it has none), so the year shows with four digits.
QString PreviewDateFormat(const QString &format);
// The time formatted with the locale's picture: "tt" is the AM/PM designator; where the locale has
// none for that time, the invariant one stands in. At most 255 characters.
QString FormatTimeByLocale(const QString &format, const QTime &time, const QLocale &locale);

class TFormatPagesBehaviour : public QObject, public TOptionsPageBehaviour
{
public:
    explicit TFormatPagesBehaviour(TOptionsPageContext &ctx);

    void AfterLoad() override;
    bool Check(QWidget **, QString *) override { return true; }
    void AfterApply() override {}

    void DateFormatCBChange();
    void TimeFormatCBChange();
    void SysFormatsCBClick();
    void WorkStartDTPChange();
    void WorkEndDTPChange();
    void TodayGroupClick(int group);
    void PrevVerBoxClick(bool days);
    void PrevVerEdChange(bool days);
    void PrevVerDelBtnClick();
    void ModulesCBLClick(QListWidgetItem *item);

    // The clock of the previews; tests fix it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

private:
    TPageControls m_c;
    bool m_busy = false;
};
