// The contact export from the File menu with the contact choice: the contacts of the selected
// groups and the selected groups reach the file, nothing else.

#include "tests/exchange/importexport/commands/commands_fixture.h"
#include "tests/items/english_texts.h"
#include "tests/ui/common/modal_helper.h"

#include "app/utils/date_texts.h"
#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/dialogs/contact_select_dialog.h"
#include "items/modules/contacts.h"

#include <QPushButton>
#include <QStringDecoder>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using qrvltest::onNextModal;

// The texts are a fixture member, so they exist before the test body starts and last until the
// fixture is destroyed.
class ContactChoice : public CommandsTest
{
protected:
    EnglishTexts english;
};

TEST_F(ContactChoice, ContactsOfTheSelectedGroupAndThatGroupAreExported)
{
    TContactList contacts(fresh.get(), false, false, false);
    // Filled in creation order: ids[0] is Annabel, ids[1] Bertram and ids[2] Cordelia, which the
    // membership rows below rely on.
    QList<qint64> ids;
    for (const char *name : {"Annabel", "Bertram", "Cordelia"}) {
        TContact *c = contacts.AddNew();
        c->SetFieldByID(ContactField::FirstName, QString::fromLatin1(name));
        c->SetFieldByID(ContactField::LastName, QStringLiteral("Lee"));
        ids << c->idItem();
    }
    contacts.Store(false);
    TContactList groups(fresh.get(), true, false, false);
    TContact *club = groups.AddNew();
    club->SetFieldByID(ContactField::GroupName, QStringLiteral("Chessclub"));
    TContact *team = groups.AddNew();
    team->SetFieldByID(ContactField::GroupName, QStringLiteral("Rowingteam"));
    groups.Store(false);
    // Membership is a row with the group's id in idTask and the contact's in idContact. The marker
    // %1 occurs twice and both are replaced by the first arg, so Chessclub gets Annabel and
    // Bertram, and Rowingteam gets Cordelia.
    fresh->ExecSQLStrings(1,
                          QStringLiteral("insert into Assignees (idTask,idContact) values (%1,%2);"
                                         "insert into Assignees (idTask,idContact) values (%1,%3);"
                                         "insert into Assignees (idTask,idContact) values (%4,%5);")
                              .arg(club->idItem())
                              .arg(ids[0])
                              .arg(ids[1])
                              .arg(team->idItem())
                              .arg(ids[2]),
                          false, false);
    forms[4].Selection = QString::number(club->idItem());
    QString groupOption;
    // Registered before the command runs, because the dialog opens inside that call. The label is
    // read before any button is clicked.
    onNextModal<TContSelectDialog>([&](TContSelectDialog *d) {
        groupOption = d->ContGroupRB->text();
        d->ContGroupRB->click();
        d->GroupSelRB->click();
        d->OKBtn->click();
    });
    saveAnswer = tmp.filePath(QStringLiteral("out.txt"));
    FileExpContMIClick(nullptr, 3);
    // The 2 at the end of the label matches the two contacts linked to Chessclub.
    EXPECT_TRUE(groupOption.endsWith(u"  (2)")) << groupOption.toStdString();
    // The text export writes UTF-16 with a byte-order mark.
    QStringDecoder utf16(QStringDecoder::Utf16);
    const QString text = utf16(readFile(saveAnswer));
    for (const char *has : {"Annabel", "Bertram", "Chessclub"})
        EXPECT_TRUE(text.contains(QLatin1String(has))) << has << "\n" << text.toStdString();
    // Cordelia belongs to the group that is not selected, so neither she nor her group may appear.
    for (const char *hasNot : {"Cordelia", "Rowingteam"})
        EXPECT_FALSE(text.contains(QLatin1String(hasNot))) << hasNot << "\n" << text.toStdString();
    // Stops the test here if there is no message, since messages[0] is read next. The count is 2
    // although three names are expected in the file: the group is not counted as a contact.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(ItemCountText(2, itContact))) << messages[0].toStdString();
}

} // namespace
