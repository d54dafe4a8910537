#include "modules/message/tags_frame.h"

#include "modules/message/chip_edit.h"

#include <QMenu>
#include <QToolButton>

// Placeholder bodies until the two menus and the buttons are written here.

void TTagsFrame::CreateMenus()
{
    TagsPM = new QMenu(this);
    EMailsPM = new QMenu(this);
}

void TTagsFrame::ContextMenu(int Item, QPoint GlobalPos)
{
    Q_UNUSED(Item);
    Q_UNUSED(GlobalPos);
}

void TTagsFrame::EMailsPMPopup()
{
}
void TTagsFrame::EMEditMIClick()
{
}
void TTagsFrame::EMDeleteMIClick()
{
}
void TTagsFrame::EMCutMIClick()
{
}
void TTagsFrame::EMCopyMIClick()
{
}
void TTagsFrame::EMPasteMIClick()
{
}
void TTagsFrame::EMSelectAllMIClick()
{
}
void TTagsFrame::EMOpenOrAddMIClick()
{
}
void TTagsFrame::TagsPMPopup()
{
}
void TTagsFrame::TagAddMIClick()
{
}
void TTagsFrame::TagPropMIClick()
{
}
void TTagsFrame::TagDeleteMIClick()
{
}
void TTagsFrame::SortMIClick()
{
}
void TTagsFrame::SelectBtnClick()
{
}
void TTagsFrame::HideBtnClick()
{
}
