#pragma once
// The user's answers as the compile and the title page read them: one question list of the plan
// database at a time, one record after the other.
#include <QString>

namespace db {
class DataControl;
class BoundLabel;
} // namespace db

namespace compile {

class AnswerSource {
public:
    // Reads through `data`. `label`, when given, is bound to the field read and unbound with it,
    // so that the main window's answer label is left as the other readers expect to find it.
    explicit AnswerSource(db::DataControl &data, db::BoundLabel *label = nullptr);

    db::DataControl &data() { return m_data; }

    // The plan database on `list`, at its first record. False with lastError().
    bool open(const QString &planPath, const QString &list);
    // Another list of the same database: record source, unbound, refresh, first record, then
    // bound to the answer field "reponse". False with lastError().
    bool switchTo(const QString &list);
    // The field whose value answer() gives; the empty text unbinds.
    void bind(const QString &field);
    // The bound field of the current record; "" when unbound or without a current record.
    QString answer() const;

    bool moveFirst();
    bool moveNext();
    bool moveLast();
    QString lastError() const;

private:
    db::DataControl &m_data;
    db::BoundLabel *m_label;
    QString m_field;
};

} // namespace compile
