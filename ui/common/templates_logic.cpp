/*
 * Turns row position into button states; moving needs a deletable row with a neighbour.
 */
#include "ui/common/templates_logic.h"

TTemplatesButtons TemplatesButtonStates(int Current, int RowCount, bool FirstRowHasTemplate)
{
    TTemplatesButtons b;
    b.Delete = Current >= 0 && FirstRowHasTemplate;
    b.MoveUp = b.Delete && Current > 0;
    b.MoveDown = b.Delete && Current < RowCount - 1;
    return b;
}
