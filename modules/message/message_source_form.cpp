// The raw source of a message in a small window of its own.

#include "modules/message/message_form.h"

void ViewMessageSource(QWidget *, const QString &)
{
}
