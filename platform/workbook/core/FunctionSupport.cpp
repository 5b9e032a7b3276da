// Conversions, comparisons and argument access shared by the interpreter and the function
// families.
#include "platform/workbook/core/Functions.h"
#include "platform/workbook/core/GeneralFormat.h"
#include "platform/workbook/core/InputParse.h"

#include <cmath>

namespace wb {

// Gives functions a uniform way to read their arguments, which may be plain values, cell
// references or arrays. deref reduces an argument to one value, the to... functions convert that
// value, and Block and aggregate read many values instead. Failures travel as error values: a
// conversion returns false and fills err, leaving its output untouched. The #VALUE! error is one
// static object, so deref can return it by reference.
const Value &valueError()
{
    static const Value v = Value::error(ErrorKind::Value);
    return v;
}

// The result refers into the cell, array or item, so it must not outlive them. A 1 by 1 array
// counts as a single value; a larger one gives #VALUE!, as a range does.
const Value &deref(const Item &it)
{
    if (it.ref) {
        if (it.ref->op == Op::Ref)
            return it.ref->cell->value;
        return valueError(); // a block where one value is wanted
    }
    if (it.array)
        return it.array->rows == 1 && it.array->cols == 1 ? it.array->values.front() : valueError();
    return it.v;
}

bool toNumber(const Value &v, double &out, Value &err)
{
    switch (v.type()) {
    case Value::Type::Empty: out = 0; return true;
    case Value::Type::Number:
    case Value::Type::Boolean: out = v.number(); return true;
    case Value::Type::Text:
        if (auto n = parseNumber(v.text())) {
            out = *n;
            return true;
        }
        err = Value::error(ErrorKind::Value);
        return false;
    case Value::Type::Error: err = v; return false;
    }
    return false;
}

// Stricter on text than toNumber: the words TRUE and FALSE are accepted in any case, but the text
// "1" is an error.
bool toBool(const Value &v, bool &out, Value &err)
{
    switch (v.type()) {
    case Value::Type::Empty: out = false; return true;
    case Value::Type::Number:
    case Value::Type::Boolean: out = v.number() != 0; return true;
    case Value::Type::Text:
        if (v.text().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
            out = true;
            return true;
        }
        if (v.text().compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            out = false;
            return true;
        }
        err = Value::error(ErrorKind::Value);
        return false;
    case Value::Type::Error: err = v; return false;
    }
    return false;
}

// Cannot fail: an error becomes its display text, so a caller that wants to pass errors on must
// test for them first.
QString toText(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Empty: return QString();
    case Value::Type::Number: return formatGeneral(v.number());
    case Value::Type::Boolean: return v.boolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Type::Text: return v.text();
    case Value::Type::Error: return errorText(v.error());
    }
    return QString();
}

// Overflow and undefined results, infinity or NaN, become the Num error here instead of reaching a
// cell.
Value numberResult(double x)
{
    return std::isfinite(x) ? Value::number(x) : Value::error(ErrorKind::Num);
}

bool approxEqual(double a, double b)
{
    // Also needed for equal infinities, whose difference is NaN and would fail the test below.
    if (a == b)
        return true;
    // The tolerance grows with the operands. 0.1+0.2 and 0.3 differ by about 5.6e-17, under the
    // limit of about 3e-16, so they are equal; 0 and 1e-20 are not.
    const double scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= scale * 1e-15;
}

int compareValues(Value a, Value b)
{
    // An empty value takes the neutral value of the other side's type, so it equals "", FALSE and
    // 0 alike.
    auto emptyAs = [](const Value &other) {
        switch (other.type()) {
        case Value::Type::Text: return Value::text(QString());
        case Value::Type::Boolean: return Value::boolean(false);
        default: return Value::number(0);
        }
    };
    if (a.isEmpty() && b.isEmpty())
        return 0;
    if (a.isEmpty())
        a = emptyAs(b);
    if (b.isEmpty())
        b = emptyAs(a);
    // Different kinds are ordered by kind without conversion: numbers, then text, then the rest.
    // The number 5 therefore comes before the text "3".
    auto rank = [](const Value &v) { return v.isNumber() ? 0 : v.isText() ? 1 : 2; };
    if (rank(a) != rank(b))
        return rank(a) < rank(b) ? -1 : 1;
    if (a.isText()) {
        const int c = a.text().compare(b.text(), Qt::CaseInsensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (approxEqual(a.number(), b.number()))
        return 0;
    return a.number() < b.number() ? -1 : 1;
}

// ------------------------------------------------------------------ Args

const Value &Args::val(int i) const
{
    return deref(a[i]);
}

// The default applies when has(i) is false. An argument that is there but holds an empty value
// goes through toNumber and gives 0, not def.
bool Args::number(int i, double def, double &out, Value &err) const
{
    if (!has(i)) {
        out = def;
        return true;
    }
    return toNumber(val(i), out, err);
}

// Needs both cell and its sheet to be set; date1904 tests them and falls back to false.
const Workbook &Args::workbook() const
{
    return cell->sheet->workbook();
}

bool Args::date1904() const
{
    return cell && cell->sheet && cell->sheet->workbook().date1904();
}

// ------------------------------------------------------------------ Block

Block::Block(const Item &it) : m_it(it)
{
    if (it.ref && it.ref->op == Op::Range) {
        // Both corners are inside the range, hence the + 1: rows 2 to 5 make 4.
        m_rows = it.ref->row2 - it.ref->row + 1;
        m_cols = it.ref->col2 - it.ref->col + 1;
    } else if (it.array) {
        m_rows = it.array->rows;
        m_cols = it.array->cols;
    }
}

Value Block::at(int r, int c) const
{
    if (m_it.ref && m_it.ref->op == Op::Range) {
        const Token &t = *m_it.ref;
        const Sheet::Store &st = Engine::storeOf(t.sheet);
        // r and c count from 0 at the top left corner. A cell absent from the store reads as
        // empty.
        auto f = st.cells.find(Sheet::Store::key(t.row + r, t.col + c));
        return f == st.cells.end() ? Value() : f->second.value;
    }
    if (m_it.array)
        return m_it.array->at(r, c);
    return deref(m_it);
}

// ------------------------------------------------------------------ Agg

void Agg::add(double x)
{
    sum += x;
    min = std::min(min, x);
    max = std::max(max, x);
    ++count;
}

// The first error is kept, so the result depends on argument order when there are several.
void Agg::error(const Value &e)
{
    if (!err.isError())
        err = e;
}

// With counting set, direct text that is not a number raises countA alone instead of recording an
// error.
void aggregate(const Args &args, Agg &g, bool counting)
{
    for (int i = 0; i < args.n; ++i) {
        const Item &it = args.a[i];
        // An omitted argument, as in f(a,,b), takes part as the number 0 and raises both counts.
        if (it.missing) {
            g.add(0);
            ++g.countA;
            continue;
        }
        if (it.ref || it.array) {
            forEachValue(it, [&](const Value &v) {
                // Inside references and arrays, text is not parsed: a cell holding the text "4"
                // raises countA but adds nothing to the sum.
                if (v.isNumber())
                    g.add(v.number());
                else if (v.isError())
                    g.error(v);
                if (!v.isEmpty())
                    ++g.countA;
            });
            continue;
        }
        const Value &v = it.v;
        if (!v.isEmpty())
            ++g.countA;
        // Values written directly as arguments are converted: 3 and "4" give sum 7 and count 2.
        switch (v.type()) {
        case Value::Type::Number:
        case Value::Type::Boolean: g.add(v.number()); break;
        case Value::Type::Text:
            if (auto n = parseNumber(v.text()))
                g.add(*n);
            else if (!counting)
                g.error(Value::error(ErrorKind::Value));
            break;
        case Value::Type::Error: g.error(v); break;
        case Value::Type::Empty: break;
        }
    }
}

} // namespace wb
