#pragma once

// What start-up registers of the to-do editor: the main window's to-do editors (non-modal, new and
// modal), the calendar's new to-do and its event editor's to-do mode, the to-dos made from messages
// and calendar items, and the iCalendar import's modal editor.
void InstallToDoEditorHooks();
