#pragma once

// The behaviour of the options window's page controls (colour and font previews, backup space,
// proxy, locks, trash, reminder, mail pairs, sound, translation, spam reset, Today buttons,
// Google Meet, weather places ...). The dialog builds every page and control, names each control
// with its settings-table name and moves the values between controls and settings; these objects
// find the controls they serve by object name under the dialog and act on the user's changes.
// User-interface thread only.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// What the page behaviours may ask of the dialog that owns them.
struct TOptionsPageContext
{
    // The dialog; every page control is a child named as in the settings table.
    QWidget *Dialog = nullptr;
    // True while the dialog itself changes controls: change handlers return at once.
    std::function<bool()> Updating;
    // A control changed through the user: the dialog enables Apply.
    std::function<void()> Changed;
    // A database is open (pages reading database parameters stay passive without one).
    bool DatabaseOpen = false;
    // Raised by the backup page when the cloud backup space must be checked before OK.
    bool BackupCheckNeeded = false;
    // A check waiting for an answer (Check gave false with neither field nor message) asks for OK
    // again through this once the answer came; the dialog then runs OK as if pressed.
    std::function<void()> Resubmit;
};

class TOptionsPageBehaviour
{
public:
    virtual ~TOptionsPageBehaviour() = default;
    // After the dialog filled the controls from the settings, still while Updating() is true.
    virtual void AfterLoad() = 0;
    // Before OK or Apply changes anything. False stops it: *field is the control to show (the
    // dialog opens its page and focuses it) and *message what to tell the user; with neither the
    // check waits for an answer and resubmits (TOptionsPageContext::Resubmit).
    virtual bool Check(QWidget **field, QString *message) = 0;
    // After the dialog wrote the controls back into the settings (OK or Apply).
    virtual void AfterApply() = 0;
};

// The behaviours of the general pages and of the module pages, attached to ctx.Dialog's
// controls. ctx must outlive them.
std::vector<std::unique_ptr<TOptionsPageBehaviour>> CreateOptionsPageBehaviours(TOptionsPageContext &ctx);
