#include "options/dialog/options_pages.h"

// replaced when the page behaviours land
std::vector<std::unique_ptr<TOptionsPageBehaviour>> CreateOptionsPageBehaviours(TOptionsPageContext &)
{
    return {};
}
