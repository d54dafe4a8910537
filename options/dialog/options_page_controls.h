#pragma once

// Finding the options dialog's controls by name for the page behaviours, and the guards every
// change handler shares. User-interface thread only.

#include "options/dialog/options_pages.h"

#include <QAbstractButton>
#include <QObject>
#include <QWidget>

class QSpinBox;
class TDB;

class TPageControls
{
public:
    explicit TPageControls(TOptionsPageContext &ctx) : m_ctx(ctx) {}

    // The dialog's child of that name and class; null when the dialog has none.
    template <class T> T *find(const char *name) const
    {
        return m_ctx.Dialog ? m_ctx.Dialog->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    // The number of an edit with its up-down: the spin box named base + "UD", "Ed" or "ED".
    QSpinBox *spin(const char *base) const;

    // Connects the click (or the toggling) of the named button to slot of receiver; nothing when the
    // dialog has no such button.
    template <class R, class F> void onClicked(const char *name, R *receiver, F slot) const
    {
        if (auto *button = find<QAbstractButton>(name))
            QObject::connect(button, &QAbstractButton::clicked, receiver, slot);
    }
    template <class R, class F> void onToggled(const char *name, R *receiver, F slot) const
    {
        if (auto *button = find<QAbstractButton>(name))
            QObject::connect(button, &QAbstractButton::toggled, receiver, slot);
    }

    // The dialog itself is changing controls.
    bool updating() const { return m_ctx.Updating && m_ctx.Updating(); }
    // A user's change: the dialog enables Apply (not while it changes controls itself).
    void changed() const
    {
        if (!updating() && m_ctx.Changed)
            m_ctx.Changed();
    }
    // The open database, null without one.
    TDB *database() const;
    QWidget *dialog() const { return m_ctx.Dialog; }
    TOptionsPageContext &context() const { return m_ctx; }

private:
    TOptionsPageContext &m_ctx;
};

// Sets a flag for the lifetime of the object, so a handler's own changes do not re-enter it.
class TBusyFlag
{
public:
    explicit TBusyFlag(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~TBusyFlag() { m_flag = m_old; }
    TBusyFlag(const TBusyFlag &) = delete;
    TBusyFlag &operator=(const TBusyFlag &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

// A check box with its number, where offValue means "off" (an empty edit): checking while off
// gives 1, unchecking gives offValue, any other number the user gives checks the box. Serves the
// auto-save pair of the general pages (AutoSaveCBClick, AutoSaveEdChange) and the mark-read and
// auto-save pairs of the mail display page. Absent controls make it do nothing.
class TBoxNumberPair : public QObject
{
public:
    // owner: the page behaviour, which the pair must not outlive.
    TBoxNumberPair(QObject *owner, const TPageControls &controls, const char *boxName, const char *numberBase,
                   int offValue);

    void BoxClick();
    void NumberChange();

private:
    TPageControls m_c;
    QAbstractButton *m_box;
    QSpinBox *m_number;
    int m_off;
    bool m_busy = false;
};

// The sync direction chosen on the sync profile page: 0 with Direction1RB checked, 1 with
// Direction2RB, 2 otherwise (both ways).
int SyncDirectionIndex(const QWidget *dialog);
