/*
 * Creates the behaviour objects behind the options pages and passes their ownership to the caller.
 * They are all constructed from the one ctx, through which they reach the dialog, its callbacks
 * and its flags.
 */
#include "options/dialog/options_pages.h"

#include "options/dialog/options_dictionaries.h"
#include "options/dialog/options_format_pages.h"
#include "options/dialog/options_general_pages.h"
#include "options/dialog/options_module_pages.h"
#include "options/dialog/options_shortcuts_page.h"
#include "options/dialog/options_weather_page.h"

std::vector<std::unique_ptr<TOptionsPageBehaviour>> CreateOptionsPageBehaviours(TOptionsPageContext &ctx)
{
    std::vector<std::unique_ptr<TOptionsPageBehaviour>> behaviours;
    // The order of these calls is the order in the vector, backup page first.
    behaviours.push_back(std::make_unique<TBackupPageBehaviour>(ctx));
    behaviours.push_back(std::make_unique<TGeneralPagesBehaviour>(ctx));
    behaviours.push_back(std::make_unique<TModulePagesBehaviour>(ctx));
    behaviours.push_back(std::make_unique<TShortCutsPageBehaviour>(ctx));
    behaviours.push_back(std::make_unique<TDictionariesPageBehaviour>(ctx));
    behaviours.push_back(std::make_unique<TFormatPagesBehaviour>(ctx));
    behaviours.push_back(std::make_unique<TWeatherPageBehaviour>(ctx));
    return behaviours;
}
