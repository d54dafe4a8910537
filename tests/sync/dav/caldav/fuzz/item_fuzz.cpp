// Arbitrary bytes as an item's text, read as an event and as a task and composed: only our own
// exceptions may come out, the component index names a line, and composing twice gives one text.

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"

#include "app/core/exception.h"

#include <QByteArray>

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TCDCalendar calendar;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TCDEvent *event = calendar.NewEvent();
    TCDTask *task = calendar.NewTask();
    try {
        event->SetICalText(text);
        if (event->ComponentIndex < 0 || event->ComponentIndex > event->Lines.size())
            std::abort();
        const QString composed = event->GetICalText();
        if (event->GetICalText() != composed)
            std::abort();
        task->SetICalText(text);
        task->GetICalText();
    } catch (const Exception &) {
    } catch (const std::out_of_range &) {
    }
    calendar.RemoveItem(event);
    calendar.RemoveItem(task);
    return 0;
}
