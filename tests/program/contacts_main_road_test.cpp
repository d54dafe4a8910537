// The contacts module in the main window on a database of its own, as start-up installs it: the
// navigation panel opens the contacts window in its slot (no placeholder), a click on a group
// narrows the list to its members, two typed letters narrow it further, and the find label and the
// main status bar follow each step.

#include "tests/ui/main/main_form_fixture.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "items/views/view.h"
#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_services.h"
#include "program/contacts_setup.h"
#include "exchange/importexport/dialogs/select_dialogs.h"
#include "program/reports_setup.h"
#include "reports/dialogs/print_dialogs.h"
#include "reports/dialogs/print_target.h"
#include "tests/common/modal_drive.h"
#include "tests/reports/engine/pdf_words.h"
#include "tests/ui/common/modal_helper.h"
#include "tests/common/wait_until.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/navigation_panel.h"
#include "ui/main/status_panels.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QLabel>
#include <QTest>

namespace {

class ContactsMainRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallContactsModuleServices();
    }
    void TearDown() override
    {
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        MainFormTest::TearDown();
        TContactsForm::FreeContactsUndoStack();
        ContactsServices() = {};
    }
    // Four contacts and a group of three of them, stored on the open database before the window
    // first shows.
    qint64 fill()
    {
        TDB &db = form->Database();
        QStringList members;
        const std::pair<const char *, const char *> people[] = {
            {"Anna", "Berg"}, {"Bernd", "Holm"}, {"Carla", "Berger"}, {"Dora", "Lind"}};
        TContactList contacts(&db, false, false, false);
        for (const auto &[first, last] : people) {
            TContact *contact = contacts.AddNew();
            contact->SetFieldByID(1, QString::fromUtf8(first));
            contact->SetFieldByID(2, QString::fromUtf8(last));
            contact->Store(false);
            if (QByteArray(first) != "Dora")
                members << QString::number(contact->idItem());
        }
        TContactList groups(&db, true, false, false);
        auto *group = static_cast<TContactGroup *>(groups.AddNew());
        group->SetFieldByID(80, QStringLiteral("Friends"));
        group->Store(false);
        group->SetContacts(members);
        return group->idItem();
    }
    QStringList shownNames(TContactsForm *Contacts) const
    {
        QStringList names;
        for (TContact *contact : Contacts->ShownContacts())
            names << contact->Subject();
        return names;
    }
    QString itemsPanel() const { return form->StatusPanels()->panel(contactsStatusItemsPanel).Caption; }
};

TEST_F(ContactsMainRoadTest, ChoosingAGroupAndTypingNarrowTheListAndTheBarsFollow)
{
    Settings::Contacts.VerticalSplit2 = 1;
    Settings::Statusbar.ItemsInViewShow = true;
    form->resize(1200, 720);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    const qint64 friends = fill();
    TNavButton *button = navigationButton(ContactsModule);
    ASSERT_NE(button, nullptr) << "the navigation panel offers the contacts";
    QTest::mouseClick(button, Qt::LeftButton);
    auto *contacts = qobject_cast<TContactsForm *>(form->ActiveForm());
    ASSERT_NE(contacts, nullptr) << "the contacts slot shows the contacts window, not a placeholder";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 4 && !contacts->Loading(); }))
        << "the contacts are loaded in the background";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return itemsPanel() == QStringLiteral("4 items"); }))
        << itemsPanel().toStdString();
    // The stores above come back as the database's alerts: their reloads end before the click.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !ViewLoadPending(&contacts->ContactList()) && !ViewLoadPending(&contacts->GroupList()) &&
               !contacts->Loading();
    }));

    // A click on the group's row.
    TTreeNode *groupRow = nullptr;
    for (TTreeNode *node : contacts->GroupsModel->allNodes())
        if (TContact *group = RowContact(node); group && group->idItem() == friends)
            groupRow = node;
    ASSERT_NE(groupRow, nullptr);
    const QRect rect = contacts->GroupsVT->visualRect(contacts->GroupsModel->indexOf(groupRow));
    ASSERT_TRUE(contacts->GroupsVT->viewport()->rect().contains(rect.center()));
    QTest::mouseClick(contacts->GroupsVT->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 3 && !contacts->Loading(); }))
        << shownNames(contacts).join(u',').toStdString();
    EXPECT_EQ(shownNames(contacts), (QStringList{"Anna Berg", "Bernd Holm", "Carla Berger"}));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return itemsPanel() == QStringLiteral("3 items"); }));
    EXPECT_FALSE(contacts->FindLbl->isVisible());

    // Two letters typed into the find box.
    contacts->FindCB->setFocus();
    QTest::keyClicks(contacts->FindCB, QStringLiteral("rg"));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 2 && !contacts->Loading(); }))
        << shownNames(contacts).join(u',').toStdString();
    EXPECT_EQ(shownNames(contacts), (QStringList{"Anna Berg", "Carla Berger"}));
    EXPECT_TRUE(contacts->FindLbl->isVisible());
    EXPECT_EQ(contacts->FindLbl->text(), QStringLiteral("2 found"));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return itemsPanel() == QStringLiteral("2 items"); }));
}

} // namespace

// File > Print in the contacts module as a new user tries it: cards with field names, two fields
// chosen in the fields dialog, printed to a PDF file the user names; the PDF holds the contacts'
// names under those two fields' names and no third field's.
TEST_F(ContactsMainRoadTest, PrintingCardsWithTwoChosenFieldsToAFile)
{
    InstallReportServices();
    CurrentPrinter().setOutputFileName(QString());
    form->resize(1200, 720);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    fill();
    // Anna has a company and an e-mail address: the two fields printed.
    QStringList wanted;
    {
        TContactList list(&form->Database(), false, false, false);
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i)
            if (TContact *contact = list.Get(i); contact->GetFieldByID(1) == QLatin1String("Anna")) {
                contact->SetFieldByID(21, QStringLiteral("Lighthouse Ltd"));
                contact->SetFieldByID(5, QStringLiteral("anna@harbour.example"));
                contact->Store(false);
            }
        TContactView view(&form->Database(), false, false);
        view.Load(0);
        for (const qint32 id : {21, 5})
            if (const TField *field = view.Fields().FindField(id))
                wanted << field->Name();
        ASSERT_EQ(wanted.size(), 2);
    }
    QTest::mouseClick(navigationButton(ContactsModule), Qt::LeftButton);
    auto *contacts = qobject_cast<TContactsForm *>(form->ActiveForm());
    ASSERT_NE(contacts, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return contacts->ContactCount() == 4 && !contacts->Loading(); }));

    QAction *print = form->Action(QStringLiteral("FilePrint"));
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled()) << "the contacts module prints";
    const QString pdf = dir.filePath(QStringLiteral("cards.pdf"));
    QStringList chosen, left;
    const bool ran = qrvltest::driveModal<TPrintContactsDialog>(
        [&](TPrintContactsDialog &dialog) {
            dialog.CardRB->setChecked(true);
            dialog.FieldNamesCB->setChecked(true);
            qrvltest::onNextModal<TSelectFieldsDialog>([&](TSelectFieldsDialog *fields) {
                for (int row = 0; row < fields->FieldsLB->count(); ++row) {
                    QListWidgetItem *item = fields->FieldsLB->item(row);
                    const bool on = wanted.contains(item->text());
                    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
                    (on ? chosen : left) << item->text();
                }
                fields->OKBtn->click();
            });
            dialog.ContFieldsBtn->click();
            dialog.FileCB->setChecked(true);
            bool answered = false;
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (answered || !files || !files->isVisible())
                    return;
                answered = true;
                files->selectFile(pdf);
                static_cast<QDialog *>(files)->accept();
            });
            answer.start(5);
            dialog.OKBtn->click();
        },
        [&] { print->trigger(); });
    ASSERT_TRUE(ran) << "the print dialog opened";
    ASSERT_EQ(chosen.size(), 2) << (chosen + left).join(u',').toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf)) << "printed to the file named";
    QStringList words;
    for (const qrvltest::PdfWord &word : qrvltest::pdfWords(pdf))
        words << word.text;
    const QString text = words.join(u' ');
    for (const char *value : {"Anna", "Berg", "Bernd", "Holm", "Lighthouse", "anna@harbour.example"})
        EXPECT_TRUE(text.contains(QLatin1String(value))) << value << ": " << text.toStdString();
    for (const QString &field : chosen)
        EXPECT_TRUE(text.contains(field + u':')) << field.toStdString() << ": " << text.toStdString();
    for (const QString &field : left)
        EXPECT_FALSE(text.contains(field + u':')) << "not chosen: " << field.toStdString();
    CurrentPrinter().setOutputFileName(QString());
}
