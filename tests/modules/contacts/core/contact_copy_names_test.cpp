// The copy-name rule of a paste as a table: which pasted contacts keep their first name, which
// counter the copy name takes, and that names given during one paste count as taken.

#include "modules/contacts/core/contact_copy_names.h"

#include <gtest/gtest.h>

namespace {

using namespace Contacts;

// The word is handed to the code under test, not built into it, so these tests do not depend on a
// translation.
const QString copyWord = QStringLiteral("Copy");

TEST(ContactCopyNames, ACopyNameIsNameWordAndCounter)
{
    EXPECT_EQ(ContactCopyName(QStringLiteral("Anna"), copyWord, 1), QStringLiteral("Anna (Copy 1)"));
    // An empty first name keeps the blank before the bracket, so the result starts with a space.
    EXPECT_EQ(ContactCopyName(QString(), QStringLiteral("Kopie"), 12), QStringLiteral(" (Kopie 12)"));
}

TEST(ContactCopyNames, OnlyAContactEqualToAStoredOneIsRenamed)
{
    // The value lists decide whether a contact is renamed, and the first names decide which
    // counters are taken. In the gap row "Anna (Copy 2)" belongs to a contact with other values,
    // yet it occupies counter 2, and the result is 1, the lowest free one.
    const struct
    {
        const char *Case;
        std::vector<std::pair<QStringList, QString>> Stored;
        QStringList Pasted;
        QString FirstName;
        QString Expected;
    } cases[] = {
        {"equal to a stored contact",
         {{{"Anna", "Berg", "a@x"}, "Anna"}},
         {"Anna", "Berg", "a@x"},
         "Anna",
         "Anna (Copy 1)"},
        {"the first copy name is taken",
         {{{"Anna", "Berg", "a@x"}, "Anna"}, {{"Anna (Copy 1)", "Berg", "a@x"}, "Anna (Copy 1)"}},
         {"Anna", "Berg", "a@x"},
         "Anna",
         "Anna (Copy 2)"},
        {"a gap in the counters is filled",
         {{{"Anna", "Berg", ""}, "Anna"}, {{"x"}, "Anna (Copy 2)"}},
         {"Anna", "Berg", ""},
         "Anna",
         "Anna (Copy 1)"},
        {"one field differs", {{{"Anna", "Berg", "a@x"}, "Anna"}}, {"Anna", "Berg", "b@x"}, "Anna", "Anna"},
        {"the same name, other values", {{{"Anna", "Lind"}, "Anna"}}, {"Anna", "Berg"}, "Anna", "Anna"},
        {"values compare case-sensitively", {{{"anna", "berg"}, "anna"}}, {"Anna", "berg"}, "Anna", "Anna"},
        {"names compare case-sensitively",
         {{{"Anna"}, "Anna"}, {{"y"}, "Anna (copy 1)"}},
         {"Anna"},
         "Anna",
         "Anna (Copy 1)"},
        {"a value in another field is no match", {{{"Anna", ""}, "Anna"}}, {"", "Anna"}, "", ""},
        {"nothing stored", {}, {"Anna"}, "Anna", "Anna"},
    };
    for (const auto &c : cases) {
        // Each row needs its own object because PastedName remembers the names it gives. The
        // stored contacts must be added before the first paste is asked.
        TContactCopyNames names(copyWord);
        for (const auto &[values, name] : c.Stored)
            names.AddStored(values, name);
        EXPECT_EQ(names.PastedName(c.Pasted, c.FirstName), c.Expected) << c.Case;
    }
}

TEST(ContactCopyNames, EqualContactsOfOnePasteTakeOneCounterEach)
{
    TContactCopyNames names(copyWord);
    names.AddStored({QStringLiteral("Anna")}, QStringLiteral("Anna"));
    names.AddStored({QStringLiteral("Other")}, QStringLiteral("Anna (Copy 2)"));
    // Counter 1 is free and is now taken by this call. The next equal contact finds 1 given and 2
    // stored, so it gets 3.
    EXPECT_EQ(names.PastedName({QStringLiteral("Anna")}, QStringLiteral("Anna")),
              QStringLiteral("Anna (Copy 1)"));
    EXPECT_EQ(names.PastedName({QStringLiteral("Anna")}, QStringLiteral("Anna")),
              QStringLiteral("Anna (Copy 3)"));
    // The extra value is empty, but the list has two entries instead of one, so it equals no
    // stored contact and the name stays.
    EXPECT_EQ(names.PastedName({QStringLiteral("Anna"), QString()}, QStringLiteral("Anna")),
              QStringLiteral("Anna"))
        << "one value more is another contact";
}

TEST(ContactCopyNames, ManyStoredContactsWithTheSameNameStillEndAtTheFirstFreeCounter)
{
    TContactCopyNames names(copyWord);
    names.AddStored({QStringLiteral("Anna")}, QStringLiteral("Anna"));
    // The values are the numbers 1 to 5000, so none of these equals the pasted contact. They only
    // occupy the counters, and the search has to run past all of them to 5001.
    for (int i = 1; i <= 5000; ++i)
        names.AddStored({QString::number(i)}, ContactCopyName(QStringLiteral("Anna"), copyWord, i));
    EXPECT_EQ(names.PastedName({QStringLiteral("Anna")}, QStringLiteral("Anna")),
              QStringLiteral("Anna (Copy 5001)"));
}

} // namespace
