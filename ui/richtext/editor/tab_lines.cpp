#include "ui/richtext/editor/tab_lines.h"

#include "ui/richtext/editor/page_tabs.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/start/settings.h"

#include <algorithm>

void AttachTabLinesSetting(TRichEditFrame &Frame)
{
    Frame.TabsTC->OnMaxLinesChanged = [](TQRVLCustomTabControl *Strip) {
        Settings::MainForm.NotesLeafMaxTabLines = std::max(1, Strip->MaxLines());
    };
}
