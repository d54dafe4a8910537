#pragma once

// What the options window tests share: a settings file of the test's own read into the program's
// settings, a fresh database, the window shown offscreen (shown is when it fills its controls),
// message boxes answered from a queue, and the state of a control as one comparable text.

#include "app/core/ini_file.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/select_combos.h"
#include "options/dialog/options_dialog.h"
#include "tests/common/test_support.h"
#include "tests/items/fresh_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTreeWidget>

#include <deque>

namespace optionstest {

inline bool waitUntil(const std::function<bool()> &done, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// A control's state as text: a box "1", "0" or "2" (grayed), a list its current text, an up-down
// its number, an edit its text, a group of radio buttons the index of the checked one.
inline QString controlState(QWidget *w)
{
    if (auto *box = qobject_cast<QCheckBox *>(w))
        return QString::number(box->checkState() == Qt::Checked     ? 1
                               : box->checkState() == Qt::Unchecked ? 0
                                                                    : 2);
    if (auto *radio = qobject_cast<QRadioButton *>(w))
        return radio->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        const QVariant colour = combo->currentData(ComboColorRole);
        return colour.isValid()
                   ? QStringLiteral("#%1").arg(colour.toLongLong(), 6, 16, QLatin1Char('0')).toUpper()
                   : combo->currentText();
    }
    if (auto *spin = qobject_cast<QSpinBox *>(w))
        return QString::number(spin->value());
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *time = qobject_cast<QTimeEdit *>(w))
        return time->time().toString(QStringLiteral("HH:mm"));
    if (auto *group = qobject_cast<QGroupBox *>(w)) {
        const QList<QRadioButton *> buttons = group->findChildren<QRadioButton *>();
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                return QString::number(i);
        return QStringLiteral("-1");
    }
    if (auto *list = qobject_cast<QListWidget *>(w)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? u'+' : u'-');
        return items.join(u',');
    }
    return QStringLiteral("?");
}

class OptionsDialogTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        savedData = DataFolder;
        savedIni = IniFileName;
        DataFolder = folder.path() + QStringLiteral("/data/");
        QDir().mkpath(DataFolder);
        IniFileName = DataFolder + QStringLiteral("QRVL.ini");
        PortableMode = false;
        LanguageSearchFolder = qrvltest::sourceDir() + QStringLiteral("/resources/languages");
        DesktopDarkModeQuery = [this] { return desktopDark; };
        ResetSettings();
        LastOptionsPage.clear();
        OptionsMessageBox = [this](QWidget *, const QString &text, const QString &, unsigned) {
            asked << text;
            if (answers.empty())
                return int(IDOK);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
    void TearDown() override
    {
        dialog.reset();
        OptionsMessageBox = nullptr;
        OptionsDialogHooks() = {};
        ResetSettings();
        DesktopDarkModeQuery = nullptr;
        LanguageSearchFolder.clear();
        DataFolder = savedData;
        IniFileName = savedIni;
        PortableMode = false;
        QLocale::setDefault(QLocale::c());
        FreshDatabaseTest::TearDown();
    }
    void readSettings(const QByteArray &ini)
    {
        QFile file(IniFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ini);
        file.close();
        ASSERT_EQ(ReadSettings(), TSettingsReadResult::Loaded);
        // As start-up does after reading them.
        BuildDateTimeFormats();
    }
    // The window on the database (or on none), shown: its controls hold the settings.
    TOptionsDialog &open(bool withDatabase = true)
    {
        dialog = std::make_unique<TOptionsDialog>(withDatabase ? fresh.get() : nullptr, nullptr);
        dialog->show();
        EXPECT_TRUE(waitUntil([this] { return dialog->isVisible() && dialog->ContentsVT()->currentItem(); }));
        return *dialog;
    }
    template <class T = QWidget> T *control(const QString &name)
    {
        T *w = dialog->findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // What the settings file holds after the main window writes it.
    IniFile written()
    {
        WriteSettings();
        IniFile ini;
        ini.load(IniFileName);
        return ini;
    }
    QByteArray fileBytes()
    {
        WriteSettings();
        QFile file(IniFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    QString savedData, savedIni;
    bool desktopDark = false;
    std::unique_ptr<TOptionsDialog> dialog;
    QStringList asked;
    std::deque<int> answers;
};

} // namespace optionstest
