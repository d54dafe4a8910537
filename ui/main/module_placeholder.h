#pragma once

// The module window of a view mode whose module has not registered its own window yet: the
// module's name in the middle of the module area.

#include "app/widgets/base_forms.h"

class TModulePlaceholderForm : public TSyncForm
{
    Q_OBJECT
public:
    TModulePlaceholderForm(int viewMode, QWidget *parent);
    int viewMode() const { return m_viewMode; }

private:
    int m_viewMode;
};
