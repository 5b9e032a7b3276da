/*
 * Binds labels and text boxes to one table of an SQLite file. DataControl::Refresh opens the file
 * and gives the Recordset the table's rowids; the Recordset then holds the values of just the
 * current row and emits the control's currentChanged, on which the widgets reload. Typed text goes
 * the other way: storeBound asks each box to store, and the box writes through
 * Recordset::setField. This has to happen before the position changes or the connection closes,
 * because a box writes to whatever record is current. When a write fails, the user chooses between
 * keeping the text and discarding it.
 */
#include "platform/data/DataControl.h"

#include "platform/ui/Dialogs.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace db {

namespace {

// Qt keeps connections in a process-wide table by name, and adding a name twice replaces the
// earlier connection. Counting up gives each Refresh a name of its own.
int g_connectionSerial = 0;

// Table and column names cannot be bound as query values, so they are put into the SQL as quoted
// identifiers. An inner quote is doubled: a"b becomes "a""b".
QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Platform line breaks in storage, "\n" on screen.
QString toStored(const QString &text)
{
    QString s = text;
    // Everything is brought to "\n" first; expanding at once would turn an existing "\r\n" into
    // "\r\r\n".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

QString toShown(const QString &text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// True if owner, group or others have write permission. It recognises a file marked read-only, not
// whether this process may write to it.
bool hasWriteBit(const QFileInfo &fi)
{
    const QFile::Permissions p = fi.permissions();
    return p & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
}

} // namespace

// ---------------- Recordset ----------------

bool Recordset::Bof() const
{
    // The position runs from -1, before the first record, to the record count, after the last. An
    // empty list is at both ends at once.
    return m_rowids.isEmpty() || m_pos < 0;
}

bool Recordset::Eof() const
{
    return m_rowids.isEmpty() || m_pos >= m_rowids.size();
}

int Recordset::AbsolutePosition() const
{
    return hasCurrent() ? m_pos : -1;
}

void Recordset::clear()
{
    m_table.clear();
    m_columns.clear();
    m_rowids.clear();
    m_values.clear();
    m_pos = -1;
    m_noMatch = false;
}

// Ignores case, as SQLite does for column names. The result indexes m_columns and, when a row is
// loaded, m_values too.
int Recordset::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Reads the current row afresh by its rowid. Without a current record, or when the row is gone,
// m_values stays empty and each field reads as an invalid value.
void Recordset::load()
{
    m_values.clear();
    if (!hasCurrent() || !m_owner->isOpen())
        return;
    // The false keeps Qt from opening the connection as a side effect of looking it up.
    QSqlDatabase dbc = QSqlDatabase::database(m_owner->connectionName(), false);
    QSqlQuery q(dbc);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoted(m_table)))) {
        m_owner->fail(q.lastError().text());
        return;
    }
    q.addBindValue(m_rowids[m_pos]);
    if (q.exec() && q.next()) {
        const QSqlRecord rec = q.record();
        m_values.resize(m_columns.size());
        // Values are looked up by name and stored in the order of m_columns, so one index serves
        // both lists.
        for (int i = 0; i < m_columns.size(); ++i)
            m_values[i] = q.value(rec.indexOf(m_columns[i]));
    } else if (q.lastError().isValid()) {
        m_owner->fail(q.lastError().text());
    }
    // The record was deleted by someone else: it reads as empty.
    q.finish();
}

// Box text is stored while m_pos still names the record it belongs to; if the user keeps editing,
// the position does not change. The clamp lets the position rest one step outside the list: with 3
// records, 3 is allowed and means Eof.
bool Recordset::moveTo(int position)
{
    if (!m_owner->storeBound())
        return false;
    const int n = m_rowids.size();
    m_pos = std::clamp(position, -1, n);
    load();
    emit m_owner->currentChanged();
    return true;
}

bool Recordset::MoveFirst()
{
    return moveTo(m_rowids.isEmpty() ? -1 : 0);
}

bool Recordset::MoveLast()
{
    return moveTo(m_rowids.isEmpty() ? -1 : m_rowids.size() - 1);
}

bool Recordset::MoveNext()
{
    if (m_rowids.isEmpty() || m_pos >= m_rowids.size())
        return true; // already past the end: stays there, no error
    return moveTo(m_pos + 1);
}

bool Recordset::MovePrevious()
{
    // Already before the first record: nothing is stored and no signal is sent.
    if (m_rowids.isEmpty() || m_pos < 0)
        return true;
    return moveTo(m_pos - 1);
}

QVariant Recordset::Field(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0 || i >= m_values.size())
        return {};
    return m_values[i];
}

QString Recordset::FieldText(const QString &name) const
{
    const QVariant v = Field(name);
    // A database null and an empty text both come out as an empty string.
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

// Understands a single comparison, field = literal, with a number or a quoted text. m_noMatch is
// set at the start and cleared after a successful move, so every early return leaves it true and
// the position where it was.
bool Recordset::FindFirst(const QString &criteria)
{
    m_noMatch = true;
    // Group 1 is a name in brackets, which may contain blanks, group 2 a bare name and group 3 the
    // literal. [Plan Name] = 'x' gives "Plan Name" and 'x'. The dot also matches line breaks, so a
    // text literal may span lines.
    static const QRegularExpression form(QStringLiteral(R"(^\s*(?:\[([^\]]+)\]|([^\s=<>\[\]]+))\s*=\s*(.*?)\s*$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(criteria);
    if (!m.hasMatch())
        return false;
    const QString fieldName = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    const int column = columnIndex(fieldName);
    if (column < 0 || m_rowids.isEmpty())
        return false;

    const QString literal = m.captured(3);
    QVariant value;
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    if (number.match(literal).hasMatch()) {
        bool isInt = false;
        const qlonglong asInt = literal.toLongLong(&isInt);
        // "12" is bound as an integer; "1.5", or digits too many for 64 bits, as a double.
        value = isInt ? QVariant(asInt) : QVariant(literal.toDouble());
    } else if (literal.size() >= 2 && (literal.front() == QLatin1Char('\'') || literal.front() == QLatin1Char('"'))
               && literal.back() == literal.front()) {
        const QChar q = literal.front();
        const QString body = literal.mid(1, literal.size() - 2);
        // Inside the quotes the quote character appears only doubled.
        QString text;
        // 'it''s' yields it's, whereas 'a'b' is turned down.
        for (int i = 0; i < body.size(); ++i) {
            if (body[i] == q) {
                if (i + 1 < body.size() && body[i + 1] == q) {
                    text += q;
                    ++i;
                } else {
                    return false; // a lone quote: the text ended early and something follows
                }
            } else {
                text += body[i];
            }
        }
        value = text;
    } else {
        return false;
    }

    QSqlDatabase dbc = QSqlDatabase::database(m_owner->connectionName(), false);
    QSqlQuery q(dbc);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
                       .arg(quoted(m_table), quoted(m_columns[column])))) {
        m_owner->fail(q.lastError().text());
        return false;
    }
    q.addBindValue(value);
    qint64 found = -1;
    if (q.exec() && q.next())
        found = q.value(0).toLongLong();
    q.finish();
    // The row may have been added to the file after Refresh; its rowid is then not in the list and
    // counts as no match.
    const int index = found < 0 ? -1 : int(m_rowids.indexOf(found));
    if (index < 0)
        return false;
    // The move fails if a box cannot store its text and the user keeps editing.
    if (!moveTo(index))
        return false;
    m_noMatch = false;
    return true;
}

// Writes one field of the current record to the file at once. The checks up front give each cause
// its own message, and the cached value changes after the file has. No currentChanged is sent, so
// other widgets on the same field keep their text until the next reload.
bool Recordset::setField(const QString &name, const QVariant &value)
{
    const int column = columnIndex(name);
    if (!hasCurrent()) {
        m_owner->fail(QObject::tr("There is no current record."));
        return false;
    }
    if (column < 0) {
        m_owner->fail(QObject::tr("The list \"%1\" has no field \"%2\".").arg(m_table, name));
        return false;
    }
    const QString path = m_owner->openedPath();
    const QFileInfo fi(path);
    if (!fi.exists()) {
        m_owner->fail(QObject::tr("The file \"%1\" no longer exists.").arg(shown(path)));
        return false;
    }
    if (m_owner->ReadOnly() || !hasWriteBit(fi)) {
        m_owner->fail(QObject::tr("The file \"%1\" is read-only.").arg(shown(path)));
        return false;
    }
    QSqlDatabase dbc = QSqlDatabase::database(m_owner->connectionName(), false);
    QSqlQuery q(dbc);
    if (!q.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(quoted(m_table), quoted(m_columns[column])))) {
        m_owner->fail(QObject::tr("The file \"%1\" could not be written: %2").arg(shown(path), q.lastError().text()));
        return false;
    }
    q.addBindValue(value);
    q.addBindValue(m_rowids[m_pos]);
    if (!q.exec()) {
        // finish() resets the query's error, so it is copied first.
        const QSqlError error = q.lastError();
        q.finish();
        // SQLITE_BUSY (5) and SQLITE_LOCKED (6): someone else is writing; worth trying again.
        const QString code = error.nativeErrorCode();
        // Reached after the busy timeout set in Refresh has run out.
        if (code == QLatin1String("5") || code == QLatin1String("6"))
            m_owner->fail(QObject::tr("The file \"%1\" is busy: another program is writing to it. Try again in a moment.")
                              .arg(shown(path)));
        else
            m_owner->fail(QObject::tr("The file \"%1\" could not be written: %2").arg(shown(path), error.text()));
        return false;
    }
    const int affected = q.numRowsAffected();
    q.finish();
    // An UPDATE that finds no row is no SQL error; zero affected rows shows that the record has
    // been deleted.
    if (affected != 1) {
        m_owner->fail(QObject::tr("The record was removed from \"%1\".").arg(shown(path)));
        return false;
    }
    // m_values is empty if the row could not be loaded, so the index is checked.
    if (column < m_values.size())
        m_values[column] = value;
    return true;
}

bool Recordset::AddNew()
{
    if (!m_owner->isOpen() || m_table.isEmpty()) {
        m_owner->fail(QObject::tr("No list is open."));
        return false;
    }
    // Stores typed text into the old record before the new one becomes current.
    if (!m_owner->storeBound())
        return false;
    const QString path = m_owner->openedPath();
    const QFileInfo fi(path);
    if (!fi.exists() || m_owner->ReadOnly() || !hasWriteBit(fi)) {
        m_owner->fail(QObject::tr("The file \"%1\" cannot be written.").arg(shown(path)));
        return false;
    }
    QSqlDatabase dbc = QSqlDatabase::database(m_owner->connectionName(), false);
    QSqlQuery q(dbc);
    // The row starts with the defaults of the table's columns. A column that must not be null and
    // has no default makes the insert fail.
    if (!q.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table)))) {
        m_owner->fail(QObject::tr("The file \"%1\" could not be written: %2").arg(shown(path), q.lastError().text()));
        return false;
    }
    const qint64 rowid = q.lastInsertId().toLongLong();
    q.finish();
    // The new rowid joins the end of the list and becomes current without reading the whole list
    // again.
    m_rowids << rowid;
    m_pos = m_rowids.size() - 1;
    load();
    emit m_owner->currentChanged();
    return true;
}

// ---------------- DataControl ----------------

DataControl::DataControl(QObject *parent) : QObject(parent)
{
    if (auto *w = qobject_cast<QWidget *>(parent))
        watchWindow(w->window());
}

DataControl::~DataControl()
{
    // A box may outlive the control; with its source cleared, its destructor does not call detach.
    for (BoundTextBox *box : m_boxes)
        box->m_source = nullptr;
    close();
}

// Watches one window at a time; a null window ends the watching.
void DataControl::watchWindow(QWidget *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
}

bool DataControl::eventFilter(QObject *watched, QEvent *event)
{
    // UpdateRecord returns false when a box could not be stored and the user wants to keep
    // editing; closing would lose that text.
    if (watched == m_window && event->type() == QEvent::Close) {
        if (!UpdateRecord()) {
            event->ignore();
            return true; // the window stays open with the typed text
        }
    }
    return QObject::eventFilter(watched, event);
}

// Drops the records and the connection without storing box text, which Refresh does beforehand.
// May be called when nothing is open.
void DataControl::close()
{
    m_recordset.clear();
    if (!m_connection.isEmpty()) {
        {
            // The inner block ends the handle's life before removeDatabase, which needs the
            // connection to be out of use.
            QSqlDatabase dbc = QSqlDatabase::database(m_connection, false);
            dbc.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
        m_connection.clear();
    }
    m_openedPath.clear();
}

QString DataControl::resolvePath(const QString &name)
{
    if (name.isEmpty())
        return {};
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    if (QFileInfo(path).isFile())
        return path;
    // Walk the path, matching each missing part without regard to case.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = QStringLiteral("/");
    for (const QString &part : parts) {
        QDir dir(current);
        QString next = dir.filePath(part);
        // An exact name wins; the folder is searched without regard to case when there is none.
        if (!QFileInfo::exists(next)) {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            auto it = std::find_if(entries.begin(), entries.end(),
                                   [&](const QString &e) { return e.compare(part, Qt::CaseInsensitive) == 0; });
            if (it == entries.end())
                return {};
            next = dir.filePath(*it);
        }
        current = next;
    }
    return QFileInfo(current).isFile() ? current : QString();
}

bool DataControl::Refresh()
{
    m_lastError.clear();
    // Storing comes before close(), which discards the record the boxes write to. If the user
    // keeps editing, the old list stays open and current.
    if (!storeBound())
        return false;
    close();

    // Every exit after close() goes through here, so the widgets also reload, to empty text, when
    // opening fails.
    auto finish = [this](bool ok) {
        emit currentChanged();
        return ok;
    };
    if (m_databaseName.isEmpty()) {
        fail(tr("No database is set."));
        return finish(false);
    }
    const QString path = resolvePath(m_databaseName);
    if (path.isEmpty()) {
        QString named = m_databaseName;
        named.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QFileInfo info(QDir::current().absoluteFilePath(named));
        QString why = tr("The file \"%1\" does not exist.").arg(shown(m_databaseName));
        if (info.isDir())
            why += QLatin1Char(' ') + tr("It is a folder.");
        fail(why);
        return finish(false);
    }
    if (m_recordSource.isEmpty()) {
        fail(tr("No list of \"%1\" is set to be read.").arg(shown(path)));
        return finish(false);
    }

    const QString connection = QStringLiteral("tessaro-data-%1").arg(++g_connectionSerial);
    bool opened = false;
    {
        QSqlDatabase dbc = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        dbc.setDatabaseName(path);
        // Never create a file; wait a little for another writer rather than fail at once.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000");
        if (m_readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        dbc.setConnectOptions(options);
        opened = dbc.open();
        if (!opened)
            fail(tr("The file \"%1\" cannot be opened: %2").arg(shown(path), dbc.lastError().text()));
    }
    if (!opened) {
        QSqlDatabase::removeDatabase(connection);
        return finish(false);
    }
    // Set before the tables are read, so that close() can remove the connection if reading fails.
    m_connection = connection;
    m_openedPath = path;

    QString table;
    QStringList columns;
    QVector<qint64> rowids;
    QString error;
    {
        QSqlDatabase dbc = QSqlDatabase::database(connection, false);
        QSqlQuery q(dbc);
        q.setForwardOnly(true);
        // SQLite does not read the file when opening it, so a file that is no database shows up at
        // this first query.
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
            // the reason matters: a good plan that cannot be read here (its journal on a
            // read-only disk) reads the same as a file that is no database at all
            error = tr("The file \"%1\" is not a Tessaro database.").arg(shown(path)) + QLatin1Char(' ')
                    + tr("It cannot be read: %1.").arg(q.lastError().text().trimmed());
        } else {
            while (q.next()) {
                const QString name = q.value(0).toString();
                if (name.compare(m_recordSource, Qt::CaseInsensitive) == 0) {
                    // The file's own spelling is used from here on, whatever the case of the
                    // requested name.
                    table = name;
                    break;
                }
            }
            q.finish();
            if (table.isEmpty())
                error = tr("The file \"%1\" has no list \"%2\".").arg(shown(path), m_recordSource);
        }
        if (error.isEmpty()) {
            if (q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table))))
                while (q.next())
                    columns << q.value(1).toString();
            q.finish();
            // Just the rowids are collected; field values are read one record at a time by load().
            if (!q.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(quoted(table))))
                error = tr("The list \"%1\" of \"%2\" cannot be read: %3").arg(table, shown(path), q.lastError().text());
            while (error.isEmpty() && q.next())
                rowids << q.value(0).toLongLong();
            q.finish();
        }
    }
    if (!error.isEmpty()) {
        fail(error);
        close();
        return finish(false);
    }
    // Filled directly and not through moveTo: box text was stored before close(), and finish()
    // sends the signal.
    m_recordset.m_table = table;
    m_recordset.m_columns = columns;
    m_recordset.m_rowids = rowids;
    m_recordset.m_pos = rowids.isEmpty() ? -1 : 0;
    m_recordset.load();
    return finish(true);
}

// True means the caller may go on, because the text was stored or the user discarded it. Boxes
// stored before the first failure stay written. After a discard all boxes reload, including those
// not tried yet.
bool DataControl::storeBound()
{
    for (BoundTextBox *box : m_boxes) {
        if (!box->store()) {
            if (!reportStoreFailure())
                return false;
            // Discarded: every box shows the stored text again, and what was asked goes on.
            for (BoundTextBox *b : m_boxes)
                b->reload();
            return true;
        }
    }
    return true;
}

bool DataControl::UpdateRecord()
{
    return storeBound();
}

// Returns true to discard and false to keep editing. Yes is the default button, so pressing Enter
// keeps the text.
bool DataControl::reportStoreFailure()
{
    const int answer = ui::dialogs().msgBox(
        tr("Your text could not be saved.\n%1\n\nKeep editing it? Choose No to discard the unsaved text and go on.")
            .arg(m_lastError),
        ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton1);
    return answer == ui::vbNo;
}

void DataControl::attach(BoundTextBox *box)
{
    if (std::find(m_boxes.begin(), m_boxes.end(), box) == m_boxes.end())
        m_boxes.push_back(box);
}

void DataControl::detach(BoundTextBox *box)
{
    m_boxes.erase(std::remove(m_boxes.begin(), m_boxes.end(), box), m_boxes.end());
}

// ---------------- BoundLabel ----------------

BoundLabel::BoundLabel(QWidget *parent) : QLabel(parent)
{
    // Text from the database may look like markup; it is shown as typed.
    setTextFormat(Qt::PlainText);
}

void BoundLabel::setDataSource(DataControl *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &DataControl::currentChanged, this, &BoundLabel::reload);
    reload();
}

void BoundLabel::setDataField(const QString &field)
{
    m_field = field;
    reload();
}

void BoundLabel::reload()
{
    // Half-configured, the label keeps the text it has, so source and field can be set in either
    // order.
    if (!m_source || m_field.isEmpty())
        return;
    setText(m_source->Recordset().FieldText(m_field));
}

// ---------------- BoundTextBox ----------------

BoundTextBox::BoundTextBox(bool multiLine, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // One of m_plain and m_line is created and the other stays null; the other methods choose by
    // that.
    if (multiLine) {
        m_plain = new QPlainTextEdit(this);
        m_plain->setTabChangesFocus(true);
        layout->addWidget(m_plain);
        connect(m_plain, &QPlainTextEdit::textChanged, this, &BoundTextBox::edited);
    } else {
        m_line = new QLineEdit(this);
        layout->addWidget(m_line);
        connect(m_line, &QLineEdit::textChanged, this, &BoundTextBox::edited);
    }
    setFocusProxy(editor());
}

BoundTextBox::~BoundTextBox()
{
    if (m_source)
        m_source->detach(this);
}

QWidget *BoundTextBox::editor() const
{
    return m_plain ? static_cast<QWidget *>(m_plain) : static_cast<QWidget *>(m_line);
}

void BoundTextBox::setDataSource(DataControl *source)
{
    // Leaving the old control's list matters as much as the signal, or it would go on asking this
    // box to store.
    if (m_source) {
        m_source->detach(this);
        disconnect(m_source, nullptr, this, nullptr);
    }
    m_source = source;
    if (source) {
        source->attach(this);
        connect(source, &DataControl::currentChanged, this, &BoundTextBox::reload);
    }
    reload();
}

void BoundTextBox::setDataField(const QString &field)
{
    m_field = field;
    reload();
}

QString BoundTextBox::Text() const
{
    return m_plain ? m_plain->toPlainText() : m_line->text();
}

// Unlike reload(), this counts as an edit: the change signal reaches edited(), and the text is
// written at the next store.
void BoundTextBox::setText(const QString &text)
{
    if (m_plain)
        m_plain->setPlainText(text);
    else
        m_line->setText(text);
}

void BoundTextBox::setMaxLength(int length)
{
    m_maxLength = length;
    // 32767 is QLineEdit's own default limit. QPlainTextEdit has none, so edited() enforces the
    // length there.
    if (m_line)
        m_line->setMaxLength(length > 0 ? length : 32767);
}

void BoundTextBox::edited()
{
    // With a limit of 5, "abcdefg" is cut to "abcde". Signals are blocked so that the cut does not
    // call this method again, and the caret goes to the end because setPlainText moves it to the
    // start. Longer text loaded from a record is left whole.
    if (m_plain && m_maxLength > 0 && m_plain->toPlainText().size() > m_maxLength && !m_loading) {
        const QSignalBlocker block(m_plain);
        m_plain->setPlainText(m_plain->toPlainText().left(m_maxLength));
        m_plain->moveCursor(QTextCursor::End);
    }
    if (!m_loading)
        m_changed = true;
}

void BoundTextBox::reload()
{
    if (!m_source || m_field.isEmpty())
        return;
    // Setting the text fires textChanged; the flag keeps edited() from taking loaded text for
    // typing.
    m_loading = true;
    const QString value = m_source->Recordset().FieldText(m_field);
    if (m_plain)
        m_plain->setPlainText(toShown(value));
    else
        m_line->setText(value);
    m_loading = false;
    m_changed = false;
}

// True also when there is nothing to write: no edit, no source, no field or no current record.
bool BoundTextBox::store()
{
    if (!m_changed || !m_source || m_field.isEmpty() || !m_source->Recordset().hasCurrent())
        return true;
    const QString value = m_plain ? toStored(m_plain->toPlainText()) : m_line->text();
    if (value == m_source->Recordset().FieldText(m_field)) { // typed and undone: no change
        m_changed = false;
        return true;
    }
    // On failure m_changed stays set, so the next store tries the same text again.
    if (!m_source->Recordset().setField(m_field, value))
        return false;
    m_changed = false;
    return true;
}

} // namespace db
