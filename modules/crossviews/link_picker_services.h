#pragma once

// What the link picker needs of the main window and the calendar, which lie above it. The program
// fills it at start-up; until then no module counts as hidden, module nodes show no picture and
// an event's details open through the main window's item editor. UI thread only.

#include <QIcon>

#include <functional>

class TTask;

struct TLinkPickerServices
{
    // The picture of a module (1 calendar ... 6 passwords, 7 the trash) in the look-in tree and on
    // the References tab's tabs.
    std::function<QIcon(int Module)> ModuleIcon;
    // The modal event editor, asking first whether an occurrence or its series is meant; true
    // when closed with OK.
    std::function<bool(TTask &Event)> EditEventModal;
};

TLinkPickerServices &LinkPickerServices();
