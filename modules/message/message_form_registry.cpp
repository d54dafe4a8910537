// The message windows by message id, and the ways a message comes into one.

#include "modules/message/message_form.h"

void InitMessageWindows(TDB *)
{
}

void CloseMessageWindows()
{
}

void ShowMessageWindow(TDB *, qint32, qint64)
{
}

void ShowMessageWindowFromStream(TDB *, QIODevice &)
{
}

void ShowMessageWindowFromFile(TDB *, const QString &)
{
}

void NotifyMessageWindowChanged(qint64)
{
}

void NotifyMessageWindowsAttachmentsChanged()
{
}

TMessageForm *FindMessageWindow(qint64)
{
    return nullptr;
}
