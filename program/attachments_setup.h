#pragma once

// What start-up registers for the attachment windows: the list frame's watchers follow the
// database's thread stop and start, the copies made for drag-outs go when the program ends, the
// strips, the list frames and the Tools menu open the attachment manager, and the note editor gets
// the attachment strip. Before files are stored or deleted the active module window saves its
// edits; ".pgp" files open decrypted with the database's keys, and a message's calendar files are
// imported into the calendar.
void InstallAttachmentServices();
