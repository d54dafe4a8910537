// The sync profile page of the options window: which parts show for the profile's kind, filling
// them from the profile and writing them back. Nothing reaches the database here; OK stores the
// dialog's profile list (options_dialog.cpp).

#include "options/dialog/options_dialog.h"

#include "app/widgets/utf8_length_validator.h"
#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/select_combos.h"
#include "items/core/kind_enabled.h"
#include "items/core/sync_captions.h"
#include "items/core/sync_profiles.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "options/dialog/options_profile_consent.h"
#include "options/dialog/options_settings.h"
#include "options/dialog/options_sync_profile_parts.h"
#include "options/setup/sync_wizard_hooks.h"
#include "options/setup/sync_wizard_kinds.h"
#include "platform/local_addresses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

enum : int {
    txtDeleteProfile = 4226,
    txtDeleteSubscription = 1130,
    txtDirections = 4224,
    txtPhoneDirections = 4262,
    txtCreateCalendar = 4239,
    txtGoogleMasterPass = 4287,
    txtGoogleCaptions = 4229,
    txtServerURL = 3301,
    txtServerLogin = 3302,
    txtURL = 4206,
    txtLogin = 97,
    txtMasterPass = 4241,
    txtNotes = 123,
    txtOtherSide = 4235,
    txtDeleteAll = 1137,
    txtQuestionCaption = 82,
};

int profileMessage(QWidget *owner, const QString &text, const QString &caption, unsigned flags)
{
    return OptionsMessageBox ? OptionsMessageBox(owner, text, caption, flags)
                             : ShowWindowMessageBox(owner, text, caption, flags);
}

constexpr int ProfileNodeRole = Qt::UserRole + 1;
constexpr int DefaultDateRangeDays = 9125;

bool profileModuleEnabled(TItemType kind)
{
    return ItemKindEnabled(kind);
}

int paramNumber(const TThreadParam &p, const char *name, int fallback)
{
    bool ok = false;
    const int value = p.Params().Value(QLatin1String(name)).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// The label the table placed before a labelled control.
QLabel *labelOf(QWidget *control)
{
    return control ? qobject_cast<QLabel *>(control->property("labelWidget").value<QWidget *>()) : nullptr;
}

} // namespace

void TOptionsDialog::connectProfilePage()
{
    // Until a profile names it, the other side of the directions is the server.
    const char *const directions[] = {"Direction1RB", "Direction2RB", "Direction3RB"};
    for (int i = 0; i < 3; ++i)
        findChild<QRadioButton *>(QLatin1String(directions[i]))
            ->setText(LangTextPart(txtDirections, i).replace(QLatin1String("%s"), LangText(txtOtherSide)));
    const auto box = [this](const char *name) { return findChild<QCheckBox *>(QLatin1String(name)); };
    for (const char *name :
         {"SyncTasksCB", "SyncToDosCB", "SyncNotesCB", "SyncContCB", "SyncCreateCalCB", "SyncAndrAttCB"})
        connect(box(name), &QCheckBox::clicked, this, [this] { SyncParamChange(true); });
    connect(box("SyncPassEntrCB"), &QCheckBox::clicked, this, [this] {
        SyncPassEntrCBClick();
        SyncParamChange(true);
    });
    for (const char *name : {"SyncPortEd", "SyncMasterPassEd"})
        connect(findChild<QLineEdit *>(QLatin1String(name)), &QLineEdit::textEdited, this,
                [this] { SyncParamChange(true); });
    auto *masterPass = findChild<QLineEdit *>(QStringLiteral("SyncMasterPassEd"));
    masterPass->setValidator(new TUtf8LengthValidator(PhoneMasterPassMaxBytes, masterPass));
    connect(box("RunEveryCB"), &QCheckBox::clicked, this, [this] { RunEveryCBClick(); });
    connect(findChild<QSpinBox *>(QStringLiteral("RunEveryUD")), &QSpinBox::valueChanged, this,
            [this] { RunEveryEdChange(); });
    for (const char *name : {"Direction1RB", "Direction2RB", "Direction3RB"})
        connect(findChild<QRadioButton *>(QLatin1String(name)), &QRadioButton::clicked, this,
                [this] { DirectionRBClick(); });
    connect(findChild<QPushButton *>(QStringLiteral("SyncDeleteBtn")), &QPushButton::clicked, this,
            [this] { SyncDeleteBtnClick(); });
    connect(findChild<QPushButton *>(QStringLiteral("SyncDelAllBtn")), &QPushButton::clicked, this,
            [this] { SyncDelAllBtnClick(); });
}

void TOptionsDialog::ShowSyncProfile(TThreadParam *profile)
{
    FShownProfile = profile;
    if (!profile)
        return;
    const bool wasUpdating = FUpdating;
    FUpdating = true;
    const auto w = [this](const char *name) { return findChild<QWidget *>(QLatin1String(name)); };
    const auto edit = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name)); };
    const auto box = [this](const char *name) { return findChild<QCheckBox *>(QLatin1String(name)); };
    const auto combo = [this](const char *name) { return findChild<QComboBox *>(QLatin1String(name)); };
    TThreadParam &p = *profile;
    const TSyncType kind = p.SyncType();
    const TSyncProfileParts parts = SyncProfileParts(
        kind, p.Params().Value(QStringLiteral("SyncCalendars")) == QLatin1String("1"), profileModuleEnabled);

    // 1. The parts of the kind.
    const struct
    {
        const char *name;
        bool shown;
    } shown[] = {{"SyncURLPan", parts.URLPan},
                 {"SubsPan", parts.SubsPan},
                 {"SyncLoginPan", parts.LoginPan},
                 {"SyncPassPan", parts.PassPan},
                 {"SyncIPPan", parts.IPPan},
                 {"SyncPortPan", parts.PortPan},
                 {"SyncQRVLGB", parts.QRVLGB},
                 {"SyncRunPan", parts.RunPan},
                 {"DirectionGB", parts.DirectionGB},
                 {"SyncDelItemsCB", parts.DirectionGB},
                 {"SyncCreateCalCB", parts.CreateCalCB},
                 {"SyncModPan", parts.ModPan},
                 {"SyncAndrAttCB", parts.AndrAttCB},
                 {"SyncMasterPassPan", parts.MasterPassPan},
                 {"SyncGoogleCalBtn", parts.GoogleCalBtn},
                 {"TasksParamPan", parts.TasksParamPan},
                 {"CalendarsCB", parts.CalendarsCB},
                 {"SyncTasksPan", parts.Modules[0]},
                 {"SyncToDosCB", parts.Modules[1]},
                 {"SyncNotesCB", parts.Modules[2]},
                 {"SyncContCB", parts.Modules[3]},
                 {"SyncPassEntrCB", parts.Modules[4]}};
    for (const auto &part : shown) {
        w(part.name)->setVisible(part.shown);
        if (QLabel *label = labelOf(w(part.name)))
            label->setVisible(part.shown);
    }
    if (parts.IPPan)
        edit("SyncIPEd")->setText(LocalIPv4Addresses().join(QStringLiteral(", ")));
    edit("SyncIPEd")->setReadOnly(true);
    findChild<QLabel *>(QStringLiteral("SyncMasterPassLab"))
        ->setText(LangText(kind == stGoogle ? txtGoogleMasterPass : txtMasterPass));
    box("SyncCreateCalCB")
        ->setText(LangText(txtCreateCalendar)
                      .replace(QLatin1String("%s"), SyncTypeCaption(kind).isEmpty() ? LangText(txtOtherSide)
                                                                                    : SyncTypeCaption(kind)));
    labelOf(edit("SyncURLEd"))->setText(LangText(kind == stQRVLServer ? txtServerURL : txtURL));
    labelOf(edit("SyncLoginEd"))->setText(LangText(kind == stQRVLServer ? txtServerLogin : txtLogin));

    // 2. to 4.
    edit("SyncNameEd")->setText(p.Name());
    edit("SyncURLEd")->setText(p.URL());
    auto *deleteBtn = findChild<QPushButton *>(QStringLiteral("SyncDeleteBtn"));
    deleteBtn->setText(LangText(txtDeleteProfile));

    if (parts.SubsPan) {
        // 5. A subscription.
        deleteBtn->setText(LangText(txtDeleteSubscription));
        const TColor colour = TColor(paramNumber(p, "Color", 0));
        FillColorCombo(combo("SubsAssignedColorCB"), ItemColorTable, colour, false);
        box("SubsRemAlertsCB")
            ->setChecked(p.Params().Value(QStringLiteral("RemoveAlerts")) != QLatin1String("0"));
        box("SubsRemAttachmentsCB")
            ->setChecked(p.Params().Value(QStringLiteral("RemoveAttachments")) != QLatin1String("0"));
        combo("SubsRefreshCB")->setCurrentIndex(SubsRefreshIndex(p.RunEvery()));
    } else {
        // 6. Every other kind.
        edit("SyncLoginEd")->setText(p.Login());
        edit("SyncPassEd")->setText(p.Password());
        const TItemTypes types = p.ItemTypes();
        const char *const moduleBoxes[] = {"SyncTasksCB", "SyncToDosCB", "SyncNotesCB", "SyncContCB",
                                           "SyncPassEntrCB"};
        for (size_t i = 0; i < SyncProfileModules.size(); ++i)
            box(moduleBoxes[i])->setChecked(types.contains(SyncProfileModules[i]));
        if (parts.CalendarsCB && FDB) {
            if (!FCalendars) {
                FCalendars = std::make_unique<TCalendarList>(FDB);
                FCalendars->LoadAll();
            }
            qint32 calendar = paramNumber(p, "idCalendar", 0);
            if (calendar == 0) {
                calendar = EnsureDefaultCalendar(*FDB, 0, false);
                p.Params().SetValue(QStringLiteral("idCalendar"), QString::number(calendar));
                FCalendars->LoadAll();
            }
            QComboBox *calendars = combo("CalendarsCB");
            calendars->clear();
            for (int i = 0; i < FCalendars->Count(); ++i) {
                const TCalendar *c = FCalendars->Get(i);
                if (!c->IsReadOnly() || c->idCalendar() == calendar)
                    calendars->addItem(c->Name(), c->idCalendar());
            }
            calendars->setCurrentIndex(calendars->findData(calendar));
        }
        combo("DateRangeFromCB")
            ->setCurrentIndex(
                NearestValueIndex(paramNumber(p, "DateRangeFrom", DefaultDateRangeDays), DateRangeFromDays));
        combo("DateRangeToCB")
            ->setCurrentIndex(
                NearestValueIndex(paramNumber(p, "DateRangeTo", DefaultDateRangeDays), DateRangeToDays));
        box("OnStartCB")->setChecked(p.Run() & ThreadRunBit(trOnStart));
        box("OnExitCB")->setChecked(p.Run() & ThreadRunBit(trOnExit));
        box("RunEveryCB")->setChecked(p.RunEvery() > 0);
        findChild<QSpinBox *>(QStringLiteral("RunEveryUD"))->setValue(p.RunEvery());
        box("SyncCreateCalCB")
            ->setChecked(p.Params().Value(QStringLiteral("CreateCal")) == QLatin1String("1"));
        box("SyncNotesCB")
            ->setText(kind == stGoogle ? LangTextPart(txtGoogleCaptions, 2) : LangText(txtNotes));

        // 7. The directions name the other side.
        const QString side = SyncTypeCaption(kind).isEmpty() ? LangText(txtOtherSide) : SyncTypeCaption(kind);
        const char *const directions[] = {"Direction1RB", "Direction2RB", "Direction3RB"};
        for (int i = 0; i < 3; ++i) {
            auto *radio = findChild<QRadioButton *>(QLatin1String(directions[i]));
            radio->setText(kind == stiPhone
                               ? LangTextPart(txtPhoneDirections, i)
                               : LangTextPart(txtDirections, i).replace(QLatin1String("%s"), side));
            radio->setChecked(int(p.Direction()) == i);
        }
        box("SyncDelItemsCB")->setChecked(p.DeleteItems());

        // 8.
        if (parts.PortPan)
            edit("SyncPortEd")->setText(p.Params().Value(QStringLiteral("Port")));
        if (parts.MasterPassPan)
            edit("SyncMasterPassEd")->setText(SecretSyncParam(p.Params(), QStringLiteral("MasterPass")));
        box("SyncAndrAttCB")
            ->setChecked(p.Params().Value(QStringLiteral("SyncAttachm")) != QLatin1String("0"));
        if (parts.QRVLGB) {
            edit("SyncQRVLLoginEd")->setText(p.Params().Value(QStringLiteral("Login")));
            edit("SyncQRVLPassEd")->setText(SecretSyncParam(p.Params(), QStringLiteral("Password")));
            edit("SyncQRVLDataPassEd")->setText(SecretSyncParam(p.Params(), QStringLiteral("DataPassword")));
        }
    }
    // 9.
    SyncPassEntrCBClick();
    FUpdating = wasUpdating;
    SyncParamChange(false);
}

bool TOptionsDialog::StoreSyncProfile()
{
    if (!FShownProfile || !m_tree->currentItem())
        return true;
    const auto edit = [this](const char *name) { return findChild<QLineEdit *>(QLatin1String(name)); };
    const auto box = [this](const char *name) { return findChild<QCheckBox *>(QLatin1String(name)); };
    const auto combo = [this](const char *name) { return findChild<QComboBox *>(QLatin1String(name)); };
    TThreadParam &p = *FShownProfile;
    const TSyncType kind = p.SyncType();
    const TSyncProfileParts parts = SyncProfileParts(
        kind, p.Params().Value(QStringLiteral("SyncCalendars")) == QLatin1String("1"), profileModuleEnabled);

    // 1.
    p.SetName(edit("SyncNameEd")->text());
    if (kind != stOutlook)
        p.SetURL(edit("SyncURLEd")->text());

    // 2. A subscription keeps its colour, its clean-up and its refresh interval.
    if (parts.SubsPan) {
        const QVariant colour = combo("SubsAssignedColorCB")->currentData(ComboColorRole);
        p.Params().SetValue(QStringLiteral("Color"),
                            QString::number(colour.isValid() ? colour.toLongLong() : 0));
        p.Params().SetValue(QStringLiteral("RemoveAlerts"),
                            box("SubsRemAlertsCB")->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
        p.Params().SetValue(QStringLiteral("RemoveAttachments"), box("SubsRemAttachmentsCB")->isChecked()
                                                                     ? QStringLiteral("-1")
                                                                     : QStringLiteral("0"));
        const int refresh =
            qBound(0, combo("SubsRefreshCB")->currentIndex(), int(SubsRefreshMinutes.size()) - 1);
        p.SetRunEvery(SubsRefreshMinutes[size_t(refresh)]);
        return true;
    }

    // 3. The module boxes keep the types of disabled modules the profile carried.
    p.SetLogin(edit("SyncLoginEd")->text());
    p.SetPassword(edit("SyncPassEd")->text());
    const TItemTypes oldTypes = p.StoredItemTypes();
    TItemTypes types = oldTypes;
    const char *const moduleBoxes[] = {"SyncTasksCB", "SyncToDosCB", "SyncNotesCB", "SyncContCB",
                                       "SyncPassEntrCB"};
    for (size_t i = 0; i < SyncProfileModules.size(); ++i) {
        if (!profileModuleEnabled(SyncProfileModules[i]))
            continue;
        if (parts.Modules[i] && box(moduleBoxes[i])->isChecked())
            types.insert(SyncProfileModules[i]);
        else
            types.remove(SyncProfileModules[i]);
    }
    p.SetItemTypes(types);

    // A Google or Microsoft profile that gains a type needs the provider's consent for it.
    if (!ConsentToNewItemTypes(p, oldTypes,
                               [this](const QString &text, const QString &caption, unsigned flags) {
                                   return profileMessage(this, text, caption, flags);
                               }))
        return false;

    // 5. A Google calendar made on the other side starts the Google sync afresh.
    if (kind == stGoogle) {
        const QString createCal = box("SyncCreateCalCB")->isChecked() ? QStringLiteral("1") : QString();
        if (p.Params().Value(QStringLiteral("CreateCal")) != createCal) {
            p.Params().SetValue(QStringLiteral("CreateCal"), createCal);
            FResetGoogleSync = true;
        }
    }

    // 7.
    TThreadRuns runs = 0;
    if (box("OnStartCB")->isChecked())
        runs |= ThreadRunBit(trOnStart);
    if (box("OnExitCB")->isChecked())
        runs |= ThreadRunBit(trOnExit);
    p.SetRun(runs);
    p.SetRunEvery(findChild<QSpinBox *>(QStringLiteral("RunEveryUD"))->value());

    // 8.
    if (parts.TasksParamPan) {
        const int fromIndex =
            qBound(0, combo("DateRangeFromCB")->currentIndex(), int(DateRangeFromDays.size()) - 1);
        const int toIndex =
            qBound(0, combo("DateRangeToCB")->currentIndex(), int(DateRangeToDays.size()) - 1);
        const QString from = QString::number(DateRangeFromDays[size_t(fromIndex)]);
        const QString to = QString::number(DateRangeToDays[size_t(toIndex)]);
        if (kind == stGoogle && (p.Params().Value(QStringLiteral("DateRangeFrom")) != from ||
                                 p.Params().Value(QStringLiteral("DateRangeTo")) != to))
            FResetGoogleSync = true;
        p.Params().SetValue(QStringLiteral("DateRangeFrom"), from);
        p.Params().SetValue(QStringLiteral("DateRangeTo"), to);
    }

    // 9.
    const char *const directions[] = {"Direction1RB", "Direction2RB", "Direction3RB"};
    for (int i = 0; i < 3; ++i)
        if (findChild<QRadioButton *>(QLatin1String(directions[i]))->isChecked())
            p.SetDirection(TSyncDirection(i));
    p.SetDeleteItems(box("SyncDelItemsCB")->isChecked());

    // 10. The secrets among the parameters are kept enciphered.
    if (IsPhoneSyncType(kind)) {
        p.Params().SetValue(QStringLiteral("Port"), edit("SyncPortEd")->text());
        p.Params().SetValue(QStringLiteral("CreateCal"),
                            box("SyncCreateCalCB")->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (parts.MasterPassPan)
        SetSecretSyncParam(p.Params(), QStringLiteral("MasterPass"), edit("SyncMasterPassEd")->text());
    if (parts.AndrAttCB)
        p.Params().SetValue(QStringLiteral("SyncAttachm"),
                            box("SyncAndrAttCB")->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (parts.QRVLGB) {
        p.Params().SetValue(QStringLiteral("Login"), edit("SyncQRVLLoginEd")->text());
        SetSecretSyncParam(p.Params(), QStringLiteral("Password"), edit("SyncQRVLPassEd")->text());
        SetSecretSyncParam(p.Params(), QStringLiteral("DataPassword"), edit("SyncQRVLDataPassEd")->text());
    }
    if (parts.CalendarsCB) {
        const QVariant calendar = combo("CalendarsCB")->currentData();
        if (calendar.isValid())
            p.Params().SetValue(QStringLiteral("idCalendar"), QString::number(calendar.toInt()));
    }
    return true;
}

void TOptionsDialog::SyncParamChange(bool fromControl)
{
    if (FUpdating || !FShownProfile)
        return;
    const TSyncType kind = FShownProfile->SyncType();
    if (IsPhoneSyncType(kind) && fromControl)
        FPhoneNotice = true;
    const bool tasks = findChild<QCheckBox *>(QStringLiteral("SyncTasksCB"))->isChecked();
    const bool range = SyncProfileParts(kind, false, profileModuleEnabled).TasksParamPan && tasks;
    for (const char *name : {"DateRangeFromCB", "DateRangeToCB"})
        findChild<QWidget *>(QLatin1String(name))->setEnabled(range);
    findChild<QWidget *>(QStringLiteral("SyncGoogleCalBtn"))->setEnabled(tasks);
    UpdateButtons();
}

void TOptionsDialog::SyncPassEntrCBClick()
{
    findChild<QWidget *>(QStringLiteral("SyncMasterPassPan"))
        ->setEnabled(findChild<QCheckBox *>(QStringLiteral("SyncPassEntrCB"))->isChecked());
    UpdateButtons();
}

void TOptionsDialog::RunEveryCBClick()
{
    auto *minutes = findChild<QSpinBox *>(QStringLiteral("RunEveryUD"));
    if (!findChild<QCheckBox *>(QStringLiteral("RunEveryCB"))->isChecked())
        minutes->setValue(0);
    else if (minutes->value() == 0)
        minutes->setValue(60);
    UpdateButtons();
}

void TOptionsDialog::RunEveryEdChange()
{
    auto *minutes = findChild<QSpinBox *>(QStringLiteral("RunEveryUD"));
    // At 0 minutes the edit shows nothing.
    minutes->setSpecialValueText(QStringLiteral(" "));
    auto *every = findChild<QCheckBox *>(QStringLiteral("RunEveryCB"));
    const QSignalBlocker block(every);
    every->setChecked(minutes->value() > 0);
    UpdateButtons();
}

void TOptionsDialog::DirectionRBClick()
{
    if (FShownProfile && IsPhoneSyncType(FShownProfile->SyncType()))
        findChild<QCheckBox *>(QStringLiteral("SyncDelItemsCB"))->setChecked(false);
    SyncParamChange(false);
}

void TOptionsDialog::SyncDeleteBtnClick()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!FShownProfile || !node || node->data(0, ProfileNodeRole).toInt() != FShownProfile->idThreadParam())
        return;
    FShownProfile->SetSyncType(stUnknown);
    FShownProfile = nullptr;
    QTreeWidgetItem *parent = node->parent();
    if (auto *delAll = findChild<QPushButton *>(QStringLiteral("SyncDelAllBtn")))
        if (parent && parent->childCount() <= 1 && parent != FSubscriptionsNode)
            delAll->setEnabled(false);
    QTreeWidgetItem *next = parent ? parent : m_tree->itemAbove(node);
    m_tree->setCurrentItem(next);
    delete node;
    m_apply->setEnabled(true);
}

void TOptionsDialog::SyncDelAllBtnClick()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node || !FProfiles ||
        profileMessage(this, LangText(txtDeleteAll), LangText(txtQuestionCaption),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (int i = node->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *child = node->child(i);
        if (TThreadParam *p = FProfiles->FindParam(child->data(0, ProfileNodeRole).toInt())) {
            if (p == FShownProfile)
                FShownProfile = nullptr;
            p->SetSyncType(stUnknown);
            delete child;
        }
    }
    m_apply->setEnabled(true);
    findChild<QPushButton *>(QStringLiteral("SyncDelAllBtn"))->setEnabled(false);
}
