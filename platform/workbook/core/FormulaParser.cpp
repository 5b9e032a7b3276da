// Formula text to reverse Polish tokens, by operator precedence with explicit stacks (no
// recursion, so nesting depth is bounded by memory only).
//
// Precedence, loosest first: comparisons, &, + -, * /, ^, postfix %, prefix - and +.
// As in common spreadsheets, -2^2 is 4 and 2^3^2 is 64.
#include "platform/workbook/core/Formula.h"
#include "platform/workbook/core/FormulaLexer.h"
#include "platform/workbook/core/Functions.h"


namespace wb {

namespace {

// Turns formula text into a flat list of tokens in evaluation order, with an operator placed after
// its operands. Tokens flow one at a time from the lexer into Compiler::run, which appends
// operands to the formula at once and holds operators, parentheses and open functions on a stack
// until precedence or a closing token releases them. Texts, names and arrays go to side lists of
// the formula, and the tokens carry their index. When parsing fails, compileFormula discards the
// output and refills it with the references found plus an error token. storedFormulaText works
// apart from this, scanning the text for function names.
enum class StackKind : quint8 { Operator, Paren, Function };

// A Function entry stands for the name and its opening parenthesis together, so run expects no
// LParen after a Func token. Arguments are counted at separators, so the last one is added when
// the function closes.
struct StackEntry {
    StackKind kind;
    Op op = Op::Add;    // Operator
    quint16 fn = kUnknownFunction; // Function
    int argc = 0;        // Function: arguments completed so far
};

// A higher number binds tighter. In -2^2 the Neg (7) is already on the stack when ^ (5) arrives,
// so it is emitted first and the code becomes 2 Neg 2 Pow.
int precedence(Op op)
{
    switch (op) {
    case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: return 1;
    case Op::Concat: return 2;
    case Op::Add: case Op::Sub: return 3;
    case Op::Mul: case Op::Div: return 4;
    case Op::Pow: return 5;
    case Op::Percent: return 6;
    case Op::Neg: return 7;
    default: return 0;
    }
}

Op binaryOp(char c)
{
    switch (c) {
    case '+': return Op::Add;
    case '-': return Op::Sub;
    case '*': return Op::Mul;
    case '/': return Op::Div;
    case '^': return Op::Pow;
    case '&': return Op::Concat;
    case '=': return Op::Eq;
    case 'n': return Op::Ne;
    case '<': return Op::Lt;
    case 'l': return Op::Le;
    case '>': return Op::Gt;
    case 'g': return Op::Ge;
    default: return Op::Percent; // '%' is handled by the caller
    }
}

class Compiler {
public:
    // The stack is shared between parses, and one that failed leaves its entries behind, so it has
    // to be emptied here.
    Compiler(Formula &f, std::vector<StackEntry> &ops) : m_f(f), m_ops(ops) { m_ops.clear(); }

    // Reads 1+2*3 as follows: + is stacked after 1, * does not release it because 4 is above 3,
    // and End pops both, giving 1 2 3 * +. On false the formula holds partial code, which the
    // caller must discard.
    bool run(QStringView text)
    {
        FormulaLexer lex(text);
        // True where a value may start, false right after one. This decides whether '-' means Neg
        // or Sub, and it rejects input such as "1 2" or an empty formula.
        bool expectOperand = true;
        while (true) {
            LexToken t = lex.next();
            if (t.kind == LexToken::Invalid)
                return false;
            if (expectOperand) {
                switch (t.kind) {
                case LexToken::Number: emitNumber(Op::Number, t.num); expectOperand = false; break;
                case LexToken::Bool: emitNumber(Op::Bool, t.num); expectOperand = false; break;
                case LexToken::Error: emitNumber(Op::Error, double(t.err)); expectOperand = false; break;
                case LexToken::String: emitString(t.text); expectOperand = false; break;
                case LexToken::Name: emitName(t.name); expectOperand = false; break;
                case LexToken::Array: emitArray(t); expectOperand = false; break;
                case LexToken::Ref: emitRef(t); expectOperand = false; break;
                case LexToken::Op:
                    // A prefix '-' is stacked without popping anything, since its operand is still
                    // to come. A prefix '+' changes no value and is dropped.
                    if (t.op == '-')
                        m_ops.push_back({StackKind::Operator, Op::Neg});
                    else if (t.op != '+')
                        return false;
                    break;
                case LexToken::LParen: m_ops.push_back({StackKind::Paren}); break;
                case LexToken::Func: {
                    const quint16 fn = functionId(t.name);
                    // An unknown name is not a syntax error: the call is still compiled with its
                    // arguments, and the flag records that it was met.
                    if (fn == kUnknownFunction)
                        m_f.unknownFunction = true;
                    m_ops.push_back({StackKind::Function, Op::Func, fn, 0});
                    m_justOpened = true;
                    continue; // keep m_justOpened for the next token
                }
                case LexToken::Sep:
                    // An empty argument: f(a,,b) or f(,b).
                    if (m_ops.empty() || m_ops.back().kind != StackKind::Function)
                        return false;
                    emitNumber(Op::Missing, 0);
                    if (!separator())
                        return false;
                    break;
                case LexToken::RParen:
                    if (m_ops.empty() || m_ops.back().kind != StackKind::Function)
                        return false;
                    // Tells f() from f(a,): the first closes with no arguments, the second needs a
                    // Missing token for the empty last one.
                    if (m_justOpened) {
                        closeFunction(false);
                    } else {
                        emitNumber(Op::Missing, 0); // f(a,)
                        closeFunction(true);
                    }
                    expectOperand = false;
                    break;
                default: return false;
                }
            } else {
                switch (t.kind) {
                case LexToken::Op: {
                    if (t.op == '%') {
                        // One above Percent's own level, so a pending Neg is released and nothing
                        // else. 2^5% becomes 2 5 Percent Pow, applying the percent before the
                        // power.
                        popWhile(precedence(Op::Percent) + 1);
                        emitNumber(Op::Percent, 0);
                        break;
                    }
                    const Op op = binaryOp(t.op);
                    // Popping equal precedence as well is what groups to the left: in 8-3-2 the
                    // second '-' releases the first, giving 8 3 Sub 2 Sub. A strict comparison
                    // would group to the right.
                    popWhile(precedence(op)); // all binary operators are left-associative
                    m_ops.push_back({StackKind::Operator, op});
                    expectOperand = true;
                    break;
                }
                case LexToken::RParen:
                    if (!closeGroup())
                        return false;
                    break;
                case LexToken::Sep:
                    if (!separator())
                        return false;
                    expectOperand = true;
                    break;
                case LexToken::End: {
                    while (!m_ops.empty()) {
                        // A Paren or Function still on the stack at the end was never closed, as
                        // in "(1+2".
                        if (m_ops.back().kind != StackKind::Operator)
                            return false;
                        emitOp(m_ops.back().op);
                        m_ops.pop_back();
                    }
                    return m_depth == 1;
                }
                default: return false;
                }
            }
            m_justOpened = false;
        }
    }

private:
    // All code emitted by the compiler passes through here so that m_depth stays right. The effect
    // is the values added minus the values consumed: 1 for an operand, -1 for a binary operator, 0
    // for Neg and Percent.
    void push(const Token &t, int effect)
    {
        m_f.code.push_back(t);
        m_depth += effect;
    }
    void emitNumber(Op op, double v)
    {
        Token t;
        t.op = op;
        t.num = v;
        push(t, op == Op::Percent ? 0 : 1);
    }
    // Takes the values out of the lexer token, which must not be read for them afterwards. The
    // index is taken before the matrix is appended, so it names the new entry.
    void emitArray(LexToken &lt)
    {
        auto m = std::make_shared<Matrix>();
        m->rows = lt.rows;
        m->cols = lt.cols;
        m->values = std::move(lt.values);
        Token t;
        t.op = Op::Array;
        t.num = double(m_f.arrays.size());
        m_f.arrays.push_back(std::move(m));
        push(t, 1);
    }
    void emitName(QStringView name)
    {
        Token t;
        t.op = Op::Name;
        t.num = double(m_f.strings.size());
        m_f.strings.push_back(name.toString());
        push(t, 1);
    }
    void emitString(const QString &s)
    {
        Token t;
        t.op = Op::String;
        t.num = double(m_f.strings.size());
        m_f.strings.push_back(s);
        push(t, 1);
    }
public:
    // Lets compileFormula add bare references after a failed run, when the depth no longer
    // matters.
    void reference(const LexToken &lt) { emitRef(lt); }

private:
    void emitRef(const LexToken &lt)
    {
        Token t;
        t.op = lt.isRange ? Op::Range : Op::Ref;
        if (lt.hasSheet) {
            t.sheetName = int(m_f.strings.size());
            m_f.strings.push_back(lt.sheet);
        }
        // The corners are put in order, so row <= row2 and col <= col2 hold however the range was
        // typed: C5:A2 gives rows 2 to 5 and columns 1 to 3. A single cell uses itself as both
        // corners.
        const RefPart &b = lt.isRange ? lt.b : lt.a;
        t.row = std::min(lt.a.row, b.row);
        t.col = std::min(lt.a.col, b.col);
        t.row2 = std::max(lt.a.row, b.row);
        t.col2 = std::max(lt.a.col, b.col);
        t.whole = quint8(lt.whole);
        push(t, 1);
    }
    void emitOp(Op op)
    {
        Token t;
        t.op = op;
        push(t, op == Op::Neg ? 0 : -1);
    }
    // Stops at a Paren or Function entry, so an operator inside a group cannot release one waiting
    // outside it.
    void popWhile(int minPrecedence)
    {
        while (!m_ops.empty() && m_ops.back().kind == StackKind::Operator
               && precedence(m_ops.back().op) >= minPrecedence) {
            emitOp(m_ops.back().op);
            m_ops.pop_back();
        }
    }
    void popOperators()
    {
        while (!m_ops.empty() && m_ops.back().kind == StackKind::Operator) {
            emitOp(m_ops.back().op);
            m_ops.pop_back();
        }
    }
    // Ends the current argument: its pending operators are emitted first, so its value is complete
    // before the next begins. A comma directly inside plain parentheses fails here.
    bool separator()
    {
        popOperators();
        if (m_ops.empty() || m_ops.back().kind != StackKind::Function)
            return false;
        if (++m_ops.back().argc > 255)
            return false;
        return true;
    }
    // The call replaces its arguments with one result, hence 1 - argc. For f(1,2) the separator
    // left argc at 1, the last argument makes it 2, and the depth falls from 2 to 1.
    void closeFunction(bool lastArgument)
    {
        StackEntry e = m_ops.back();
        m_ops.pop_back();
        const int argc = e.argc + (lastArgument ? 1 : 0);
        Token t;
        t.op = Op::Func;
        t.fn = e.fn;
        t.argc = quint8(argc);
        push(t, 1 - argc);
    }
    bool closeGroup()
    {
        popOperators();
        if (m_ops.empty())
            return false;
        // Plain parentheses emit nothing, because the order of the tokens already expresses the
        // grouping.
        if (m_ops.back().kind == StackKind::Paren) {
            m_ops.pop_back();
            return true;
        }
        // The last argument is still to be added, and 256 would not fit in the token's quint8
        // count.
        if (m_ops.back().argc >= 255)
            return false;
        closeFunction(true);
        return true;
    }

    Formula &m_f;
    std::vector<StackEntry> &m_ops;
    int m_depth = 0; // values the code leaves on the evaluation stack
    bool m_justOpened = false;
};

} // namespace

void compileFormula(const QString &text, Formula &out)
{
    out.code.clear();
    out.strings.clear();
    out.arrays.clear();
    out.syntaxError = false;
    out.unknownFunction = false;
    QStringView body(text);
    if (body.startsWith(u'='))
        body = body.mid(1);
    // An estimate that suits short operands: "A1+B2" has 5 characters and reserves 3 slots,
    // exactly its two references and the operator.
    out.code.reserve(size_t(body.size() / 2 + 1));
    thread_local std::vector<StackEntry> ops; // kept between formulas: no allocation per parse
    Compiler c(out, ops);
    if (!c.run(body)) {
        // The strings must be cleared with the code, since the references added below store fresh
        // indexes into that list.
        out.code.clear();
        out.strings.clear();
        out.arrays.clear();
        out.syntaxError = true;
        // The references in the text still say what the formula depends on (read past what
        // the lexer does not know, such as structured references).
        FormulaLexer lex(body);
        // The length test ends the loop on a token that consumed no text, which could otherwise
        // repeat without end.
        for (LexToken t = lex.next(); t.kind != LexToken::End && t.length > 0; t = lex.next())
            if (t.kind == LexToken::Ref)
                c.reference(t);
        Token e;
        e.op = Op::Error;
        e.num = double(ErrorKind::Name);
        out.code.push_back(e);
    }
}

QString storedFormulaText(const QString &text)
{
    QStringView body(text);
    if (body.startsWith(u'='))
        body = body.mid(1);
    // A quick scan rather than the lexer (this runs for every formula saved): the name before
    // each '(' outside quotes, looked up only when it is not prefixed already.
    QString out;
    qsizetype copied = 0;
    // Null outside quotes, else the character that closes the quoted part. A doubled quote inside
    // closes and reopens it at once, so the text after it is still skipped.
    QChar quote;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar ch = body[i];
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == u'"' || ch == u'\'') {
            quote = ch;
            continue;
        }
        if (ch != u'(')
            continue;
        qsizetype from = i;
        // Walks back from the parenthesis over the name. Dots and underscores belong to it, so an
        // existing prefix is seen as part of the name.
        while (from > 0 && (body[from - 1].isLetterOrNumber() || body[from - 1] == u'_' || body[from - 1] == u'.'))
            --from;
        const QStringView name = body.mid(from, i - from);
        // An empty name is a grouping parenthesis. The prefix test must come before the lookup,
        // because functionId skips such prefixes and would find the function again.
        if (name.isEmpty() || name.startsWith(u"_xl", Qt::CaseInsensitive))
            continue;
        const quint16 id = functionId(name);
        if (id == kUnknownFunction)
            continue;
        const quint8 flags = functionDef(id).flags;
        if (!(flags & (FunctionDef::NewPrefix | FunctionDef::WorksheetPrefix)))
            continue;
        out += body.mid(copied, from - copied);
        out += flags & FunctionDef::WorksheetPrefix ? QStringLiteral("_xlfn._xlws.") : QStringLiteral("_xlfn.");
        copied = from;
    }
    if (copied == 0)
        return body.toString();
    out += body.mid(copied);
    return out;
}

} // namespace wb
