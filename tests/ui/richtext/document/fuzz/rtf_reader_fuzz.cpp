// Arbitrary bytes as RTF (a page from sync, a pasted clipboard, a damaged row): reading must never
// crash, and what was read must write and read again to the same RTF.

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    TRVDocument doc;
    const TRVRTFReadResult result = LoadRTFFromStream(doc, input);
    if (result == rvrtfNotRTF || result == rvrtfUnreadable)
        return 0;
    const QByteArray once = SaveRTFToStream(doc);
    TRVDocument back;
    if (LoadRTFFromStream(back, once) != rvrtfOK || SaveRTFToStream(back) != once)
        std::abort();
    return 0;
}
