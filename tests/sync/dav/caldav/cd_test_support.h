#pragma once

// Shared by the CalDAV tests: texts with CR LF line ends, the zone the tests run in, and
// libical's opinion on a composed text.

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"

#include "tests/ui/common/tagedit/qstring_print.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

// The lines joined by CR LF, with a final CR LF.
inline QString CdtText(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// libical parses the text and finds no fault with its restriction check (an empty text: passes);
// otherwise the problems it names.
QString CdtLibicalProblems(const QString &text);

// A calendar without a server, whose events are read from lines.
class CdtCalendarTest : public ::testing::Test
{
protected:
    TCDCalendar calendar;
    TCDEvent *read(const QStringList &lines)
    {
        TCDEvent *event = calendar.NewEvent();
        event->SetICalText(CdtText(lines));
        return event;
    }
};
