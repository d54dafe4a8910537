// The to-do pane's clipboard with other programs on a real X server: xclip puts to-do streams
// (another instance's copy, and damaged or hostile ones) on the clipboard and reads back what the
// pane copied; the pane is this test program run again on that display, on a database of its own.

#include "tests/modules/notes/notes_x_peers.h"
#include "tests/modules/todos/todos_pane_fixture.h"

#include "app/core/language.h"
#include "app/widgets/clipboard.h"
#include "items/core/item_stream.h"
#include "items/core/item_types.h"
#include "modules/todos/todo_clipboard.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

namespace {

using notesx::report;

constexpr int WaitMs = notesx::WaitMs;

// The ids a to-do stream was written with; empty when it does not read.
QSet<qint64> streamIDs(TDB *DB, const QByteArray &Bytes)
{
    TToDoList list(DB, false);
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        list.TBaseTaskList::LoadFromStream(buffer);
    } catch (const EItemStreamError &) {
        return {};
    }
    QSet<qint64> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids << list.TQRVLItemList::Get(i)->idItem();
    return ids;
}

// To-dos as another instance writes them: a parent with a sub-to-do and one more to-do, ids of its
// own database (DB only lends the field definitions). Ids may be given: another kind's id, or one
// id twice, make a hostile stream.
QByteArray foreignStream(TDB *DB, qint64 ParentID = NewItemID(itToDo), qint64 ChildID = NewItemID(itToDo))
{
    TToDoList list(DB, false);
    const struct
    {
        qint64 ID, Parent;
        const char *Title;
    } rows[] = {
        {ParentID, 0, "Foreign parent"},
        {ChildID, ParentID, "Foreign child"},
        {NewItemID(itToDo), 0, "Foreign single"},
    };
    for (const auto &row : rows) {
        TToDo *toDo = list.AddNew();
        toDo->SetidItem(row.ID);
        toDo->SetidParent(row.Parent);
        toDo->SetTitle(QLatin1String(row.Title));
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    list.StoreToStream(out);
    return out.data();
}

// Where a to-do stream's record count sits: after the list's field definitions.
qsizetype countOffset(TDB *DB)
{
    TToDoList empty(DB, false);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    empty.StoreToStream(out);
    return out.data().size() - 4;
}

class ToDosXclipPeer : public ToDosPaneTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToDosPaneTest::SetUp());
        RegisterClipboardFormats();
    }
    // The pane on List with the keyboard in its tree: its Copy and Paste act on to-dos only then.
    void openFocused(qint64 List)
    {
        ASSERT_NO_FATAL_FAILURE(openPane(List));
        pane->CommandModifiers = [] { return Qt::KeyboardModifiers(); };
        pane->activateWindow();
        QApplication::setActiveWindow(pane.get());
        pane->ToDosVT->setFocus();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->commandTreeFocused(); }, WaitMs));
    }
    int toDoCount() { return db->ReadFieldAsInteger(QStringLiteral("select count(*) from ToDoEditView")); }
    // The to-dos stored in List other than Except, in the order a fresh load reads them: title,
    // parent's title, and whether the id is one the stream was written with.
    QString toDosIn(qint64 List, qint64 Except, const QSet<qint64> &WrittenIDs)
    {
        std::unique_ptr<TToDoList> list = reload(List);
        QStringList lines;
        for (int i = 0; i < list->Count(); ++i) {
            TToDo *toDo = list->Get(i);
            if (toDo->idItem() == Except)
                continue;
            auto *parent = dynamic_cast<TToDo *>(list->FindItem(toDo->idParent()));
            lines << QStringLiteral("%1|%2|%3")
                         .arg(toDo->Title(), parent ? parent->Title() : QStringLiteral("-"),
                              WrittenIDs.contains(toDo->idItem()) ? QStringLiteral("stream id")
                                                                  : QStringLiteral("new id"));
        }
        lines.sort();
        return lines.join(QStringLiteral(" ; "));
    }
};

} // namespace

// Our side's roles, run only by the tests below.

// Copies "Move house" with its sub-to-do and "Water plants", all three rows chosen, and keeps the
// clipboard.
TEST_F(ToDosXclipPeer, DISABLED_CopyOut)
{
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint64 move = storeToDo(home, QStringLiteral("Move house"));
    const qint64 van = storeToDo(home, QStringLiteral("Book the van"), -1, move);
    const qint64 plants = storeToDo(home, QStringLiteral("Water plants"));
    ASSERT_NO_FATAL_FAILURE(openFocused(home));
    SelectNodesByIDs(pane->ToDosVT, {QString::number(move), QString::number(van), QString::number(plants)});
    ASSERT_EQ(pane->ToDosVT->selectionModel()->selectedRows().size(), 3);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->Copy->isEnabled(); }, WaitMs));
    pane->Copy->trigger();
    ASSERT_TRUE(qrvltest::waitUntil(
        [] {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasFormat(ToDoClipboardFormat) && data->hasText();
        },
        WaitMs));
    report(QStringLiteral("copied"));
    qrvltest::serveUntilInputEnds(WaitMs);
}

// Pastes what another program offers into the list "Target" with the pane's Paste, no row focused,
// and reports what was stored and what the pane shows; then whether the reader rejects the bytes
// as damaged.
TEST_F(ToDosXclipPeer, DISABLED_PasteIn)
{
    const qint64 other = makeList(QStringLiteral("Other"));
    storeToDo(other, QStringLiteral("Resident"));
    const qint64 target = makeList(QStringLiteral("Target"));
    const qint64 own = storeToDo(target, QStringLiteral("Own"));
    // By title: the pasted to-dos bring the places they had in the list they were copied from.
    arrange = 306;
    ASSERT_NO_FATAL_FAILURE(openFocused(target));
    ASSERT_TRUE(qrvltest::waitUntil(
        [] {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasFormat(ToDoClipboardFormat);
        },
        WaitMs));
    QByteArray bytes;
    ASSERT_TRUE(GetClipboardStream(bytes, ToDoClipboardFormat));
    // No focused row: the paste goes to the list's top level.
    pane->ToDosVT->selectionModel()->clear();
    const int before = toDoCount();
    const bool enabled = qrvltest::waitUntil([&] { return pane->Paste->isEnabled(); }, WaitMs);
    report(QStringLiteral("enabled %1").arg(enabled ? 1 : 0));
    pane->Paste->trigger();
    const int stored = toDoCount() - before;
    report(QStringLiteral("stored %1").arg(stored));
    report(QStringLiteral("todos ") + toDosIn(target, own, streamIDs(db.get(), bytes)));
    // The pane shows the pasted rows once its rebuild has merged them.
    (void)qrvltest::waitUntil([&] { return paneTitles().size() >= 1 + stored; }, WaitMs);
    report(QStringLiteral("pane ") + paneTitles().join(QStringLiteral(" ; ")));
    TCategoryList categories(db.get());
    try {
        PasteToDosStream(bytes, qint32(other), 0, 0, false, categories, nullptr);
        report(QStringLiteral("raises 0"));
    } catch (const EItemStreamError &) {
        report(QStringLiteral("raises 1"));
    } catch (const std::exception &e) {
        report(QStringLiteral("raises other ") + QString::fromLocal8Bit(e.what()));
    }
}

namespace {

std::string said(notesx::Helper &Helper, const char *Word)
{
    const std::optional<QString> rest = Helper.waitFor(QLatin1String(Word));
    return rest ? rest->toStdString() : std::string("(no report)");
}

// A database of this side's own only writes and reads the streams.
class ToDosClipboardAcrossPrograms : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToDosWindowTest::SetUp());
        RegisterClipboardFormats();
        ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    }
    // Plants Bytes as our to-do format with xclip and runs the paste role on them.
    void pasteThroughXclip(const QByteArray &Bytes, const QString &Stored, const QString &ToDos,
                           const QString &Pane, const QString &Raises)
    {
        notesx::XclipIn other(x.display(), ToDoClipboardFormat, Bytes);
        ASSERT_TRUE(other.owning()) << other.errors().toStdString();
        notesx::Helper ours(QStringLiteral("ToDosXclipPeer.DISABLED_PasteIn"), x.display());
        EXPECT_EQ(said(ours, "enabled"), "1");
        EXPECT_EQ(said(ours, "stored"), Stored.toStdString());
        EXPECT_EQ(said(ours, "todos"), ToDos.toStdString());
        EXPECT_EQ(said(ours, "pane"), Pane.toStdString());
        EXPECT_EQ(said(ours, "raises"), Raises.toStdString());
        EXPECT_TRUE(ours.finish()) << "the pane's side failed or crashed";
    }
    notesx::XServer x;
};

} // namespace

// Damaged and hostile data in our format: nothing is stored, the pane shows its own to-do alone,
// the reader raises its stream error, and the pane lives on.
TEST_F(ToDosClipboardAcrossPrograms, DamagedToDoDataStoresNothing)
{
    const QByteArray good = foreignStream(db.get());
    const qint64 twice = NewItemID(itToDo);
    QByteArray hugeCount = good;
    hugeCount.replace(countOffset(db.get()), 4, QByteArray("\xff\xff\xff\x7f", 4));
    const struct
    {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"half a stream", good.left(good.size() / 2)},
        {"last byte missing", good.chopped(1)},
        {"count cut short", good.left(countOffset(db.get()) + 2)},
        {"count of two billion", hugeCount},
        {"plain words", QByteArray("not a to-do at all")},
        {"one to-do's id twice", foreignStream(db.get(), twice, twice)},
        {"a note's id", foreignStream(db.get(), NewItemID(itNote))},
        {"a task's id", foreignStream(db.get(), NewItemID(itTask))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(pasteThroughXclip(c.Bytes, QStringLiteral("0"), QString(),
                                                  QStringLiteral("Own"), QStringLiteral("1")));
    }
}

// Our copy seen by another program: the chosen to-dos as plain text, in their order, between the
// plain form's separator lines; the stream byte for byte, with the sub-to-do, which pasted into
// another database's list makes our own to-dos there under new ids.
TEST_F(ToDosClipboardAcrossPrograms, OurCopyReachesAnotherProgramAndPastesBack)
{
    QByteArray stream;
    {
        notesx::Helper ours(QStringLiteral("ToDosXclipPeer.DISABLED_CopyOut"), x.display());
        ASSERT_EQ(said(ours, "copied"), "");
        const QByteArray targets = notesx::xclipOut(x.display(), QStringLiteral("TARGETS"));
        EXPECT_TRUE(targets.contains(ToDoClipboardFormat.toUtf8())) << targets.constData();
        EXPECT_TRUE(targets.contains("text/plain")) << targets.constData();
        const QString text = QString::fromUtf8(notesx::xclipOut(x.display(), QStringLiteral("UTF8_STRING")));
        // Each to-do with where it sits: the top level, or below its parent.
        const QString separator = QStringLiteral("\r\n\r\n-------------------------\r\n\r\n");
        const QString path = QStringLiteral("\r\n\r\n") + LangText(1966) + QStringLiteral(": ");
        EXPECT_EQ(text.toStdString(), ("Move house" + path + "\\" + separator + "Book the van" + path +
                                       "\\Move house\\" + separator + "Water plants" + path + "\\")
                                          .toStdString());
        stream = notesx::xclipOut(x.display(), ToDoClipboardFormat);
        EXPECT_TRUE(ours.finish());
    }
    TToDoList copied(db.get(), false);
    {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_NO_THROW(copied.TBaseTaskList::LoadFromStream(buffer));
    }
    ASSERT_EQ(copied.Count(), 3);
    QStringList titles;
    for (int i = 0; i < copied.Count(); ++i)
        titles << copied.Get(i)->Title();
    titles.sort();
    EXPECT_EQ(titles, QStringList({"Book the van", "Move house", "Water plants"}));

    pasteThroughXclip(stream, QStringLiteral("3"),
                      QStringLiteral("Book the van|Move house|new id ; Move house|-|new id ; "
                                     "Water plants|-|new id"),
                      QStringLiteral("Move house ;   Book the van ; Own ; Water plants"),
                      QStringLiteral("0"));
}
