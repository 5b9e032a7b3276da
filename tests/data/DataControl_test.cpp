/*
 * Exercises a database-backed record control and the widgets bound to it, on a small SQLite file
 * rebuilt in a temporary folder for each test. A control takes a path and a record source, and
 * Refresh() then opens the list; moving through it first stores changed text from a bound box and
 * then loads the next record. What reached the disk is read back through a separate, short-lived
 * connection, so the checks do not rest on what the control holds in memory. Failures take two
 * ways: Refresh() returns false and leaves its reason in LastError(), while a failed store shows a
 * message, which the scripted dialogs record.
 */
#include "platform/data/DataControl.h"
#include "platform/ui/Dialogs.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Makes a database file from SQL statements through a connection of its own.
void makeDatabase(const QString &path, const QStringList &statements)
{
    {
        // The inner block ends the life of the handle and its queries before removeDatabase() is
        // called; Qt warns that the connection is still in use if a copy is alive at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        // A failed ASSERT leaves only this helper, but since SetUp() calls it, googletest then
        // skips the test body.
        ASSERT_TRUE(db.open());
        for (const QString &s : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
}

// Returns the first column of the first row. A failed query, an empty result and a NULL all give
// an empty string, so only a non-empty expected value proves a store.
QString readField(const QString &path, const QString &sql)
{
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "reader");
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        if (q.exec(sql) && q.next())
            value = q.value(0).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase("reader");
    return value;
}

// Controls local to a test are destroyed before these members, so their files are closed by the
// time the temporary folder is removed.
class DataControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath("plan.pag");
        // The tests lean on these rows: Menu5 has a NULL in its second record, help has a title
        // with an apostrophe, and Empty has a column but no rows. Rowids count from 1 in the order
        // of insertion, which lets a test check one given record on disk.
        makeDatabase(path, {
                               "CREATE TABLE \"Menu5\" (\"question\" TEXT, \"reponse\" TEXT, \"pagedelaide\" INTEGER)",
                               "INSERT INTO \"Menu5\" VALUES ('Q1', 'A1', 5), ('Q2', NULL, 6), ('Q3', 'A3', 7)",
                               "CREATE TABLE \"help\" (\"Page\" INTEGER, \"titre\" TEXT, \"tex\" TEXT)",
                               "INSERT INTO \"help\" VALUES (1, 'One', 'x'), (2, 'Two', 'y'), (3, 'It''s', 'z')",
                               "CREATE TABLE \"Empty\" (\"a\" TEXT)",
                           });
    }
    QTemporaryDir dir;
    QString path;
    // Answers and records the message boxes, so a test can also prove that none was shown.
    ui::ScopedScriptedDialogs dialogs;
};

} // namespace

TEST_F(DataControlTest, WalksTheListWithBofAndEofLeftTrueAtBothEnds)
{
    db::DataControl data;
    data.setDatabaseName(path);
    data.setRecordSource("Menu5");
    ASSERT_TRUE(data.Refresh()) << data.LastError().toStdString();
    // This reference is used again after the second Refresh() below, so the control has to keep
    // the same Recordset object when it reopens.
    db::Recordset &rs = data.Recordset();
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Bof());
    EXPECT_FALSE(rs.Eof());
    EXPECT_EQ(rs.FieldText("question"), "Q1");

    EXPECT_TRUE(rs.MoveNext());
    EXPECT_EQ(rs.FieldText("question"), "Q2");
    EXPECT_EQ(rs.FieldText("reponse"), ""); // NULL reads as the empty text
    // From Q2 the first move reaches Q3 and the second passes it.
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.FieldText("question"), "");
    EXPECT_TRUE(rs.MoveNext()); // past the end again: no error, still EOF
    EXPECT_TRUE(rs.Eof());
    // The end is one single place: however often MoveNext() was called there, one step back gives
    // the last record. The start behaves the same way below.
    rs.MovePrevious();
    EXPECT_EQ(rs.FieldText("question"), "Q3");

    rs.MoveFirst();
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    rs.MoveNext();
    EXPECT_EQ(rs.FieldText("question"), "Q1");
    rs.MoveLast();
    // Positions count from 0, so the last of three records is 2.
    EXPECT_EQ(rs.AbsolutePosition(), 2);

    // An empty list stands at both ends at once. Moves still return true there, because false
    // means that a move was refused, not that no record was reached.
    data.setRecordSource("Empty");
    ASSERT_TRUE(data.Refresh());
    EXPECT_TRUE(rs.Bof());
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.MoveNext());
    EXPECT_TRUE(rs.MovePrevious());
}

TEST_F(DataControlTest, NamesMatchWithoutRegardToCaseAndSeparator)
{
    db::DataControl data;
    // Another letter case and a backslash still reach the file.
    data.setDatabaseName(dir.path() + "\\PLAN.Pag");
    data.setRecordSource("menu5");
    ASSERT_TRUE(data.Refresh()) << data.LastError().toStdString();
    // openedPath() gives the name as it stands on disk, not as it was set: PLAN.Pag comes back as
    // plan.pag.
    EXPECT_EQ(data.openedPath(), path);
    EXPECT_EQ(data.Recordset().FieldText("Question"), "Q1");
    EXPECT_EQ(data.Recordset().FieldText("REPONSE"), "A1");

    db::BoundLabel label;
    // The label is attached when the list is already on a record, so it has to load its text at
    // once instead of waiting for a move.
    label.setDataSource(&data);
    label.setDataField("Reponse");
    EXPECT_EQ(label.Caption(), "A1");
    data.Recordset().MoveLast();
    EXPECT_EQ(label.Caption(), "A3");

    // Relative names are taken from the current directory.
    const QString before = QDir::currentPath();
    // The current directory belongs to the whole process and must be put back. EXPECT_TRUE lets
    // the test run on to the restoring line, where a failed ASSERT would return before it.
    QDir::setCurrent(dir.path());
    db::DataControl relative;
    relative.setDatabaseName("Plan.PAG");
    relative.setRecordSource("HELP");
    EXPECT_TRUE(relative.Refresh());
    QDir::setCurrent(before);
}

TEST_F(DataControlTest, SettingsTakeEffectAtRefresh)
{
    db::DataControl data;
    data.setDatabaseName(path);
    data.setRecordSource("Menu5");
    ASSERT_TRUE(data.Refresh());
    data.Recordset().MoveNext();
    data.setRecordSource("help");
    // Still the old list, on the same record.
    EXPECT_EQ(data.Recordset().FieldText("question"), "Q2");
    // Moving still works on the old list too, so the text above is not just a leftover from the
    // last load.
    data.Recordset().MoveFirst();
    EXPECT_EQ(data.Recordset().FieldText("question"), "Q1");
    ASSERT_TRUE(data.Refresh());
    EXPECT_EQ(data.Recordset().FieldText("titre"), "One");
}

// A usable criterion is one field, an equals sign and one number or quoted text. Field names may
// be in brackets and in another letter case, a doubled quote stands for one, and 3.0 equals the
// stored integer 3. The cases with OR, with another operator, with a missing or bare-word value or
// with an unknown field count as no match.
TEST_F(DataControlTest, FindFirstTakesOnlyAFieldAndOneValue)
{
    db::DataControl data;
    data.setDatabaseName(path);
    data.setRecordSource("help");
    ASSERT_TRUE(data.Refresh());
    db::Recordset &rs = data.Recordset();

    EXPECT_TRUE(rs.FindFirst("Page = 2"));
    EXPECT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.FieldText("titre"), "Two");

    // The cases share one recordset and run in order. A miss leaves the position alone, so the
    // first seven stay on Two, where the search above put it; after that each hit moves it.
    // Reordering them changes the expected titles.
    struct Case {
        const char *criterion;
        bool found;
        const char *title; // where the recordset stands afterwards
    } cases[] = {
        {"Page = 2 OR 1=1", false, "Two"},
        {"Page = ", false, "Two"},
        {"Page = abc", false, "Two"},
        {"Page = 9", false, "Two"},
        {"Nothing = 1", false, "Two"},
        {"Page > 1", false, "Two"},
        {"titre = 'One' OR 'a'='a'", false, "Two"},
        {"titre = 'It''s'", true, "It's"},
        {"page=1", true, "One"},
        {"[titre] = \"Two\"", true, "Two"},
        {"Page = 3.0", true, "It's"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rs.FindFirst(c.criterion), c.found) << c.criterion;
        EXPECT_EQ(rs.NoMatch(), !c.found) << c.criterion;
        EXPECT_EQ(rs.FieldText("titre"), c.title) << c.criterion;
    }
    // Nothing was changed by the odd criteria.
    EXPECT_EQ(readField(path, "SELECT count(*) FROM help"), "3");
}

TEST_F(DataControlTest, MissingBadOrIncompleteFilesAreReportedAndNeverCreated)
{
    db::DataControl data;
    data.setRecordSource("Menu5");

    data.setDatabaseName(dir.filePath("absent.pag"));
    EXPECT_FALSE(data.Refresh());
    EXPECT_TRUE(data.LastError().contains("absent.pag")) << data.LastError().toStdString();
    // SQLite by default creates a missing file when it opens one, so the failed open must be seen
    // to leave nothing behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("absent.pag")));
    EXPECT_TRUE(data.Recordset().Eof());

    QFile junk(dir.filePath("junk.pag"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The file must have content: SQLite accepts a file of zero bytes as a new, empty database,
    // which would give a different error.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    data.setDatabaseName(junk.fileName());
    EXPECT_FALSE(data.Refresh());
    EXPECT_TRUE(data.LastError().contains("not a Tessaro database")) << data.LastError().toStdString();
    // and why: what SQLite found
    EXPECT_TRUE(data.LastError().contains("database. It cannot be read: ")) << data.LastError().toStdString();
    EXPECT_TRUE(data.LastError().contains("not a database")) << data.LastError().toStdString();
    EXPECT_EQ(QFileInfo(junk.fileName()).size(), 4096);

    // a folder where the plan should be: the message says so
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.pag"));
    data.setDatabaseName(dir.filePath("folder.pag"));
    EXPECT_FALSE(data.Refresh());
    EXPECT_TRUE(data.LastError().startsWith("The file \"")) << data.LastError().toStdString();
    EXPECT_TRUE(data.LastError().endsWith("\" does not exist. It is a folder.")) << data.LastError().toStdString();

    data.setDatabaseName(path);
    // Here the file itself is good and only the table is missing. The recordset must end up empty
    // all the same, not keep an earlier list.
    data.setRecordSource("Menu9");
    EXPECT_FALSE(data.Refresh());
    EXPECT_TRUE(data.LastError().contains("Menu9"));
    EXPECT_TRUE(data.Recordset().Bof());
    EXPECT_EQ(data.Recordset().FieldText("question"), "");

    data.setDatabaseName("");
    EXPECT_FALSE(data.Refresh());
    EXPECT_TRUE(dialogs.asked().empty()); // the caller reports these
}

TEST_F(DataControlTest, BoundTextBoxStoresOnMoveRefreshAndCloseWhileAnotherControlReads)
{
    QWidget window;
    // The window owns the control and the box and deletes them, so neither is deleted here.
    db::DataControl *data = new db::DataControl(&window);
    data->setDatabaseName(path);
    data->setRecordSource("Menu5");
    ASSERT_TRUE(data->Refresh());
    auto *box = new db::BoundTextBox(true, &window);
    box->setDataField("reponse");
    box->setDataSource(data);
    EXPECT_EQ(box->Text(), "A1");
    // Loading a record must not count as a change, or merely moving through the list would write
    // to the file.
    EXPECT_FALSE(box->DataChanged());

    // A second control holds the same file open and has read from it.
    db::DataControl reader;
    reader.setDatabaseName(path);
    reader.setRecordSource("menu5");
    ASSERT_TRUE(reader.Refresh());
    EXPECT_EQ(reader.Recordset().FieldText("reponse"), "A1");

    box->setText("first line\nsecond line");
    // The move writes the changed text to record 1 before it loads record 2 into the box.
    EXPECT_TRUE(data->Recordset().MoveNext());
    EXPECT_EQ(box->Text(), ""); // record 2 has NULL
    // Line breaks are \n in the box and \r\n in the file. FieldText() gives the stored form; the
    // box turns it back when it loads.
    EXPECT_EQ(readField(path, "SELECT reponse FROM Menu5 WHERE rowid = 1"), "first line\r\nsecond line");
    ASSERT_TRUE(reader.Refresh());
    EXPECT_EQ(reader.Recordset().FieldText("reponse"), "first line\r\nsecond line");

    // Stored at refresh.
    box->setText("two");
    // The order matters: the text goes to record 2 first, and only then is the list reopened on
    // record 1.
    ASSERT_TRUE(data->Refresh());
    EXPECT_EQ(readField(path, "SELECT reponse FROM Menu5 WHERE rowid = 2"), "two");
    EXPECT_EQ(box->Text(), "first line\nsecond line"); // back on record 1, line breaks as typed

    // Stored when the window closes, very long text whole.
    data->Recordset().MoveLast();
    const QString longText = QString(60000, QChar('w')) + "\nend";
    box->setText(longText);
    // Qt sends the close event even to a window that was never shown, and the store happens while
    // it is handled.
    EXPECT_TRUE(window.close());
    // The stored length is 60000 plus 5: the line break becomes two characters and "end" adds
    // three.
    EXPECT_EQ(readField(path, "SELECT length(reponse) FROM Menu5 WHERE rowid = 3"), QString::number(60000 + 5));
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(DataControlTest, AFailedStoreKeepsTheTextAndCancelsTheMoveAndTheClose)
{
    QWidget window;
    db::DataControl *data = new db::DataControl(&window);
    data->setDatabaseName(path);
    data->setRecordSource("Menu5");
    ASSERT_TRUE(data->Refresh());
    auto *box = new db::BoundTextBox(true, &window);
    box->setDataField("reponse");
    box->setDataSource(data);
    // Shown so that isVisible() can tell below that the refused close left the window open.
    window.show();

    // The file turns read-only after the control has opened it, so the store itself has to meet
    // the problem.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    box->setText("typed");
    EXPECT_FALSE(data->Recordset().MoveNext());
    EXPECT_EQ(data->Recordset().AbsolutePosition(), 0);
    EXPECT_EQ(box->Text(), "typed");
    // One failed move gives one message. ASSERT stops the test here if there is none, because
    // last() needs an entry.
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.last().text.contains("read-only")) << dialogs.last().text.toStdString();
    EXPECT_TRUE(dialogs.last().text.contains("plan.pag"));

    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(box->Text(), "typed");

    // Deleted under the window: the same.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(path);
    EXPECT_FALSE(data->UpdateRecord());
    EXPECT_TRUE(dialogs.last().text.contains("no longer exists"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(box->Text(), "typed");
    // Clearing the flag gives the text up. With nothing left to store, the close goes through
    // although the file is gone.
    box->setDataChanged(false);
    EXPECT_TRUE(window.close());
}

TEST_F(DataControlTest, AStoreIntoABusyFileIsReportedAndKeepsTheText)
{
    db::DataControl data;
    data.setDatabaseName(path);
    data.setRecordSource("Menu5");
    ASSERT_TRUE(data.Refresh());
    db::BoundTextBox box(true);
    box.setDataField("reponse");
    box.setDataSource(&data);
    {
        // Another program holds the file for writing for the whole attempt.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-writer");
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        // BEGIN EXCLUSIVE takes the lock at once, while a plain BEGIN takes none until a statement
        // needs it.
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
        box.setText("typed while busy");
        EXPECT_FALSE(data.Recordset().MoveNext());
        // The lock has to go before the second move below, which must succeed.
        QSqlQuery(other).exec("ROLLBACK");
        other.close();
    }
    QSqlDatabase::removeDatabase("other-writer");
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.last().text.contains("busy")) << dialogs.last().text.toStdString();
    EXPECT_EQ(box.Text(), "typed while busy");
    EXPECT_EQ(data.Recordset().AbsolutePosition(), 0);
    // Once the other writer is done, the same move stores it.
    EXPECT_TRUE(data.Recordset().MoveNext());
    EXPECT_EQ(readField(path, "SELECT reponse FROM Menu5 WHERE rowid = 1"), "typed while busy");
}

TEST_F(DataControlTest, AWriterWaitsForNoReaderOfTheSameFile)
{
    // Many controls open on one file, each reading, while one writes in turn.
    std::vector<std::unique_ptr<db::DataControl>> readers;
    for (int i = 0; i < 4; ++i) {
        auto r = std::make_unique<db::DataControl>();
        r->setDatabaseName(path);
        r->setRecordSource("Menu5");
        ASSERT_TRUE(r->Refresh());
        // Leaves the reader on its second record, so that MoveFirst() in the loop below is a real
        // move.
        r->Recordset().MoveNext();
        readers.push_back(std::move(r));
    }
    db::DataControl writer;
    writer.setDatabaseName(path);
    writer.setRecordSource("Menu5");
    ASSERT_TRUE(writer.Refresh());
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(writer.Recordset().setField("reponse", QString::number(i))) << writer.LastError().toStdString();
        // The readers take turns, five times each over 20 writes. One that kept a read transaction
        // open would hold up the writer or show an old value; here each sees the new value without
        // a Refresh().
        readers[i % 4]->Recordset().MoveFirst();
        EXPECT_EQ(readers[i % 4]->Recordset().FieldText("reponse"), QString::number(i));
    }
}

TEST_F(DataControlTest, SingleLineBoxKeepsItsMaximumLength)
{
    db::DataControl data;
    data.setDatabaseName(path);
    data.setRecordSource("help");
    ASSERT_TRUE(data.Refresh());
    // The flag picks the editor: false gives a single line behind lineEdit(), true a multi-line
    // one behind textEdit().
    db::BoundTextBox box(false);
    box.setMaxLength(5);
    box.setDataField("titre");
    box.setDataSource(&data);
    // The box already holds One, so only two of the eight letters fit under the limit of 5.
    box.lineEdit()->insert("abcdefgh");
    EXPECT_EQ(box.Text().size(), 5);

    // QPlainTextEdit has no length limit of its own, so the bound box has to cut the text, even
    // with no data source attached.
    db::BoundTextBox multi(true);
    multi.setMaxLength(4);
    multi.textEdit()->insertPlainText("abcdefgh");
    EXPECT_EQ(multi.Text(), "abcd");
}

TEST_F(DataControlTest, AddNewAppendsAnEmptyCurrentRecord)
{
    db::DataControl data;
    data.setDatabaseName(path);
    data.setRecordSource("Empty");
    ASSERT_TRUE(data.Refresh());
    // The new record is current at once, so setField() can follow without a move, and its value is
    // in the file without a further call.
    ASSERT_TRUE(data.Recordset().AddNew());
    EXPECT_TRUE(data.Recordset().hasCurrent());
    EXPECT_TRUE(data.Recordset().setField("A", "v"));
    EXPECT_EQ(readField(path, "SELECT a FROM Empty"), "v");
}
