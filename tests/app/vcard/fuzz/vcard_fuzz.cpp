// Arbitrary bytes as a card: reading must neither crash nor read outside the text, and the card we
// write from it must read again and come out with the same lines when written a second time (a
// card without its END line may come back in another line order).

#include "app/vcard/vcard.h"

#include <QString>
#include <QStringList>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TCDContact contact;
    contact.SetVCardText(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QString written = contact.GetVCardText();
    TCDContact again;
    again.SetVCardText(written);
    const QString second = again.GetVCardText();
    TCDContact third;
    third.SetVCardText(second);
    // Only the last line of a card is never folded, and without an END line that may be any line.
    QStringList before = QString(second).remove(QStringLiteral("\r\n ")).split(QStringLiteral("\r\n"));
    QStringList after = third.GetVCardText().remove(QStringLiteral("\r\n ")).split(QStringLiteral("\r\n"));
    before.sort();
    after.sort();
    if (before != after)
        std::abort();
    return 0;
}
