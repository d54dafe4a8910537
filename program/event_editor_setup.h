#pragma once

// What start-up registers of the event editor: the main window's open, new-event and modal-editor
// commands, the modal editor the calendar import opens on an accepted invitation, the event made
// from a message, note or contact, and the advanced reminder dialog other editors open.
void InstallEventEditorServices();
