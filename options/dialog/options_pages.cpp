#include "options/dialog/options_pages.h"

#include "options/dialog/options_format_pages.h"
#include "options/dialog/options_general_pages.h"
#include "options/dialog/options_module_pages.h"

std::vector<std::unique_ptr<TOptionsPageBehaviour>> CreateOptionsPageBehaviours(TOptionsPageContext &ctx)
{
    std::vector<std::unique_ptr<TOptionsPageBehaviour>> behaviours;
    behaviours.push_back(std::make_unique<TBackupPageBehaviour>(ctx));
    behaviours.push_back(std::make_unique<TGeneralPagesBehaviour>(ctx));
    behaviours.push_back(std::make_unique<TModulePagesBehaviour>(ctx));
    behaviours.push_back(std::make_unique<TFormatPagesBehaviour>(ctx));
    return behaviours;
}
