#pragma once

// Program end for spelling: the user's added words are saved and the spelling library is freed
// once every editor is gone.
void EndSpelling();
