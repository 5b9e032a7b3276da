// Evaluation of a bound formula: one pass over its reverse Polish tokens with a value stack.
// Errors are values and travel through operators and functions (the leftmost operand first).
#include "platform/workbook/core/Engine.h"
#include "platform/workbook/core/Functions.h"

#include <cmath>
#include <functional>

namespace wb {

Value binaryOp(Op op, const Value &a, const Value &b)
{
    if (a.isError())
        return a;
    if (b.isError())
        return b;
    // Concatenation and comparison take the values as they are; the arithmetic further down needs
    // numbers. So "abc"=1 is FALSE, while "abc"+1 is an error.
    switch (op) {
    case Op::Concat: return Value::text(toText(a) + toText(b));
    case Op::Eq: return Value::boolean(compareValues(a, b) == 0);
    case Op::Ne: return Value::boolean(compareValues(a, b) != 0);
    case Op::Lt: return Value::boolean(compareValues(a, b) < 0);
    case Op::Le: return Value::boolean(compareValues(a, b) <= 0);
    case Op::Gt: return Value::boolean(compareValues(a, b) > 0);
    case Op::Ge: return Value::boolean(compareValues(a, b) >= 0);
    default: break;
    }
    double x, y;
    Value err;
    if (!toNumber(a, x, err) || !toNumber(b, y, err))
        return err;
    switch (op) {
    case Op::Add: return numberResult(x + y);
    case Op::Sub: return numberResult(x - y);
    case Op::Mul: return numberResult(x * y);
    case Op::Div:
        if (y == 0)
            return Value::error(ErrorKind::Div0);
        return numberResult(x / y);
    case Op::Pow:
        // std::pow gives 1 for 0^0, and infinity for 0^-1, which numberResult would report as
        // #NUM!. These tests come first to give #NUM! and #DIV/0! instead.
        if (x == 0 && y == 0)
            return Value::error(ErrorKind::Num);
        if (x == 0 && y < 0)
            return Value::error(ErrorKind::Div0);
        if (x < 0 && y != std::floor(y))
            return Value::error(ErrorKind::Num);
        return numberResult(std::pow(x, y));
    default: return Value::error(ErrorKind::Value);
    }
}

namespace {

// A Range token counts as a block even when it spans one cell; a Ref does not, so evaluate takes
// its value directly.
bool isBlock(const Item &it)
{
    return it.array || (it.ref && it.ref->op == Op::Range);
}

constexpr long long kMaxArrayCells = 1 << 22;

// An operator over blocks, cell by cell: a one-row or one-column side is repeated along the
// other; where one side is too short the cell is #N/A.
Item elementwise(const Item &a, const Item *b, const std::function<Value(const Value &, const Value &)> &op)
{
    const Block ba(a);
    const Block bb = b ? Block(*b) : Block(a);
    const int rows = std::max(ba.rows(), bb.rows()), cols = std::max(ba.cols(), bb.cols());
    // Tested before memory is reserved, and in long long so that the product cannot overflow. A
    // 3000-row column times a 3000-column row needs 9,000,000 cells, above the 4,194,304 allowed,
    // and gives a single #VALUE!.
    if ((long long)rows * cols > kMaxArrayCells)
        return itemOf(Value::error(ErrorKind::Value));
    auto m = std::make_shared<Matrix>();
    m->rows = rows;
    m->cols = cols;
    m->values.reserve(size_t(rows) * size_t(cols));
    // A side of length 1 reads index 0 throughout, so 3x1 with 1x4 fills 3x4. With 3x2 and 2x2,
    // the second side yields #N/A for the third row.
    auto side = [](const Block &k, int r, int c) {
        if ((k.rows() != 1 && r >= k.rows()) || (k.cols() != 1 && c >= k.cols()))
            return Value::error(ErrorKind::NA);
        return k.at(k.rows() == 1 ? 0 : r, k.cols() == 1 ? 0 : c);
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m->values.push_back(op(side(ba, r, c), b ? side(bb, r, c) : Value()));
    Item out;
    out.array = std::move(m);
    return out;
}

Value unary(Op op, const Value &v)
{
    double x;
    Value err;
    return toNumber(v, x, err) ? Value::number(op == Op::Neg ? -x : x / 100) : err;
}

Item callFunction(const Token &t, const Args &args)
{
    if (t.fn == kUnknownFunction)
        return itemOf(Value::error(ErrorKind::Name));
    const FunctionDef &d = functionDef(t.fn);
    if (args.n < d.minArgs || args.n > d.maxArgs)
        return itemOf(Value::error(ErrorKind::Value));
    return d.impl(args);
}

} // namespace

// Returns a copy of the range trimmed to the sheet's last used row and column; the formula's own
// token stays as it was. Stack items hold the pointer, so m_cutRanges must not move its entries as
// it grows, nor be cleared before the formula is done.
const Token *Engine::withinUsedArea(const Token &t)
{
    auto [it, fresh] = m_usedArea.try_emplace(t.sheet);
    if (fresh)
        it->second = {t.sheet->lastRow(), t.sheet->lastColumn()};
    Token &cut = m_cutRanges.emplace_back(t);
    cut.row2 = std::max(cut.row, std::min(cut.row2, it->second.first));
    // max keeps the end from falling before the start: a range at column 5 on a sheet whose last
    // column is 3 stays one column wide.
    cut.col2 = std::max(cut.col, std::min(cut.col2, it->second.second));
    return &cut;
}

// References are read from the values stored in other cells, so those must be up to date before
// the call. The stack and m_cutRanges belong to the Engine, so a function implementation must not
// call evaluate on the same one.
void Engine::evaluate(Cell *c)
{
    m_cutRanges.clear();
    const Formula &f = *c->formula;
    if (f.passThrough())
        return; // the file's value stays
    if (f.syntaxError) {
        c->value = Value::error(ErrorKind::Name);
        return;
    }
    std::vector<Item> &st = m_stack;
    st.clear();
    // Operands are pushed and operators replace them with their result: 1+2*3 arrives as 1 2 3 *
    // +, which leaves 1 6 and then 7.
    for (const Token &t : f.code) {
        switch (t.op) {
        case Op::Number: st.push_back(Item{Value::number(t.num)}); break;
        case Op::String: st.push_back(Item{Value::text(f.strings[size_t(t.num)])}); break;
        case Op::Bool: st.push_back(Item{Value::boolean(t.num != 0)}); break;
        case Op::Error: st.push_back(Item{Value::error(ErrorKind(int(t.num)))}); break;
        case Op::Missing: st.push_back(Item{Value(), nullptr, true}); break;
        case Op::Ref: st.push_back(Item{Value(), &t}); break;
        case Op::Array: {
            Item it;
            it.array = f.arrays[size_t(t.num)];
            st.push_back(std::move(it));
            break;
        }
        case Op::Range: st.push_back(Item{Value(), t.whole ? withinUsedArea(t) : &t}); break;
        case Op::Neg:
        case Op::Percent: {
            if (st.empty())
                goto corrupt;
            Item &top = st.back();
            if (isBlock(top)) {
                const Op op = t.op;
                top = elementwise(top, nullptr, [op](const Value &v, const Value &) { return unary(op, v); });
                break;
            }
            top = Item{unary(t.op, deref(top))};
            break;
        }
        case Op::Func: {
            if (st.size() < t.argc)
                goto corrupt;
            // With 5 items and argc 2, base is 3; the size test above keeps the subtraction from
            // wrapping. Args points into the stack, so the arguments are dropped after the call
            // has returned.
            const size_t base = st.size() - t.argc;
            Item r = callFunction(t, Args{st.data() + base, int(t.argc), c});
            st.resize(base);
            st.push_back(std::move(r));
            break;
        }
        // Any op without a case above is taken as binary, with the right operand on top.
        default: {
            if (st.size() < 2)
                goto corrupt;
            Item &a = st[st.size() - 2];
            if (isBlock(a) || isBlock(st.back())) {
                const Op op = t.op;
                Item r = elementwise(a, &st.back(), [op](const Value &x, const Value &y) { return binaryOp(op, x, y); });
                st.pop_back();
                st.back() = std::move(r);
                break;
            }
            const Value r = binaryOp(t.op, deref(a), deref(st.back()));
            st.pop_back();
            st.back() = Item{r};
            break;
        }
        }
    }
    if (st.size() != 1)
        goto corrupt;
    {
        // These references sit in their own block because goto corrupt may not jump into the scope
        // of initialised variables.
        const Item &r = st.back();
        const Value &v = r.missing ? Value() : deref(r);
        // An empty result becomes 0, so =A1 stores 0 when A1 is empty.
        c->value = v.isEmpty() ? Value::number(0) : v;
    }
    return;
corrupt:
    c->value = Value::error(ErrorKind::Value);
}

} // namespace wb
