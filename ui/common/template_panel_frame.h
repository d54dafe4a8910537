#pragma once

// The template chooser of the event and to-do editors and the CSV import: a list of the templates
// of one kind (first "no template", last "save as new") and a save button. The host reacts to a
// choice through OnChange and to the button through SaveBtn's clicked signal. UI thread only.

#include "items/core/templates.h"

#include <QFrame>

#include <functional>
#include <memory>

class QComboBox;
class QToolButton;
class TDB;

class TTemplatePanelFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TTemplatePanelFrame(QWidget *parent = nullptr);
    ~TTemplatePanelFrame() override;

    QComboBox *TemplatesCB;
    QToolButton *SaveBtn;

    // Called when the user picks an entry (sender: the combo), and once after a reload that chose
    // the default template (sender: the frame). Not called for the frame's own refills.
    std::function<void(QObject *Sender)> OnChange;

    // SelectDefault: reload with the default template chosen; ReadOnly disables the frame.
    void Setup(TDB *DB, TTemplateType TemplateType, bool SelectDefault, bool ReadOnly);
    // ID > 0 chooses that template, < 0 the default one, 0 nothing special.
    void Reload(qint32 ID);
    void Relocalize();
    void FreeTemplates();

    TTemplateList *Templates() const { return FTemplates.get(); }
    bool Updating() const { return FUpdating; }

private:
    TDB *FDB = nullptr;
    TTemplateType FTemplateType = ttToDo;
    std::unique_ptr<TTemplateList> FTemplates;
    bool FUpdating = false;
};
