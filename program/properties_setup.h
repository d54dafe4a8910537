#pragma once

// What the item properties box asks of the program: the last mails exchanged with a contact,
// found in the stored messages, and the item editors that show an earlier version of an item.
void InstallPropertiesServices();
