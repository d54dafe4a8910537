#pragma once

// The three bases of the program's windows: TSyncForm (module windows driven by the main window),
// TAppWindowForm (free-standing editors with their own taskbar entry) and TParentModalForm
// (dialogs modal only to the window that opened them, so other windows stay usable).

#include "app/widgets/language_form.h"

#include <QDialog>
#include <QList>
#include <QPointer>

class TUndoStack;

// Windows that own an open parent-modal dialog or message box; the main window raises them when
// the application is activated. UI thread only.
extern QList<QPointer<QWidget>> ModalOwnerHandles;

class TSyncForm : public TLanguageForm
{
    Q_OBJECT
public:
    explicit TSyncForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    bool Loading() const { return FLoading; }
    void setLoading(bool loading) { FLoading = loading; }

    // True when the form has a visible child named "CustomizedPnl".
    bool CustomBarVisible() const;
    // Refreshes the custom-view bar first, then shows or hides it when the form has one.
    void setCustomBarVisible(bool visible);

    virtual TUndoStack *UndoStack() { return nullptr; }
    virtual void UpdateData() {}
    virtual void SaveData() {}
    virtual void SelectRecord(qint64 id, const QString &params)
    {
        Q_UNUSED(id);
        Q_UNUSED(params);
    }
    // Ids of the selected items as decimal ids joined by commas.
    virtual QString GetSelection(bool forEdit)
    {
        Q_UNUSED(forEdit);
        return QString();
    }
    virtual QString GetDisplayed() { return QString(); }
    virtual bool ViewIsCustomized() { return false; }
    virtual void DropToTrash() {}
    virtual void AddTag(const QString &tagName) { Q_UNUSED(tagName); }
    virtual void UpdateCustomizedPnl() {}
    virtual void UpdateColors() {}

protected:
    bool FLoading = false;
};

// Marks the form as loading while the guard lives, also when an error ends the work early.
class TLoadingGuard
{
public:
    explicit TLoadingGuard(TSyncForm *Form) : m_form(Form) { m_form->setLoading(true); }
    ~TLoadingGuard() { m_form->setLoading(false); }
    TLoadingGuard(const TLoadingGuard &) = delete;
    TLoadingGuard &operator=(const TLoadingGuard &) = delete;

private:
    TSyncForm *m_form;
};

class TAppWindowForm : public TLanguageForm
{
    Q_OBJECT
public:
    // A form embedded in a panel keeps its parent; every other one is a top-level window with its
    // own taskbar entry.
    explicit TAppWindowForm(QWidget *owner = nullptr, bool embedded = false);

    virtual void AddTag(const QString &tagName) { Q_UNUSED(tagName); }
    virtual void UpdateColors() {}

    // Shows the window and brings it to the front.
    void Show();
    // Owner of the window when it is not embedded (Qt parent of an editor must stay null for its
    // own taskbar entry, so the owner is kept apart).
    QWidget *Owner() const { return m_owner; }

private:
    QPointer<QWidget> m_owner;
};

class TParentModalForm : public QDialog
{
    Q_OBJECT
public:
    explicit TParentModalForm(QWidget *owner = nullptr);

    // Shows the dialog modal to its owner's window only (other top-level windows stay usable) and
    // returns its result. Centred on the owner unless doNotCenter.
    int ShowParentModal(bool doNotCenter = false);
};
