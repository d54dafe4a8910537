#pragma once

// The widget side of the language texts: forms and their controls carry their text number as a
// negative tag (dynamic property "qrvlTag"); TranslateComponent applies the current language's
// texts to them. A tag of -123 means caption text 123 and hint (tool tip) text 10123.
// User-interface thread only.

#include <QEvent>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;

// Name of the dynamic property that holds a control's text number (negated).
inline constexpr char TagProperty[] = "qrvlTag";

// Posted to every form when the language changed; handled by TLanguageForm.
inline constexpr QEvent::Type WM_LANGUAGECHANGED = static_cast<QEvent::Type>(QEvent::User + 10000);

int Tag(const QObject *object);
void SetTag(QObject *object, int tag);

// A control of Parent named Name, captioned with language text Text (kept as its tag, so the
// language switch captions it again).
template <class TControl> TControl *NewTextControl(QWidget *Parent, const char *Name, int Text)
{
    auto *control = new TControl(Parent);
    control->setObjectName(QString::fromLatin1(Name));
    SetTag(control, -Text);
    return control;
}

// A command of a window: an action of Owner named Name, captioned with language text Text (its
// tag, so the language switch and the tool bar layouts know it), whose keys work wherever the
// focus is inside Owner (a text field there takes them first).
class QAction *AddWindowCommand(QWidget *Owner, const char *Name, int Text);

// Applies the texts to Root (a form or frame) and to everything it owns: its child widgets, their
// actions and the pop-up menus parented to them, but not separate windows parented to it (dialogs
// translate themselves).
void TranslateComponent(QWidget *root);

// Fills the submenu with one exclusive, checkable entry per language, sorted by name; each entry's
// tag is its index in Languages and the current language is checked.
void BuildLanguagesMenu(QMenu *submenu, const std::function<void(QAction *)> &onClick);

// Posts WM_LANGUAGECHANGED to every top-level widget of the application.
void PostLanguageChanged();

// Base of every form whose texts come from the language tables. It applies them each time it is
// about to be shown, and at once when the language changes while it is visible.
class TLanguageForm : public QWidget
{
    Q_OBJECT
public:
    explicit TLanguageForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // Re-applies the texts; forms that build texts in code override it and call the base first.
    virtual void LanguageChanged();

    void setVisible(bool visible) override;

    // Moves the focus to the next (or previous) control of this form after CurControl (the focused
    // control when null); with CheckTabStop only controls that take focus by Tab count.
    void SelectNext(QWidget *curControl, bool goForward, bool checkTabStop);

protected:
    bool event(QEvent *e) override;
};
