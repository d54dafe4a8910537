// Arbitrary bytes as a calendar file or feed: loading must neither crash nor read outside the text,
// and writing what was loaded must give a document that loads again to the same components.

#include "exchange/importexport/icalendar/ical_objects.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    iCalObj::TCalendar calendar;
    try {
        calendar.Load(buffer);
    } catch (const Exception &) {
        return 0; // a conversion error of a number property is a reported failure, not a fault
    }
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    calendar.StoreToStream(out);
    const size_t events = calendar.Events().size();
    const size_t todos = calendar.ToDos().size();
    out.close();
    out.open(QIODevice::ReadOnly);
    iCalObj::TCalendar again;
    try {
        again.Load(out);
    } catch (const Exception &) {
        std::abort();
    }
    if (again.Events().size() != events || again.ToDos().size() != todos)
        std::abort();
    return 0;
}
