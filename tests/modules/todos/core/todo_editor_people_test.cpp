// Who the to-do editor tells when a participant is removed, as a table.

#include "modules/todos/core/todo_editor_people.h"

#include <gtest/gtest.h>

namespace {

TEST(ToDoEditorPeople, RemovedParticipantIsToldOnlyAfterAnInvitation)
{
    const struct
    {
        bool Stored;
        bool InviteSent;
        bool Told;
    } cases[] = {
        {true, true, true},
        {true, false, false}, // never invited: nothing to take back
        {false, true, false}, // a new to-do: nothing went out about it yet
        {false, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoEditor::RemovalOwesNotice(c.Stored, c.InviteSent), c.Told)
            << "stored " << c.Stored << ", invitation sent " << c.InviteSent;
}

} // namespace
