// libFuzzer entry point for one MIME reader, chosen at build time (QRVL_MIME_FUZZ_TARGET): mail
// from any server reaches these decoders as it is.

#include "../mime_fuzz_targets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const MimeFuzzTarget target = [] {
        MimeFuzzTarget chosen;
        if (!MimeFuzzTargetByName(QStringLiteral(QRVL_MIME_FUZZ_TARGET), chosen))
            std::abort();
        return chosen;
    }();
    RunMimeFuzzInput(target, QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
