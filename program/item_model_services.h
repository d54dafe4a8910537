#pragma once

// What start-up registers between the layers of the item model. A file of its own: the item
// model's kinds and the start-up environment each declare their own enumeration of item kinds.
void InstallItemModelServices();
