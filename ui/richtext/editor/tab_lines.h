#pragma once

// The page tab strip's row count, changed by dragging its top edge, becomes the row limit of every
// note frame opened later.

class TRichEditFrame;

void AttachTabLinesSetting(TRichEditFrame &Frame);
