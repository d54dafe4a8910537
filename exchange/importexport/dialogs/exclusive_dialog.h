#pragma once

// The question of the iCalendar import when an event overlaps busy events: skip it, skip every
// later one, import it (the busy events lose their busy flag), import every later one, or cancel
// the whole import. UI thread only.

#include "app/widgets/base_forms.h"

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class TTask;

class TExclusiveDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TExclusiveDialog(QWidget *owner = nullptr);

    QLabel *TaskLab;
    QLabel *Label1;
    QListWidget *TasksLB;
    QPushButton *SkipBtn;
    QPushButton *SkipAllBtn;
    QPushButton *ImportBtn;
    QPushButton *ImportAllBtn;
    QPushButton *CancelBtn;

    // Names the event and lists the busy events it overlaps (period, two spaces, title).
    void SetEvent(TTask &Event, const std::vector<TTask *> &Conflicts);
    // The answer of the last close: -2 Skip ... -5 Import all, -1 Cancel.
    int Answer() const { return m_answer; }

private:
    void answerWith(int Answer);
    int m_answer = -1;
};

// Shows the dialog modally over the active window and returns its answer.
int AskBusyConflict(TTask &Event, const std::vector<TTask *> &Conflicts);

// Connects the iCalendar engine's conflict question and messages to the program's windows.
void InstallICalImportHooks();
