/*
 * Passes the program's end on to the spell checker's own teardown.
 */
#include "program/spelling_setup.h"

#include "ui/richtext/spelling/spell.h"

void EndSpelling()
{
    DestroySpellChecker();
}
