/*
 * Steps through a question list record by record. open() or switchTo() puts the data control on a
 * list, bind() picks the field that answer() reads, and the move calls change the current record.
 */
#include "compile/Answers.h"

#include "platform/data/DataControl.h"

namespace compile {

AnswerSource::AnswerSource(db::DataControl &data, db::BoundLabel *label) : m_data(data), m_label(label) {}

bool AnswerSource::open(const QString &planPath, const QString &list)
{
    m_data.setDatabaseName(planPath);
    m_data.setRecordSource(list);
    if (!m_data.Refresh())
        return false;
    m_data.Recordset().MoveFirst();
    return true;
}

bool AnswerSource::switchTo(const QString &list)
{
    m_data.setRecordSource(list);
    // Unbound before the refresh, so that after a failure answer() gives "" and the label shows no
    // field of a list that did not open.
    bind(QString());
    if (!m_data.Refresh())
        return false;
    m_data.Recordset().MoveFirst();
    bind(QStringLiteral("reponse"));
    return true;
}

void AnswerSource::bind(const QString &field)
{
    m_field = field;
    if (m_label)
        m_label->setDataField(field);
}

QString AnswerSource::answer() const
{
    return m_field.isEmpty() ? QString() : m_data.Recordset().FieldText(m_field);
}

bool AnswerSource::moveFirst() { return m_data.Recordset().MoveFirst(); }
bool AnswerSource::moveNext() { return m_data.Recordset().MoveNext(); }
bool AnswerSource::moveLast() { return m_data.Recordset().MoveLast(); }
QString AnswerSource::lastError() const { return m_data.LastError(); }

} // namespace compile
