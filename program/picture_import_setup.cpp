#include "program/picture_import_setup.h"

#include "program/mail_icons_setup.h"

#include "ui/richtext/editor/picture_import.h"

void InstallPictureImportServices()
{
    PictureImportWebAccess() = MainWindowWebAccess;
}
