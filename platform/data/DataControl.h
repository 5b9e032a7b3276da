#pragma once
// The data control over SQLite files, with its recordset and bound controls.
//
// Contract:
// - DatabaseName, RecordSource and ReadOnly take effect at Refresh(); until then the recordset
//   keeps showing what the last Refresh() opened.
// - A database file that does not exist is never created. Names may use "\" as separator and
//   another letter case than the file on disk ("\Zv.tpl" finds "zv.tpl"); a relative name is
//   taken from the current directory.
// - Record-source and field names are matched without regard to case against the database's
//   own tables and columns; records come in their stored order. No SQL is built from data:
//   identifiers come from the database itself and values are bound parameters.
// - Each read takes what it needs and releases its statement, so several controls (and other
//   programs) can have one file open and write to it in turn.
// - Bound text boxes store their edit into the current record before the record changes,
//   before a Refresh(), at UpdateRecord() and when the window holding the control closes. A
//   store that fails shows a message (through ui::dialogs()), keeps the typed text in the box
//   and cancels what triggered it (the move, the refresh or the closing).
// - A NULL field reads as the empty text. Moving past either end leaves EOF or BOF true
//   without an error; fields then read as empty.
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>
#include <vector>

class QLineEdit;
class QPlainTextEdit;

namespace db {

class DataControl;
class BoundTextBox;
class BoundLabel;

class Recordset {
public:
    // Each returns false when a bound text box could not store its edit (nothing moved).
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrevious();
    // Before the first record / past the last one (both true on an empty recordset).
    // Named Bof/Eof because EOF is a macro of the C library.
    bool Bof() const;
    bool Eof() const;
    int RecordCount() const { return int(m_rowids.size()); }
    // 0-based position of the current record; -1 when there is none.
    int AbsolutePosition() const;
    bool hasCurrent() const { return !Bof() && !Eof(); }

    // Criterion "Field = value": a number, or a text in single or double quotes. The search
    // starts at the first record; a found record becomes current. Anything else (an unknown
    // field, other operators, "2 OR 1=1", an empty or unquoted value) finds nothing. When
    // nothing is found the current record stays and NoMatch() is true.
    bool FindFirst(const QString &criteria);
    bool NoMatch() const { return m_noMatch; }

    // Column names as stored, in table order.
    const QStringList &FieldNames() const { return m_columns; }
    bool hasField(const QString &name) const { return columnIndex(name) >= 0; }
    // Value of a field of the current record; invalid QVariant without a current record or field.
    QVariant Field(const QString &name) const;
    // The field as text: NULL, missing record or field read as the empty text.
    QString FieldText(const QString &name) const;
    // Writes one field of the current record at once. False (and DataControl::LastError())
    // when there is no current record, no such field, or the file refuses the write.
    bool setField(const QString &name, const QVariant &value);
    // Appends a record with the table's default values and makes it current.
    bool AddNew();

private:
    friend class DataControl;
    explicit Recordset(DataControl *owner) : m_owner(owner) {}
    int columnIndex(const QString &name) const;
    bool moveTo(int position);
    void load();
    void clear();

    DataControl *m_owner;
    QString m_table;
    QStringList m_columns;
    QVector<qint64> m_rowids;
    QVector<QVariant> m_values; // current record
    int m_pos = -1;
    bool m_noMatch = false;
};

class DataControl : public QObject {
    Q_OBJECT
public:
    // A parent that is a widget makes its window the one whose closing stores the bound edits.
    explicit DataControl(QObject *parent = nullptr);
    ~DataControl() override;
    DataControl(const DataControl &) = delete;
    DataControl &operator=(const DataControl &) = delete;

    QString Connect() const { return m_connect; }
    void setConnect(const QString &connect) { m_connect = connect; }
    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name) { m_databaseName = name; }
    QString RecordSource() const { return m_recordSource; }
    void setRecordSource(const QString &source) { m_recordSource = source; }
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool Exclusive() const { return false; } // never opened exclusively

    // Stores the bound edits, then opens DatabaseName on RecordSource at its first record.
    // False with LastError() set when the edits could not be stored (nothing else changes),
    // when the file is missing or not a database, or lacks the record source; the recordset is
    // then empty. No message is shown: the caller reports it.
    bool Refresh();
    // Why the last operation failed (the empty text after a success).
    QString LastError() const { return m_lastError; }

    db::Recordset &Recordset() { return m_recordset; }
    const db::Recordset &Recordset() const { return m_recordset; }
    // The file that the last successful Refresh() opened (absolute); empty when none.
    QString openedPath() const { return m_openedPath; }
    bool isOpen() const { return !m_connection.isEmpty(); }

    // Stores every changed bound text box into the current record. False after a failure,
    // which has been shown to the user.
    bool UpdateRecord();
    // Closes the file; the recordset becomes empty. Bound edits are not stored.
    void close();

    // Resolves a database name the way Refresh() does; empty when no such file exists.
    static QString resolvePath(const QString &name);

    // Windows whose closing stores the bound edits (set from the parent, or by the window).
    void watchWindow(QWidget *window);

signals:
    // The current record changed (move, find, refresh): bound controls show it.
    void currentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Recordset;
    friend class BoundTextBox;
    friend class BoundLabel;
    bool storeBound();
    void fail(const QString &message) { m_lastError = message; }
    // Says the text could not be saved and asks what to do: true when the user discards the
    // unsaved text to go on, false to keep editing (the default).
    bool reportStoreFailure();
    void attach(BoundTextBox *box);
    void detach(BoundTextBox *box);
    QString connectionName() const { return m_connection; }

    QString m_connect = QStringLiteral("Desktop");
    QString m_databaseName;
    QString m_recordSource;
    bool m_readOnly = false;
    QString m_lastError;
    QString m_connection;
    QString m_openedPath;
    db::Recordset m_recordset{this};
    std::vector<BoundTextBox *> m_boxes;
    QPointer<QWidget> m_window;
};

// A label showing one field of its data control's current record.
class BoundLabel : public QLabel {
    Q_OBJECT
public:
    explicit BoundLabel(QWidget *parent = nullptr);
    void setDataSource(DataControl *source);
    DataControl *DataSource() const { return m_source; }
    QString DataField() const { return m_field; }
    // Shows the field of the current record at once.
    void setDataField(const QString &field);
    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    // Reads the field again from the current record.
    void reload();

private:
    QPointer<DataControl> m_source;
    QString m_field;
};

// A text box bound to one field. Multi-line boxes keep line breaks as typed and store them as
// CR LF, the platform's line break; reading turns CR LF back into line breaks.
class BoundTextBox : public QWidget {
    Q_OBJECT
public:
    explicit BoundTextBox(bool multiLine = false, QWidget *parent = nullptr);
    ~BoundTextBox() override;
    void setDataSource(DataControl *source);
    DataControl *DataSource() const { return m_source; }
    QString DataField() const { return m_field; }
    void setDataField(const QString &field);

    // The text as shown (line breaks as "\n").
    QString Text() const;
    // Setting the text counts as an edit, as typing does.
    void setText(const QString &text);
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int length); // 0: no limit
    bool DataChanged() const { return m_changed; }
    void setDataChanged(bool changed) { m_changed = changed; }
    bool isMultiLine() const { return m_plain != nullptr; }
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_plain; }
    QWidget *editor() const;

    // Reads the field again from the current record (drops an unsaved edit).
    void reload();
    // Stores the edit when changed; false when the write failed (the text stays).
    bool store();

private:
    friend class DataControl;
    void edited();
    QPointer<DataControl> m_source;
    QString m_field;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
    int m_maxLength = 0;
    bool m_changed = false;
    bool m_loading = false;
};

} // namespace db
