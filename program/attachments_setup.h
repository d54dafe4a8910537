#pragma once

// What start-up registers for the attachments frame: its watchers follow the database's thread
// stop and start, and the copies made for drag-outs go when the program ends.
void InstallAttachmentServices();
