#pragma once

// The custom-field grid lives with the event editor now, which shows it too; this name stays for
// code that still includes it here.
#include "modules/calendar/editor/custom_field_grid.h"
