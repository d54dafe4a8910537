/*
 * Stores contacts whose fields follow from the index k alone, so a script with the same lists and
 * moduli arrives at the same contact.
 */
#include "bench/common/paired_contacts.h"

#include "items/modules/contacts.h"

#include <QString>

#include <iterator>

namespace {

// The same lists as the scripts' FIRST and LAST.
const char *const First[] = {"Anna",  "Ben", "Çelik", "Dörte", "Émile",
                             "Frank", "Gül", "Hana",  "Ivan",  "Jürgen"};
const char *const Last[] = {"Miller",    "Smith",  "Novák", "García", "Okafor",
                            "Lindqvist", "Tanaka", "Rossi", "Øberg"};

} // namespace

void StorePairedContacts(TDB &DB, int Count)
{
    TContactList list(&DB, false, false, false);
    for (int k = 0; k < Count; ++k) {
        TContact *c = list.AddNew();
        // Contact 73 becomes "Dörte 73" (73 % 10 = 3), "Smith" (73 % 9 = 1), "Company 23"; k keeps
        // the first name unique.
        c->SetFieldByID(ContactField::FirstName,
                        QStringLiteral("%1 %2").arg(QString::fromUtf8(First[k % std::size(First)])).arg(k));
        c->SetFieldByID(ContactField::LastName, QString::fromUtf8(Last[k % std::size(Last)]));
        c->SetFieldByID(ContactField::Company, QStringLiteral("Company %1").arg(k % 50));
    }
    list.Store(false);
}
