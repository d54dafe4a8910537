#pragma once

// What start-up registers for the attachment windows: the list frame's watchers follow the
// database's thread stop and start, the copies made for drag-outs go when the program ends, the
// strips, the list frames and the Tools menu open the attachment manager, and the note editor gets
// the attachment strip.
void InstallAttachmentServices();
