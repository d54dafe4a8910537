// libFuzzer entry point for the link caption rewrite of tag text and RTF bytes: stored texts of
// other items (imported notes, synced contacts) reach it as they are. The first byte picks the
// form, the next line holds the old and new captions separated by a tab, the rest is the text.

#include "items/core/link_captions.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(Data + 1), qsizetype(Size - 1));
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray captions = lineEnd < 0 ? QByteArray() : input.left(lineEnd);
    QByteArray text = lineEnd < 0 ? input : input.mid(lineEnd + 1);
    TLinkCaptionChange change;
    change.URL = QStringLiteral("qrvl:///data/mail.qrvl/notes/10");
    const QString both = QString::fromUtf8(captions);
    change.OldCaption = both.section(u'\t', 0, 0);
    change.NewCaption = both.section(u'\t', 1);
    change.NotePage = (Data[0] & 2) != 0;
    if (Data[0] & 1) {
        RewriteRTFCaptions(text, change);
    } else {
        QString tagText = QString::fromUtf8(text);
        RewriteTagTextCaptions(tagText, change);
    }
    RTFEncodeText(change.NewCaption);
    CaptionToTagText(change.NewCaption);
    return 0;
}
