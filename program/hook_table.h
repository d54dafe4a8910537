#pragma once

// Every member of the hook structs through which the lower layers reach the windows and engines
// above them, with what the program does about it: filled at start-up, waiting for the window or
// subsystem that will fill it, or left empty on purpose because the caller's own fallback is the
// program's behaviour (test seams such as clocks). The program test holds this table against the
// headers, so a member added without a decision here fails it.

#include <QString>

#include <functional>
#include <vector>

struct THookMember
{
    // "Accessor().Member" (or "Global.Member" for a struct kept as a global), as the code names it.
    QString Name;
    std::function<bool()> Filled;
};
// Every member of the program's hook structs, struct by struct.
const std::vector<THookMember> &ProgramHookMembers();

struct THookNote
{
    const char *Member;
    // Waiting: the window or subsystem that will fill the member. Empty by design: why.
    const char *Note;
};
// Members still empty because their owner is not built yet. Each issue that builds an owner fills
// its members and strikes their lines: the list only shrinks.
const std::vector<THookNote> &WaitingHooks();
// Members the program leaves empty because the caller's fallback is what it should do.
const std::vector<THookNote> &EmptyByDesignHooks();

// Every hook or services struct a header offers through an accessor or a global, for the program
// test: header, struct, accessor (or global).
struct THookStruct
{
    const char *Header;
    const char *Struct;
    const char *Accessor;
};
const std::vector<THookStruct> &ProgramHookStructs();

// True when the member is on the waiting list (and so empty in this program).
bool HookIsWaiting(const QString &Member);
