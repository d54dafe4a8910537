// The phone sync as a user meets it in the main window, over a real database and the test phone
// (tests/servers/fake_iphone.py): the phone is paired in File > Sync > Add account... >
// iPhone/iPad..., and File > Sync > Sync status shows its profile waiting for the phone; stopped
// there and started again from File > Sync > its name, it waits again on the same port, with the
// addresses and the port in its row's hint. A first run brings the phone's records in; then both
// sides change them, the next run opens the change list, the user turns one row's arrow and
// confirms, and each record ends with the chosen version here and on the phone.

#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"
#include "tests/common/wait_until.h"
#include "tests/program/phone_pairing_fixture.h"
#include "tests/program/sync_window_steps.h"
#include "tests/ui/common/modal_helper.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/sync_profiles.h"
#include "items/modules/contacts.h"
#include "options/setup/sync_wizard_dialog.h"
#include "program/sync_setup.h"
#include "sync/framework/sync_hooks.h"
#include "sync/framework/sync_items.h"
#include "sync/framework/sync_registry.h"
#include "sync/framework/sync_thread.h"
#include "sync/widgets/sync_change_list.h"
#include "sync/widgets/sync_status_form.h"
#include "ui/common/popup_hints.h"
#include "ui/main/status_bar_hooks.h"

#include <QCheckBox>
#include <QCursor>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace {

const QString WaitingText = QStringLiteral("Waiting for connection...");

// A phone change time a minute ahead (UTC): newer than the last run, and than the change here.
QJsonArray aMinuteAhead()
{
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(60);
    return {at.date().year(), at.date().month(),  at.date().day(),
            at.time().hour(), at.time().minute(), at.time().second()};
}

// The local contact whose first name that is, from a fresh read of the database.
QString contactField(TDB &DB, const QString &First, int Field)
{
    TContactList list(&DB, false, false, false);
    list.LoadAccount(1);
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->GetFieldByID(1) == First)
            return list.Get(i)->GetFieldByID(Field);
    return QStringLiteral("<no %1 here>").arg(First);
}

bool setContactField(TDB &DB, const QString &First, int Field, const QString &Value)
{
    TContactList list(&DB, false, false, false);
    list.LoadAccount(1);
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->GetFieldByID(1) == First) {
            list.Get(i)->SetFieldByID(Field, Value);
            list.Store(false);
            return true;
        }
    return false;
}

// The phone's record of that kind ("contacts", "events", ...) whose Key is Value; empty when none.
QJsonObject phoneRecord(const QJsonObject &Store, const char *Kind, const char *Key, const QString &Value)
{
    for (const QJsonValue &record : Store.value(QLatin1String(Kind)).toArray())
        if (record.toObject().value(QLatin1String(Key)).toVariant().toString() == Value)
            return record.toObject();
    return {};
}

// One record both sides change between two runs: what the phone starts with, the change on each
// side, how its row of the change list is known, how many clicks its arrow gets from the starting
// decision (the phone's version, the newer one), and what each side holds afterwards.
struct TConflictRow
{
    const char *Name;
    const char *Kind; // the phone store's list
    QJsonObject OnPhone;
    std::function<void(QJsonObject &Record)> ChangeOnPhone;
    std::function<bool(TDB &DB)> ChangeHere;
    // A piece of the local version's text in its row.
    QString RowText;
    int ArrowClicks;
    int Decision;
    std::function<void(TDB &DB)> CheckHere;
    std::function<void(const QJsonObject &Store)> CheckOnPhone;
    // What the record needs beside it on the phone (an event its calendar), by store list.
    QJsonObject AlsoOnPhone = {};
};

std::vector<TConflictRow> conflictRows()
{
    return {
        {"Ada: the user turns her arrow until this computer's version wins",
         "contacts",
         {{"recordId", 1}, {"firstName", "Ada"}, {"lastName", "Lovelace"}},
         [](QJsonObject &Record) { Record["lastName"] = "King"; },
         [](TDB &DB) { return setContactField(DB, "Ada", 21, "Analytical Engines Ltd"); },
         "Ada",
         2,
         saKeepLocal,
         [](TDB &DB) {
             EXPECT_EQ(contactField(DB, "Ada", 2), "Lovelace");
             EXPECT_EQ(contactField(DB, "Ada", 21), "Analytical Engines Ltd");
         },
         [](const QJsonObject &Store) {
             const QJsonObject ada = phoneRecord(Store, "contacts", "firstName", "Ada");
             EXPECT_EQ(ada.value("lastName").toString(), "Lovelace");
             EXPECT_EQ(ada.value("organization").toString(), "Analytical Engines Ltd");
         }},
        {"Charles: the phone's newer version is left to win",
         "contacts",
         {{"recordId", 2}, {"firstName", "Charles"}, {"lastName", "Babbage"}},
         [](QJsonObject &Record) { Record["lastName"] = "Babbage FRS"; },
         [](TDB &DB) { return setContactField(DB, "Charles", 21, "Difference Works"); },
         "Charles",
         0,
         saTakePhone,
         [](TDB &DB) {
             EXPECT_EQ(contactField(DB, "Charles", 2), "Babbage FRS");
             EXPECT_EQ(contactField(DB, "Charles", 21), "");
         },
         [](const QJsonObject &Store) {
             const QJsonObject charles = phoneRecord(Store, "contacts", "firstName", "Charles");
             EXPECT_EQ(charles.value("lastName").toString(), "Babbage FRS");
             EXPECT_EQ(charles.value("organization").toString(), "");
         }},
    };
}

QJsonObject phoneStore(const std::vector<TConflictRow> &Rows)
{
    QJsonObject store;
    const auto add = [&store](const QString &Kind, const QJsonValue &Record) {
        QJsonArray records = store.value(Kind).toArray();
        records.append(Record);
        store[Kind] = records;
    };
    for (const TConflictRow &row : Rows) {
        add(QLatin1String(row.Kind), row.OnPhone);
        for (auto also = row.AlsoOnPhone.begin(); also != row.AlsoOnPhone.end(); ++also)
            for (const QJsonValue &record : also.value().toArray())
                add(also.key(), record);
    }
    return store;
}

class iPhoneSyncRoadTest : public TPhonePairingRoadTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallSyncFramework();
        InstallSyncWizardServices();
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        HidePopupHint();
        TPhonePairingRoadTest::TearDown(); // closes the database: the phone's thread is stopped
        EXPECT_EQ(SyncThreadList(), nullptr);
        SyncFrameworkHooks() = {};
        SyncEngineHooks() = {};
        SyncPromptHooks() = {};
        StatusBarHooks() = {};
        SetStopSyncThreadHook({});
    }

    // Pairs the test phone in the wizard, as the menu opens it; the wizard starts the profile as it
    // goes.
    void pairInWizard(const QJsonObject &Store)
    {
        bool wizardShown = false;
        qrvltest::onNextModal<TSyncWizardDialog>([&](TSyncWizardDialog *wizard) {
            wizardShown = true;
            [&] {
                ASSERT_EQ(wizard->Kind(), stiPhone);
                wizard->ContCB->setChecked(true);
                QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
                ASSERT_EQ(wizard->ActivePage(), 2);
                port = iPhonePairingPort(wizard);
                ASSERT_NE(port, 0) << wizard->TagText2->text().toStdString();
                phone = std::make_unique<TTestPhone>(QStringLiteral("fake_iphone.py"), dir.path(), port,
                                                     QJsonDocument(Store).toJson());
                ASSERT_TRUE(phone->Started()) << phone->Errors().toStdString();
                qrvltest::onNextModal<QMessageBox>(
                    [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
                ASSERT_TRUE(phone->Connect("leave-on-end")) << phone->Errors().toStdString();
                ASSERT_TRUE(qrvltest::waitUntil([&] { return wizard->ActivePage() == 3; }));
                name = wizard->NameEd->text();
                QTest::mouseClick(wizard->NextBtn, Qt::LeftButton);
            }();
            closeIfOpen(wizard, wizard->ActivePage());
        });
        addAccountFromFileMenu(stiPhone);
        ASSERT_TRUE(wizardShown);
        ASSERT_TRUE(phone);
        // The wizard's server said the set-up was done as it went.
        const QStringList told = phone->WaitReceived("4/2");
        ASSERT_TRUE(told.contains("4/4")) << told.join(u' ').toStdString();
    }
    // The test phone again, with that store: it comes back for another sync.
    void phoneComesBack(const QJsonObject &Store)
    {
        phone.reset();
        phone = std::make_unique<TTestPhone>(QStringLiteral("fake_iphone.py"), dir.path(), port,
                                             QJsonDocument(Store).toJson());
        ASSERT_TRUE(phone->Started()) << phone->Errors().toStdString();
    }
    // Connects the phone and waits until the run has told it its end.
    bool syncOnce()
    {
        const qsizetype before = phone->Received().count("4/2");
        return phone->Connect("leave-on-end") &&
               qrvltest::waitUntil([&] { return phone->Received().count("4/2") > before; });
    }
    TSynchrThread *profileThread() const
    {
        TSynchrThread *found = nullptr;
        if (SyncThreadList())
            for (const auto &thread : *SyncThreadList())
                if (thread->SyncKind() == stiPhone)
                    found = dynamic_cast<TSynchrThread *>(thread.get());
        return found;
    }
    static QString rowStatus(TThreadsStatForm *Window, int Row)
    {
        return Window->Model()->data(Window->Model()->index(Row, 1), Qt::DisplayRole).toString();
    }
    // The pop-up hint over the status window's first row, once it shows.
    QLabel *hintOverFirstRow(TThreadsStatForm *Window)
    {
        // In the screen's corner, so that the pointer stands over this window's row and not over
        // the main window or off the screen.
        Window->move(Window->screen()->availableGeometry().topLeft());
        // A point of its own per run: the hint ignores the point it was last asked for.
        static int run = 0;
        const QPoint at =
            Window->ThreadsVT()->visualRect(Window->Model()->index(0, 1)).center() + QPoint(run++ % 40, 0);
        QCursor::setPos(Window->ThreadsVT()->viewport()->mapToGlobal(at));
        QTest::mouseMove(Window->ThreadsVT()->viewport(), at);
        QLabel *hint = nullptr;
        qrvltest::waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("PopupHintWindow") && w->isVisible())
                    hint = qobject_cast<QLabel *>(w);
            return hint != nullptr;
        });
        return hint;
    }

    std::unique_ptr<TTestPhone> phone;
    quint16 port = 0;
    QString name;
};

} // namespace

TEST_F(iPhoneSyncRoadTest, TheChangeListDecidesWhatBothSidesKeep)
{
    const std::vector<TConflictRow> rows = conflictRows();
    ASSERT_NO_FATAL_FAILURE(pairInWizard(phoneStore(rows)));
    {
        auto list = profiles();
        ASSERT_EQ(list->Count(), 1);
        EXPECT_EQ(list->Get(0)->Direction(), sd2Way);
        EXPECT_TRUE(list->Get(0)->ItemTypes().contains(itContact));
    }

    // The wizard has started the profile: File > Sync > Sync status shows it waiting for the phone.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return profileThread() && profileThread()->Waiting(); }));
    QAction *status = MainMenuEntry(form.get(), "FileSyncMI", LangText(1039));
    ASSERT_NE(status, nullptr);
    status->trigger();
    TThreadsStatForm *window = ShownSyncStatusForm();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return window->Model()->rowCount() == 1 && rowStatus(window, 0) == WaitingText;
    })) << rowStatus(window, 0).toStdString();

    // Stop ends the wait; File > Sync > the profile's name starts it again on the paired port.
    QTest::mouseClick(window->ThreadsVT()->viewport(), Qt::LeftButton, {},
                      window->ThreadsVT()->visualRect(window->Model()->index(0, 0)).center());
    ASSERT_TRUE(window->StopBtn()->isEnabled());
    QTest::mouseClick(window->StopBtn(), Qt::LeftButton);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return window->Model()->rowCount() == 0; }));
    EXPECT_EQ(profileThread(), nullptr);
    QAction *start = MainMenuEntry(form.get(), "FileSyncMI", name);
    ASSERT_NE(start, nullptr) << name.toStdString();
    ASSERT_TRUE(start->isEnabled());
    start->trigger();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return profileThread() && profileThread()->Waiting(); }));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return profileThread()->HintText().endsWith("\r\nPort: " + QString::number(port));
    })) << profileThread()->HintText().toStdString();
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return window->Model()->rowCount() == 1 && rowStatus(window, 0) == WaitingText;
    })) << rowStatus(window, 0).toStdString();
    EXPECT_FALSE(window->ThreadsVT()->isRowHidden(0, QModelIndex()));
    EXPECT_EQ(window->Model()->data(window->Model()->index(0, 0), Qt::DisplayRole).toString(), name);
    EXPECT_TRUE(window->State().WaitingHidden()) << "waiting for the phone keeps nothing open";
    QLabel *hint = hintOverFirstRow(window);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().startsWith("IP: ")) << hint->text().toStdString();
    EXPECT_TRUE(hint->text().endsWith("Port: " + QString::number(port))) << hint->text().toStdString();
    qrvltest::saveScreenshotWithPopup(window, hint, QStringLiteral("iphone_sync_status_waiting"));
    HidePopupHint();

    // The first run brings the phone's records in and maps them.
    ASSERT_TRUE(syncOnce()) << phone->Received().join(u' ').toStdString();
    for (const TConflictRow &row : rows)
        ASSERT_TRUE(row.ChangeHere(form->Database())) << row.Name;
    QJsonObject changed = phoneStore(rows);
    for (size_t i = 0; i < rows.size(); ++i) {
        QJsonArray records = changed.value(QLatin1String(rows[i].Kind)).toArray();
        for (qsizetype r = 0; r < records.size(); ++r)
            if (records[r].toObject() == rows[i].OnPhone) {
                QJsonObject record = records[r].toObject();
                rows[i].ChangeOnPhone(record);
                record["dateModified"] = aMinuteAhead();
                records[r] = record;
            }
        changed[QLatin1String(rows[i].Kind)] = records;
    }
    ASSERT_NO_FATAL_FAILURE(phoneComesBack(changed));

    // The second run finds each record changed on both sides and asks.
    bool asked = false;
    qrvltest::onNextModal<TSynchrForm>([&](TSynchrForm *list) {
        asked = true;
        [&] {
            // Meanwhile the status window shows the run, and the phone's session keeps it open.
            window->Timer1Timer();
            EXPECT_NE(rowStatus(window, 0), WaitingText);
            EXPECT_TRUE(rowStatus(window, 0).contains("contacts")) << rowStatus(window, 0).toStdString();
            EXPECT_FALSE(window->State().WaitingHidden());
            QTableWidget *table = list->SyncItemsLV();
            // Each side's name above its version.
            EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "This computer");
            EXPECT_EQ(table->horizontalHeaderItem(3)->text(), name);
            EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "");
            EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "");
            EXPECT_EQ(list->TextLab()->text(), LangText(1204));
            ASSERT_EQ(table->rowCount(), int(rows.size()));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
            qrvltest::saveScreenshot(list, QStringLiteral("iphone_sync_change_list"));
            for (const TConflictRow &row : rows) {
                SCOPED_TRACE(row.Name);
                int at = -1;
                for (int r = 0; r < table->rowCount(); ++r)
                    if (ListItemCellText(*table, r, 1).contains(row.RowText))
                        at = r;
                ASSERT_GE(at, 0);
                EXPECT_EQ(ListItemCellImage(*table, at, 2), saTakePhone) << "the newer version first";
                for (int click = 0; click < row.ArrowClicks; ++click)
                    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                                      ListViewCellRect(*table, at, 2).center());
                EXPECT_EQ(ListItemCellImage(*table, at, 2), row.Decision);
            }
            qrvltest::saveScreenshot(list, QStringLiteral("iphone_sync_change_list_decided"));
        }();
        QTest::mouseClick(list->OKBtn(), Qt::LeftButton);
    });
    ASSERT_TRUE(syncOnce()) << phone->Received().join(u' ').toStdString();
    EXPECT_TRUE(asked);

    const QJsonObject onPhone = phone->Dumped();
    for (const TConflictRow &row : rows) {
        SCOPED_TRACE(row.Name);
        row.CheckHere(form->Database());
        row.CheckOnPhone(onPhone);
    }
    // The run is over: the thread waits for the phone again and no longer keeps the window open.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowStatus(window, 0) == WaitingText; }))
        << rowStatus(window, 0).toStdString();
    EXPECT_TRUE(window->State().WaitingHidden());
}
