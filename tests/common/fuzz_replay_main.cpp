// The main of a fuzz entry point outside libFuzzer: every file of the folders (or the files) named
// on the command line goes once through LLVMFuzzerTestOneInput, in name order, as the fuzzer
// would run its starting corpus. An entry point that breaks an invariant aborts, so the run
// fails; one that no longer builds fails the build. Any compiler builds it.

#include "tests/common/private_home.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Entry points that set something up once (an application object, a database) define it.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

bool addInputs(const std::filesystem::path &given, std::vector<std::filesystem::path> &inputs)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(given, error)) {
        inputs.push_back(given);
        return true;
    }
    if (!std::filesystem::is_directory(given, error))
        return false;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(given, error))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    return !error;
}

bool readAll(const std::filesystem::path &path, std::vector<uint8_t> &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus folder or file>...\n", argv[0]);
        return 2;
    }
    // As in the test programs: nothing an entry point writes lands in the user's own folders. The
    // folder goes only at the process's end, after the database engine an entry point may have
    // started has shut down (its lock tables lie in it).
    static QTemporaryDir home;
    qrvltest::usePrivateHome(home);
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
        if (!addInputs(argv[i], inputs)) {
            std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 2;
        }
    // An empty corpus would pass without running anything.
    if (inputs.empty()) {
        std::fprintf(stderr, "the corpus holds no file\n");
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());
    std::vector<uint8_t> bytes;
    for (const std::filesystem::path &path : inputs) {
        if (!readAll(path, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        // Named first, so that the file an abort comes from stands last in the output.
        std::fprintf(stderr, "Running: %s (%zu bytes)\n", path.c_str(), bytes.size());
        // A block of exactly the file's size (never null, as the fuzzer's), so that a read past
        // its end leaves the block.
        const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), input.get());
        LLVMFuzzerTestOneInput(input.get(), bytes.size());
    }
    std::fprintf(stderr, "Executed %zu inputs\n", inputs.size());
    return 0;
}
