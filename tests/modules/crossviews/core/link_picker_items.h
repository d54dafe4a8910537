/*
 * Fills a test database with linked items and keeps their ids in members, so that tests can name a
 * record without searching for it. SetUp only opens the database; a derived fixture calls
 * storeLinkPickerItems when it wants the items. That method builds on what storeEveryKind stored,
 * and its blocks run in order because later ones use ids found by earlier ones. The two helpers
 * below it look up a to-do's list and store a contact group.
 */
#pragma once

// The items of every kind (crossmodule_items.h) and the containers and families the link picker
// lists: a to-do "Move" with the sub-to-do "Pack boxes" in the list "Home", a note tree "Garden"
// with the note "Roses" and its sub-note "Pruning", a contact group "Friends" holding Anna and
// "Carl Rossi, Jr.", a collected-address group of the account "Work", a password group "Banking"
// holding the bank entry, a series of three occurrences with a fourth moved one, and anchors on
// the first page of "Recipes".

#include "tests/modules/crossviews/core/crossmodule_items.h"

#include "items/core/anchors.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/pass_groups.h"

class LinkPickerItemsTest : public CrossModuleItemsTest
{
protected:
    // Item URLs name the database by its file, which they find by its ".qrvl" ending.
    void SetUp() override
    {
        // Opens the database itself and does not call the SetUp it overrides, since only the file
        // name differs in purpose.
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("links.qrvl"), db));
    }
    // Order matters: Carl must exist before the group "Friends" names him, and the account "Work"
    // must be found before the collected group is put under it. Each block has its own scope, so
    // its list object is gone before the next block starts.
    void storeLinkPickerItems()
    {
        storeEveryKind();
        {
            TToDoList list(db.get(), false);
            TToDo *parent = list.AddNew();
            parent->SetTitle(QStringLiteral("Move"));
            parent->SetidList(qint32(todoListOf(todo)));
            // The parent is stored before its id is read, because the sub-to-do below points to it
            // by that id.
            parent->Store(false);
            moveToDo = parent->idItem();
            TToDo *child = list.AddNew();
            child->SetTitle(QStringLiteral("Pack boxes"));
            child->SetidList(parent->idList());
            child->SetidParent(moveToDo);
            child->Store(false);
            packToDo = child->idItem();
        }
        {
            TNoteTreeInfoList trees(db.get());
            TTreeInfo *tree = trees.AddNew();
            tree->SetName(QStringLiteral("Garden"));
            tree->SetidAccount(1);
            tree->Store(false);
            gardenTree = tree->idTree();
            TNoteList notes(db.get());
            TNote *roses = notes.AddNew();
            roses->SetTitle(QStringLiteral("Roses"));
            // Tree ids are kept here as 64 bits, but a note takes 32, hence the cast. The sub-note
            // is given the same tree as its parent and not only the parent's id.
            roses->SetidTree(qint32(gardenTree));
            roses->Store(false);
            rosesNote = roses->idItem();
            TNote *pruning = notes.AddNew();
            pruning->SetTitle(QStringLiteral("Pruning"));
            pruning->SetidTree(qint32(gardenTree));
            pruning->SetidParent(rosesNote);
            pruning->Store(false);
            pruningNote = pruning->idItem();
        }
        {
            TContactList list(db.get(), false, false, false);
            TContact *c = list.AddNew();
            c->SetFieldByID(ContactField::FirstName, QStringLiteral("Carl"));
            // The comma is deliberate data: it makes this a name that has to be quoted in a list
            // of names.
            c->SetFieldByID(ContactField::LastName, QStringLiteral("Rossi, Jr."));
            list.Store(false);
            carl = c->idItem();
            // Keeps the name as the contact itself forms it, so a test need not know how first and
            // last name are joined.
            carlName = c->Subject();
        }
        friendsGroup = addGroup(false, QStringLiteral("Friends"), 0, {contact, carl});
        {
            TMailAccountList accounts(db.get());
            accounts.LoadAll();
            // If no account has this name, workAccount stays 0 and addGroup then leaves the
            // collected group without a parent.
            for (int i = 0; i < accounts.Count(); ++i)
                if (accounts.Get(i)->Name() == QLatin1String("Work"))
                    workAccount = accounts.Get(i)->idAccount();
        }
        collectedGroup = addGroup(true, QStringLiteral("collected"), workAccount, {});
        {
            TPassGroupList groups(db.get(), false);
            TPassGroup *group = groups.AddNew();
            group->SetTitle(QStringLiteral("Banking"));
            group->Store(false);
            // The members are set once the group is stored, the same order as in addGroup.
            group->SetPassEntries({QString::number(passEntry)});
            bankingGroup = group->idItem();
        }
        {
            TTaskList list(db.get(), false);
            const qint32 calendar = EnsureDefaultCalendar(*db, 0, false);
            // Days are whole numbers and times are fractions, so 0.75 is 18:00 and 0.8 is 19:12.
            // The first call finds the series empty and sets no parent; each later one takes the
            // first occurrence as its parent.
            auto occurrence = [&](double Day, qint8 Repeating) {
                TTask *e = list.AddNew();
                e->SetTitle(QStringLiteral("Yoga"));
                e->SetidCalendar(calendar);
                e->SetStartTime(Day + 0.75);
                e->SetEndTime(Day + 0.8);
                if (!series.isEmpty())
                    e->SetidParent(series.first());
                e->SetRepeating(Repeating);
                e->Store(false);
                series << e->idItem();
            };
            // The cast drops the time of day, so the occurrences start at the same hour whenever
            // the test runs.
            const double today = int(NowDateTime());
            // The dates are a week apart, beginning tomorrow. The last one differs from the others
            // only by its repeating value 2, which marks it as the moved occurrence.
            occurrence(today + 1, 1);
            occurrence(today + 8, 1);
            occurrence(today + 15, 1);
            occurrence(today + 22, 2);
            // The series' first occurrence is its head, which names itself as parent.
            execSQL(QStringLiteral("update Tasks set idParent=idTask where idTask=%1").arg(series.first()));
        }
        {
            TNoteList notes(db.get());
            notes.Load(QString::number(note));
            TNote *recipes = static_cast<TNote *>(notes.Get(0));
            // The pages are loaded before Tabs is read, as the first of them is needed just below.
            recipes->LoadTabs(true);
            TNoteTab *page = recipes->Tabs().Items(0);
            firstPage = page->idItem();
            for (const char *name : {"Starters", "Desserts"}) {
                TAnchor *anchor = page->Anchors().AddNew();
                anchor->SetName(QString::fromLatin1(name));
                // The id is read before the notes are stored, so it must be the one the anchor
                // already has from AddNew; a test builds an anchor URL from it.
                anchors << anchor->idAnchor();
            }
            // Marks the page as changed, so that storing the list also writes the page with its
            // new anchors.
            page->SetModified(true);
            notes.Store(false);
        }
    }

    // Gives 0 when no to-do with this id loads.
    qint64 todoListOf(qint64 ToDo)
    {
        TToDoList list(db.get(), false);
        list.Load(QString::number(ToDo));
        return list.Count() > 0 ? static_cast<TToDo *>(list.Get(0))->idList() : 0;
    }

    // The group is stored before its contacts are set. A Parent of 0 leaves it at the top, and an
    // empty member list skips SetContacts altogether.
    qint64 addGroup(bool Collected, const QString &Name, qint64 Parent, const QList<qint64> &Members)
    {
        TContactList list(db.get(), true, Collected, false);
        auto *group = static_cast<TContactGroup *>(list.AddNew());
        group->SetFieldByID(ContactField::GroupName, Name);
        if (Parent != 0)
            group->SetidParent(Parent);
        group->Store(false);
        QStringList ids;
        for (qint64 id : Members)
            ids << QString::number(id);
        if (!ids.isEmpty())
            group->SetContacts(ids);
        return group->idItem();
    }

    qint64 moveToDo = 0, packToDo = 0, gardenTree = 0, rosesNote = 0, pruningNote = 0, carl = 0;
    qint64 friendsGroup = 0, collectedGroup = 0, bankingGroup = 0, firstPage = 0;
    qint32 workAccount = 0;
    QString carlName;
    // In order of date: the head is at 0, and the moved occurrence at 3.
    QList<qint64> series;
    QList<qint64> anchors;
};
