#pragma once

// What the to-do and attachment tests share: the test app (tests/servers/fake_android.py with
// fake_android_todo.py) connected to a server whose to-do and attachment rows are filled by the
// run's stores.

#include "sync/android/android_attachments.h"
#include "sync/android/android_server_ext.h"
#include "sync/android/android_tasks.h"
#include "tests/sync/android/android_server_rig.h"

namespace androidtest {

// The test app with to-dos and attachments in its store.
struct TToDoApp : TFakeApp
{
    TAnSTaskStore Tasks{Rig.App};
    TAnSAttachmentStore Attachments{Rig.App};
    int TasksReceived = 0;
    int AttachmentsReceived = 0;

    explicit TToDoApp(const QJsonObject &Content)
    {
        Tasks.Install();
        Attachments.Install();
        CountReceived(TAndroidServerExt::kiTasks, TasksReceived);
        CountReceived(TAndroidServerExt::kiAttachments, AttachmentsReceived);
        Launch(Content);
    }
    bool TasksAnswered(int Count) { return Reached(TasksReceived, Count); }
    bool AttachmentsAnswered(int Count) { return Reached(AttachmentsReceived, Count); }
};

} // namespace androidtest
