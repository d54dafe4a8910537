/*
 * Connects the checker to Hunspell through a table of function pointers, filled by an installed
 * loader or, without one, by the wrappers here. The wrappers cast the opaque handle and adapt the
 * arguments. The table and its loaded flag are shared by the whole program and change together.
 */
#include "ui/richtext/spelling/spell_library.h"

#include <hunspell.h>

namespace {

THunspellHandle hunInitialize(const char *aff, const char *dic)
{
    return Hunspell_create(aff, dic);
}

void hunUninitialize(THunspellHandle h)
{
    Hunspell_destroy(static_cast<Hunhandle *>(h));
}

int hunSpell(THunspellHandle h, const char *word)
{
    return Hunspell_spell(static_cast<Hunhandle *>(h), word);
}

int hunSuggest(THunspellHandle h, const char *word, char ***list)
{
    // Hunspell takes the list before the word, the reverse of the binding's order.
    return Hunspell_suggest(static_cast<Hunhandle *>(h), list, word);
}

void hunSuggestFree(THunspellHandle h, char **list, int count)
{
    Hunspell_free_list(static_cast<Hunhandle *>(h), &list, count);
}

const char *hunGetDicEncoding(THunspellHandle h)
{
    return Hunspell_get_dic_encoding(static_cast<Hunhandle *>(h));
}

bool loadSystemLibrary(TSpellLibraryBinding &b)
{
    b.initialize = hunInitialize;
    b.uninitialize = hunUninitialize;
    b.spell = hunSpell;
    b.suggest = hunSuggest;
    b.suggestFree = hunSuggestFree;
    b.getDicEncoding = hunGetDicEncoding;
    return true;
}

TSpellLibraryLoader &loader()
{
    // A function-local static is constructed on first use, whatever the initialization order of
    // other files.
    static TSpellLibraryLoader l;
    return l;
}

TSpellLibraryBinding binding;
bool loaded = false;

} // namespace

bool TSpellLibraryBinding::Complete() const
{
    return initialize && uninitialize && spell && suggest && suggestFree && getDicEncoding;
}

bool LoadSpellLibrary()
{
    if (loaded)
        return true;
    // Filled locally, so a loader that fails or throws halfway leaves the shared binding
    // untouched.
    TSpellLibraryBinding b;
    bool ok = false;
    try {
        ok = loader() ? loader()(b) : loadSystemLibrary(b);
    } catch (...) {
        ok = false;
    }
    if (!ok || !b.Complete())
        return false;
    binding = b;
    loaded = true;
    return true;
}

const TSpellLibraryBinding &SpellLibrary()
{
    return binding;
}

void FreeSpellLibrary()
{
    binding = {};
    loaded = false;
}

void SetSpellLibraryLoader(TSpellLibraryLoader l)
{
    // Clearing the flag makes the next LoadSpellLibrary() run the new loader.
    FreeSpellLibrary();
    loader() = std::move(l);
}
