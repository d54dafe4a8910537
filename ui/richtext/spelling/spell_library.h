#pragma once

// The six operations the checker needs from the spelling library, behind a seam: the loader that
// fills them can be replaced, so a missing or broken library can be tested like a real one.
// Main thread only.

#include <functional>

using THunspellHandle = void *;

struct TSpellLibraryBinding
{
    // Paths are 8-bit file names (UTF-8 here); nullptr when the dictionary cannot be opened.
    THunspellHandle (*initialize)(const char *affPath, const char *dicPath) = nullptr;
    void (*uninitialize)(THunspellHandle handle) = nullptr;
    // The word in the dictionary's own encoding; the low byte of the result is the verdict.
    int (*spell)(THunspellHandle handle, const char *word) = nullptr;
    int (*suggest)(THunspellHandle handle, const char *word, char ***list) = nullptr;
    void (*suggestFree)(THunspellHandle handle, char **list, int count) = nullptr;
    const char *(*getDicEncoding)(THunspellHandle handle) = nullptr;

    bool Complete() const;
};

// Fills the binding; false when the library or one of its operations is not there.
using TSpellLibraryLoader = std::function<bool(TSpellLibraryBinding &)>;

// Loads the library on the first call that succeeds; a failed load is retried on the next call.
bool LoadSpellLibrary();
// The loaded operations; only valid after LoadSpellLibrary() returned true.
const TSpellLibraryBinding &SpellLibrary();
// Forgets the loaded library (at program end, after the checker is gone).
void FreeSpellLibrary();
// Replaces the loader (tests); an empty loader restores the real library. Frees the current one.
void SetSpellLibraryLoader(TSpellLibraryLoader loader);
