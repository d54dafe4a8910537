#pragma once

// What start-up registers between the layers of the item model. A file of its own: the item
// model's kinds and the start-up environment each declare their own enumeration of item kinds, so
// the questions that need the environment's view come in as functions of a kind's stored number.

#include <functional>

struct TProgramQuestions
{
    // The module of the kind is enabled in the settings.
    std::function<bool(int Kind)> KindEnabled;
    // The module of the kind hides private items.
    std::function<bool(int Kind)> PrivateHidden;
};

void InstallItemModelServices(const TProgramQuestions &Questions);

// Copies what the item model reads of the settings into its own settings records. Called once the
// settings are read, on the user-interface thread before worker threads run.
void CopySettingsToItemModel();
