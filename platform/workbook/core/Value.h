#pragma once
// A cell's value: empty, number, text, boolean or an error kind. Formula cells hold their last
// computed result here.
#include <QString>
#include <QStringView>
#include <optional>

namespace wb {

enum class ErrorKind : quint8 { Null, Div0, Value, Ref, Name, Num, NA };

// "#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A".
QString errorText(ErrorKind kind);
// The kind whose text this is (case-insensitive), if any.
std::optional<ErrorKind> errorFromText(QStringView text);

class Value {
public:
    enum class Type : quint8 { Empty, Number, Text, Boolean, Error };

    Value() = default;
    static Value number(double v) { Value r; r.m_type = Type::Number; r.m_num = v; return r; }
    static Value text(const QString &s) { Value r; r.m_type = Type::Text; r.m_text = s; return r; }
    static Value boolean(bool b) { Value r; r.m_type = Type::Boolean; r.m_num = b ? 1 : 0; return r; }
    static Value error(ErrorKind e) { Value r; r.m_type = Type::Error; r.m_err = e; return r; }

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isText() const { return m_type == Type::Text; }
    bool isBoolean() const { return m_type == Type::Boolean; }
    bool isError() const { return m_type == Type::Error; }

    // Meaningful only for the matching type (number() also gives 0/1 for a boolean).
    double number() const { return m_num; }
    const QString &text() const { return m_text; }
    bool boolean() const { return m_num != 0; }
    ErrorKind error() const { return m_err; }

    // Same type and same content (numbers compared exactly, texts case-sensitively).
    bool operator==(const Value &o) const;

private:
    Type m_type = Type::Empty;
    ErrorKind m_err = ErrorKind::Null;
    double m_num = 0;
    QString m_text;
};

} // namespace wb
