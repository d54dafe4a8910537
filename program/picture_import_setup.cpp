/*
 * Connects picture downloads to the main window's web access and to one status panel, whose
 * caption they can read and overwrite.
 */
#include "program/picture_import_setup.h"

#include "program/mail_icons_setup.h"

#include "ui/main/main_form.h"
#include "ui/main/status_panels.h"
#include "ui/richtext/editor/picture_import.h"

void InstallPictureImportServices()
{
    PictureImportWebAccess() = MainWindowWebAccess;
    constexpr int panel = 1;
    // Index 1 needs at least two panels: with a count of 1, or without a window, the text is
    // empty.
    PictureImportStatus().Get = [] {
        const TMainForm *form = MainForm();
        return form && form->StatusPanels()->count() > panel ? form->StatusPanels()->panel(panel).Caption
                                                             : QString();
    };
    // The downloads hold the window's thread, so the panel is painted at once.
    PictureImportStatus().Set = [](const QString &Text) {
        if (TMainForm *form = MainForm()) {
            form->SetStatusPanelText(panel, Text);
            form->StatusPanels()->repaint();
        }
    };
}
