#include "tests/sync/dav/caldav/cd_test_support.h"

#include <libical/ical.h>

#include <cstdlib>
#include <ctime>

namespace {

// Local time in these tests is Zurich's, whatever the machine says; set before any test runs.
const bool cdtZoneSet = [] {
    setenv("TZ", "Europe/Zurich", 1);
    tzset();
    return true;
}();

// The parser and the check leave their findings as X-LIC-ERROR properties, at any depth.
void cdtCollectErrors(icalcomponent *component, QString &problems)
{
    for (icalproperty *p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY))
        problems += QString::fromUtf8(icalproperty_get_xlicerror(p)) + QStringLiteral("; ");
    for (icalcomponent *c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        cdtCollectErrors(c, problems);
}

} // namespace

QString CdtLibicalProblems(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    icalcomponent *calendar = icalparser_parse_string(bytes.constData());
    if (!calendar)
        return QStringLiteral("not parsed");
    QString problems =
        icalrestriction_check(calendar) ? QString() : QStringLiteral("restriction check failed; ");
    cdtCollectErrors(calendar, problems);
    icalcomponent_free(calendar);
    return problems;
}
