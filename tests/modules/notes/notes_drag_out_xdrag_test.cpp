// Notes dragged out of the note tree on a real X server, with the mouse driven by xdotool: dropped
// into another program they arrive as one .docx per note, written when that program asks for them;
// let go inside the tree they are moved there. Both sides are this test program run again on the
// display in a helper role (the disabled tests below).

#include "tests/modules/notes/notes_form_fixture.h"
#include "tests/modules/notes/notes_x_peers.h"

#include "app/core/program_folders.h"
#include "exchange/importexport/notes_html/note_export.h"
#include "modules/notes/notes_services.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace {

using notesx::report;

QString globalPoint(QWidget *Widget, QPoint At)
{
    const QPoint global = Widget->mapToGlobal(At);
    return QStringLiteral("%1 %2").arg(global.x()).arg(global.y());
}

QPoint pointOf(const std::optional<QString> &Text)
{
    const QStringList parts = Text.value_or(QString()).split(u' ', Qt::SkipEmptyParts);
    return parts.size() >= 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint();
}

class NotesXDragPeer : public NotesFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NotesFormTest::SetUp());
        m_savedTemp = TempFolder;
        TempFolder = dir.path() + QStringLiteral("/Temp/");
        QDir().mkpath(TempFolder);
        // As the program fills it.
        NotesServices().ExportNotesToFile = [](TNoteList &Notes, const QString &FileName) {
            return ExportNotesToFile(Notes, FileName, false);
        };
    }
    void TearDown() override
    {
        NotesFormTest::TearDown();
        NotesServices().ExportNotesToFile = nullptr;
        TempFolder = m_savedTemp;
    }
    // Every stored note of the notebook as "title>parent title@index", by title.
    QString storedShape(qint32 Tree)
    {
        TNoteList list(db.get(), false);
        list.LoadTree(Tree);
        QStringList rows;
        for (int i = 0; i < list.Count(); ++i) {
            TNote *note = list.Items(i);
            const int parent = list.IndexOfItem(note->idParent());
            rows << QStringLiteral("%1>%2@%3")
                        .arg(note->Title(), parent >= 0 ? list.Items(parent)->Title() : QStringLiteral("-"))
                        .arg(note->Index());
        }
        rows.sort();
        return rows.join(u',');
    }
    QString rowPoint(qint64 ID)
    {
        TTreeNode *node = noteNode(ID);
        if (!node)
            return QStringLiteral("none");
        const QRect rect = form->NotesVT->visualRect(form->NotesModel->indexOf(node));
        return globalPoint(form->NotesVT->viewport(), rect.center());
    }
    QString m_savedTemp;
};

} // namespace

// The window's side: Garden (with the sub-note Seeds) and Cellar selected, Kitchen beside them.
// Reports where the rows are, each drag's start and end, the row a drag inside the tree would drop
// on, and the stored notes after every drag; runs until the test closes its input.
TEST_F(NotesXDragPeer, DISABLED_Source)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    const qint64 garden = storeNote(home, QStringLiteral("Garden"), 0, {QStringLiteral("soil and compost")});
    storeNote(home, QStringLiteral("Seeds"), garden, {QStringLiteral("seed list")});
    const qint64 kitchen = storeNote(home, QStringLiteral("Kitchen"), 0, {QStringLiteral("pots")});
    const qint64 cellar = storeNote(home, QStringLiteral("Cellar"), 0, {QStringLiteral("wine racks")});
    ASSERT_NO_FATAL_FAILURE(open(true));
    form->setGeometry(0, 0, 860, 560);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(garden));
    QItemSelectionModel *selection = form->NotesVT->selectionModel();
    selection->select(form->NotesModel->indexOf(noteNode(cellar)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(selection->selectedRows().size(), 2);

    // Timers run inside the drag's own loop too. A drag is the tree's QDrag, from its start until
    // Qt deletes it at the end.
    QPointer<QDrag> drag;
    int drags = 0;
    QString lastTarget;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!drag) {
            if (auto *running = form->NotesVT->findChild<QDrag *>()) {
                drag = running;
                lastTarget.clear();
                report(QStringLiteral("dragging"));
                QObject::connect(running, &QObject::destroyed, [&] {
                    report(QStringLiteral("enddrag %1").arg(++drags));
                    report(QStringLiteral("stored ") + storedShape(home));
                });
            }
            return;
        }
        const TNote *note = TNotesForm::NodeNote(form->NotesModel->nodeOf(form->NotesVT->dropTarget()));
        const QString target = note ? note->Title() : QString();
        if (target != lastTarget) {
            lastTarget = target;
            if (!target.isEmpty())
                report(QStringLiteral("target ") + target);
        }
    });
    watch.start(20);
    report(QStringLiteral("stored ") + storedShape(home));
    report(QStringLiteral("garden ") + rowPoint(garden));
    report(QStringLiteral("kitchen ") + rowPoint(kitchen));
    report(QStringLiteral("ready"));
    qrvltest::serveUntilInputEnds(4 * notesx::WaitMs);
}

// Another program that takes files: it copies what is dropped into its own folder at the drop, as
// a file manager does, and reports the copies.
TEST(NotesXDragPeerTarget, DISABLED_Target)
{
    QTemporaryDir kept;
    struct Target : QWidget
    {
        QString folder;
        bool dropped = false;
        void dragEnterEvent(QDragEnterEvent *e) override
        {
            if (e->mimeData()->hasUrls())
                e->acceptProposedAction();
        }
        void dragMoveEvent(QDragMoveEvent *e) override
        {
            e->acceptProposedAction();
            report(QStringLiteral("over"));
        }
        void dropEvent(QDropEvent *e) override
        {
            QStringList copies;
            for (const QUrl &url : e->mimeData()->urls()) {
                const QString copy = folder + u'/' + QFileInfo(url.toLocalFile()).fileName();
                if (QFile::copy(url.toLocalFile(), copy))
                    copies << copy;
                else
                    copies << QStringLiteral("missing:") + url.toString();
            }
            e->setDropAction(Qt::CopyAction);
            e->accept();
            report(QStringLiteral("drop ") + copies.join(u'|'));
            dropped = true;
        }
    } target;
    target.folder = kept.path();
    target.setAcceptDrops(true);
    target.setGeometry(900, 60, 320, 320);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    report(QStringLiteral("ready ") + globalPoint(&target, target.rect().center()));
    // The copies stay until the test has read them.
    qrvltest::serveUntilInputEnds(4 * notesx::WaitMs);
}

namespace {

// The text of a zip member, through the archiver.
QByteArray zipMember(const QString &Zip, const QString &Member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), Zip, Member});
    if (!unzip.waitForFinished(notesx::WaitMs) || unzip.exitStatus() != QProcess::NormalExit ||
        unzip.exitCode() != 0)
        return {};
    return unzip.readAllStandardOutput();
}

std::string said(notesx::Helper &Helper, const char *Word)
{
    const std::optional<QString> rest = Helper.waitFor(QLatin1String(Word));
    return rest ? rest->toStdString() : std::string("(no report)");
}

class NotesDragAcrossPrograms : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start"; }
    bool xdotool(const QStringList &Arguments) { return x.xdotool(Arguments); }
    bool moveTo(QPoint At)
    {
        return xdotool({"mousemove", QString::number(At.x()), QString::number(At.y())});
    }
    notesx::XServer x;
};

} // namespace

TEST_F(NotesDragAcrossPrograms, DraggedOutNotesArriveAsOneDocxEachAndADragInsideMovesThem)
{
    notesx::Helper source(QStringLiteral("NotesXDragPeer.DISABLED_Source"), x.display());
    notesx::Helper target(QStringLiteral("NotesXDragPeerTarget.DISABLED_Target"), x.display());
    const std::string before = said(source, "stored");
    ASSERT_EQ(before, "Cellar>-@0,Garden>-@0,Kitchen>-@0,Seeds>Garden@0");
    const QPoint garden = pointOf(source.waitFor(QStringLiteral("garden")));
    const QPoint kitchen = pointOf(source.waitFor(QStringLiteral("kitchen")));
    ASSERT_EQ(said(source, "ready"), "");
    const QPoint drop = pointOf(target.waitFor(QStringLiteral("ready")));
    ASSERT_FALSE(garden.isNull());
    ASSERT_FALSE(kitchen.isNull());
    ASSERT_FALSE(drop.isNull());

    // Out of the window onto the other program.
    ASSERT_TRUE(moveTo(garden));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(moveTo(garden + QPoint(QApplication::startDragDistance() + 6, 0)));
    ASSERT_EQ(said(source, "dragging"), "");
    ASSERT_TRUE(moveTo(drop));
    ASSERT_NE(said(target, "over"), "(no report)");
    // A second move, so that the target's first answer has reached our side.
    ASSERT_TRUE(moveTo(drop + QPoint(4, 4)));
    ASSERT_NE(said(target, "over"), "(no report)");
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    const std::string dropped = said(target, "drop");
    ASSERT_EQ(said(source, "enddrag"), "1");
    // Nothing moved or went from the tree.
    EXPECT_EQ(said(source, "stored"), before);

    QStringList copies = QString::fromStdString(dropped).split(u'|', Qt::SkipEmptyParts);
    QStringList names;
    for (const QString &copy : copies)
        names << QFileInfo(copy).fileName();
    names.sort();
    ASSERT_EQ(names, (QStringList{"Cellar.docx", "Garden.docx", "Seeds.docx"})) << dropped;
    const struct
    {
        const char *Name, *Own;
    } files[] = {
        {"Cellar.docx", "wine racks"},
        {"Garden.docx", "soil and compost"},
        {"Seeds.docx", "seed list"},
    };
    const char *allTexts[] = {"wine racks", "soil and compost", "seed list", "pots"};
    for (const auto &file : files) {
        SCOPED_TRACE(file.Name);
        const QString path = copies.filter(QLatin1String(file.Name)).value(0);
        // A zip (the archiver reads its member) whose document holds the note's own text only.
        const QByteArray document = zipMember(path, QStringLiteral("word/document.xml"));
        ASSERT_FALSE(document.isEmpty());
        for (const char *text : allTexts)
            EXPECT_EQ(document.contains(text), qstrcmp(text, file.Own) == 0) << text;
    }

    // Inside the tree, onto Kitchen: the selected notes move under it in their row order, the
    // sub-note stays with its parent, and nothing reaches the other program.
    ASSERT_TRUE(moveTo(garden));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(moveTo(garden + QPoint(QApplication::startDragDistance() + 6, 0)));
    ASSERT_EQ(said(source, "dragging"), "");
    ASSERT_TRUE(moveTo(kitchen));
    ASSERT_TRUE(moveTo(kitchen + QPoint(3, 0)));
    ASSERT_EQ(said(source, "target"), "Kitchen");
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_EQ(said(source, "enddrag"), "2");
    EXPECT_EQ(said(source, "stored"), "Cellar>Kitchen@0,Garden>Kitchen@1,Kitchen>-@0,Seeds>Garden@0");
    EXPECT_TRUE(source.finish());
    EXPECT_TRUE(target.finish());
    EXPECT_EQ(target.waitFor(QStringLiteral("drop")), std::nullopt) << "a second drop outside";
}
