// Dependency tracking and calculation order.
//
// Single references are kept on the cell read (Cell::listeners); ranges are kept in a table,
// filed under each block of 64 rows of each column they cover (unless they cover very many), so
// that finding who reads a cell stays cheap. A recalculation
// collects the dirty cells (the edited ones and everything reading them, transitively) with a
// work list, orders them by Kahn's algorithm over the edges among them, and evaluates them in
// that order. When that stalls, the cells on a cycle get #REF! and the ones they feed are then
// evaluated in order as well. Nothing recurses, whatever the length of a chain.
#include "platform/workbook/core/Engine.h"
#include "platform/workbook/core/FormulaLexer.h"
#include "platform/workbook/core/functions/FamilySupport.h"

#include <algorithm>

namespace wb {

namespace {
constexpr long long kMaxBlocksPerRange = 1024;
}

bool Engine::bucketable(const CellRange &r)
{
    const long long blocks = (r.row2 >> kBlockShift) - (r.row1 >> kBlockShift) + 1;
    return blocks * (r.col2 - r.col1 + 1) <= kMaxBlocksPerRange;
}

Engine::Engine(Workbook &book) : m_book(book) {}
Engine::~Engine() = default;

const Sheet::Store &Engine::storeOf(const Sheet *s)
{
    return *s->m_store;
}

void Engine::valueChanged(Cell *c)
{
    if (!c->pending) {
        c->pending = true;
        m_pending.push_back(c);
    }
}

void Engine::setFormula(Cell *c, const QString &text)
{
    if (c->formula)
        unbind(c);
    else
        c->formula = std::make_unique<Formula>();
    c->formula->text = text;
    c->formula->code.clear();
    c->formula->strings.clear();
    c->formula->stored.reset();
    c->formula->fromFile = false;
    c->formula->stale = false;
    valueChanged(c);
}

bool Formula::passThrough() const
{
    return fromFile
        && (syntaxError || unknownFunction
            || (stored && (stored->type == QLatin1String("array") || stored->type == QLatin1String("dataTable"))));
}

void Engine::removeFormula(Cell *c)
{
    unbind(c);
    c->formula.reset();
    valueChanged(c);
}

void Engine::structureChanged()
{
    m_rebindAll = true;
}

void Engine::unbindAll()
{
    for (const auto &s : m_book.m_sheets)
        for (auto &[k, c] : s->m_store->cells) {
            c.listeners.clear();
            c.pending = false;
            if (c.formula) {
                c.formula->bound = false;
                c.formula->code.clear(); // sheet names are resolved anew
                c.formula->strings.clear();
            }
        }
    m_pending.clear();
    m_ranges.clear();
    m_freeRanges.clear();
    m_blocks.clear();
    m_wideRanges.clear();
    m_rebindAll = true;
}

int Engine::addRangeListener(Sheet *s, const CellRange &r, Cell *listener)
{
    int id;
    if (!m_freeRanges.empty()) {
        id = m_freeRanges.back();
        m_freeRanges.pop_back();
    } else {
        id = int(m_ranges.size());
        m_ranges.emplace_back();
    }
    const bool bucketed = bucketable(r);
    m_ranges[size_t(id)] = RangeEntry{s, r, listener, bucketed};
    if (bucketed) {
        for (int col = r.col1; col <= r.col2; ++col)
            for (int b = r.row1 >> kBlockShift; b <= r.row2 >> kBlockShift; ++b)
                m_blocks[BlockKey{s, col, b}].push_back(id);
    } else {
        m_wideRanges.push_back(id);
    }
    return id;
}

void Engine::removeRangeEntry(int id)
{
    RangeEntry &e = m_ranges[size_t(id)];
    auto eraseFrom = [id](std::vector<int> &v) {
        auto it = std::find(v.begin(), v.end(), id);
        if (it != v.end()) {
            *it = v.back();
            v.pop_back();
        }
    };
    if (e.bucketed) {
        for (int col = e.range.col1; col <= e.range.col2; ++col)
            for (int b = e.range.row1 >> kBlockShift; b <= e.range.row2 >> kBlockShift; ++b) {
                auto it = m_blocks.find(BlockKey{e.sheet, col, b});
                if (it != m_blocks.end()) {
                    eraseFrom(it->second);
                    if (it->second.empty())
                        m_blocks.erase(it);
                }
            }
    } else {
        eraseFrom(m_wideRanges);
    }
    e = RangeEntry{};
    m_freeRanges.push_back(id);
}

// A defined name's token becomes what the name stands for: a reference or range (then bound as
// written in the formula), a number, or #NAME? when there is no such name or the engine cannot
// evaluate what it stands for (the formula is then one it cannot evaluate).
void Engine::resolveName(Cell *c, Formula &f, Token &t)
{
    const DefinedName *n = m_book.findName(f.strings[size_t(t.num)], m_book.indexOf(c->sheet));
    t.op = Op::Error;
    t.num = double(ErrorKind::Name);
    if (!n) {
        f.unknownFunction = true;
        return;
    }
    FormulaLexer lex(n->formula);
    const LexToken first = lex.next();
    if (lex.next().kind != LexToken::End) {
        f.unknownFunction = true;
        return;
    }
    if (first.kind == LexToken::Number) {
        t.op = Op::Number;
        t.num = first.num;
    } else if (first.kind == LexToken::Error) {
        t.num = double(first.err);
    } else if (first.kind == LexToken::Ref) {
        const RefPart &b = first.isRange ? first.b : first.a;
        t.op = first.isRange ? Op::Range : Op::Ref;
        t.row = std::min(first.a.row, b.row);
        t.col = std::min(first.a.col, b.col);
        t.row2 = std::max(first.a.row, b.row);
        t.col2 = std::max(first.a.col, b.col);
        t.whole = quint8(first.whole);
        t.sheetName = -1;
        if (first.hasSheet) {
            t.sheetName = int(f.strings.size());
            f.strings.push_back(first.sheet);
        } else if (n->sheet >= 0 && m_book.sheet(n->sheet)) {
            t.sheetName = int(f.strings.size());
            f.strings.push_back(m_book.sheet(n->sheet)->name());
        }
    } else {
        f.unknownFunction = true;
    }
}

void Engine::bind(Cell *c)
{
    Formula &f = *c->formula;
    if (f.code.empty())
        compileFormula(f.text, f);
    for (Token &t : f.code) {
        if (t.op == Op::Name)
            resolveName(c, f, t);
        if (t.op != Op::Ref && t.op != Op::Range)
            continue;
        Sheet *s = t.sheetName < 0 ? c->sheet : m_book.sheetByName(f.strings[size_t(t.sheetName)]);
        if (!s) {
            t.op = Op::Error;
            t.num = double(ErrorKind::Ref);
            continue;
        }
        t.sheet = s;
        if (t.op == Op::Range && t.row == t.row2 && t.col == t.col2)
            t.op = Op::Ref;
        if (t.op == Op::Ref) {
            Cell &target = s->cellAt(t.row, t.col);
            t.cell = &target;
            target.listeners.push_back(c);
        } else {
            t.rangeEntry = addRangeListener(s, CellRange{t.row, t.col, t.row2, t.col2}, c);
        }
    }
    f.bound = true;
}

void Engine::unbind(Cell *c)
{
    Formula &f = *c->formula;
    if (!f.bound)
        return;
    for (const Token &t : f.code) {
        if (t.op == Op::Ref && t.cell) {
            std::vector<Cell *> &l = t.cell->listeners;
            auto it = std::find(l.begin(), l.end(), c);
            if (it != l.end()) {
                *it = l.back();
                l.pop_back();
            }
        } else if (t.op == Op::Range && t.rangeEntry >= 0) {
            removeRangeEntry(t.rangeEntry);
        }
    }
    f.bound = false;
    // Sheet names are resolved again at the next bind.
    f.code.clear();
    f.strings.clear();
}

template <typename Fn> void Engine::forEachListener(const Cell *c, Fn &&fn) const
{
    for (Cell *l : c->listeners)
        fn(l);
    if (!m_blocks.empty()) {
        auto it = m_blocks.find(BlockKey{c->sheet, c->col, c->row >> kBlockShift});
        if (it != m_blocks.end())
            for (int id : it->second) {
                const RangeEntry &e = m_ranges[size_t(id)];
                if (c->row >= e.range.row1 && c->row <= e.range.row2)
                    fn(e.listener);
            }
    }
    for (int id : m_wideRanges) {
        const RangeEntry &e = m_ranges[size_t(id)];
        if (e.sheet == c->sheet && e.range.contains(c->row, c->col))
            fn(e.listener);
    }
}

std::vector<Cell *> Engine::allFormulaCells() const
{
    std::vector<Cell *> out;
    for (const auto &s : m_book.m_sheets)
        for (auto &[k, c] : s->m_store->cells)
            if (c.formula)
                out.push_back(const_cast<Cell *>(&c));
    return out;
}

void Engine::recalc()
{
    if (m_rebindAll) {
        recalculateAll();
        return;
    }
    m_evalCount = 0;
    if (m_pending.empty())
        return;
    for (Cell *c : m_pending)
        if (c->formula && !c->formula->bound)
            bind(c);

    const quint32 gen = ++m_generation;
    std::vector<Cell *> dirty;
    std::vector<Cell *> work;
    work.reserve(m_pending.size());
    for (Cell *c : m_pending) {
        c->pending = false;
        if (c->mark == gen)
            continue;
        c->mark = gen;
        work.push_back(c);
        if (c->formula)
            dirty.push_back(c);
    }
    m_pending.clear();
    while (!work.empty()) {
        Cell *w = work.back();
        work.pop_back();
        forEachListener(w, [&](Cell *l) {
            if (l->formula->passThrough())
                l->formula->stale = true; // something it reads has changed
            if (l->mark != gen) {
                l->mark = gen;
                dirty.push_back(l);
                work.push_back(l);
            }
        });
    }
    calculate(dirty);
}

void Engine::recalculateAll()
{
    if (m_rebindAll) {
        unbindAll();
        m_rebindAll = false;
    }
    for (Cell *c : m_pending)
        c->pending = false;
    m_pending.clear();
    std::vector<Cell *> dirty = allFormulaCells();
    for (Cell *c : dirty)
        if (!c->formula->bound)
            bind(c);
    calculate(dirty);
}

void Engine::calculate(std::vector<Cell *> &dirty)
{
    m_usedArea.clear(); // edits since the last calculation may have moved it
    newCalculationRound();
    // Every listener of a dirty cell is dirty, so the in-degrees count edges among them only.
    for (Cell *c : dirty)
        c->indegree = 0;
    for (Cell *p : dirty)
        forEachListener(p, [](Cell *l) { ++l->indegree; });
    std::vector<Cell *> order;
    order.reserve(dirty.size());
    for (Cell *c : dirty)
        if (c->indegree == 0)
            order.push_back(c);
    auto run = [&](size_t from) {
        for (size_t i = from; i < order.size(); ++i) {
            Cell *c = order[i];
            evaluate(c);
            forEachListener(c, [&](Cell *l) {
                if (--l->indegree == 0)
                    order.push_back(l);
            });
        }
    };
    run(0);
    size_t evaluated = order.size();
    if (order.size() != dirty.size()) {
        // Stalled: the cells left are on cycles or fed by one. Those on a cycle get #REF!; the
        // others are then evaluated as usual, reading that error (or not, behind an IF).
        std::vector<Cell *> stuck;
        for (Cell *c : dirty)
            if (c->indegree > 0)
                stuck.push_back(c);
        const std::vector<Cell *> onCycle = cycleCells(stuck);
        const quint32 gen = ++m_generation;
        for (Cell *c : onCycle)
            c->mark = gen;
        for (Cell *c : onCycle) {
            c->value = Value::error(ErrorKind::Ref);
            forEachListener(c, [&](Cell *l) {
                if (l->mark != gen && --l->indegree == 0)
                    order.push_back(l);
            });
        }
        run(evaluated);
        evaluated = order.size();
    }
    m_evalCount = (long long)evaluated;
}

// Tarjan's strongly connected components over the stuck cells, with an explicit stack. The
// stuck cells are closed under listeners, so every edge followed stays among them.
std::vector<Cell *> Engine::cycleCells(const std::vector<Cell *> &stuck) const
{
    std::unordered_map<const Cell *, int> id;
    id.reserve(stuck.size());
    for (size_t i = 0; i < stuck.size(); ++i)
        id.emplace(stuck[i], int(i));
    const int n = int(stuck.size());
    std::vector<std::vector<int>> next(static_cast<size_t>(n));
    std::vector<char> selfLoop(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        forEachListener(stuck[size_t(i)], [&](Cell *l) {
            auto it = id.find(l);
            if (it == id.end())
                return;
            if (it->second == i)
                selfLoop[size_t(i)] = 1;
            else
                next[size_t(i)].push_back(it->second);
        });

    std::vector<int> index(size_t(n), -1), low(size_t(n), 0);
    std::vector<char> onStack(size_t(n), 0);
    std::vector<int> sccStack;
    std::vector<std::pair<int, size_t>> call; // node, next edge to follow
    std::vector<Cell *> out;
    int counter = 0;
    for (int root = 0; root < n; ++root) {
        if (index[size_t(root)] >= 0)
            continue;
        call.emplace_back(root, 0);
        while (!call.empty()) {
            auto &[v, e] = call.back();
            if (e == 0 && index[size_t(v)] < 0) {
                index[size_t(v)] = low[size_t(v)] = counter++;
                sccStack.push_back(v);
                onStack[size_t(v)] = 1;
            }
            if (e < next[size_t(v)].size()) {
                const int w = next[size_t(v)][e++];
                if (index[size_t(w)] < 0)
                    call.emplace_back(w, 0);
                else if (onStack[size_t(w)])
                    low[size_t(v)] = std::min(low[size_t(v)], index[size_t(w)]);
                continue;
            }
            const int done = v;
            call.pop_back();
            if (!call.empty())
                low[size_t(call.back().first)] = std::min(low[size_t(call.back().first)], low[size_t(done)]);
            if (low[size_t(done)] == index[size_t(done)]) {
                std::vector<int> scc;
                int w;
                do {
                    w = sccStack.back();
                    sccStack.pop_back();
                    onStack[size_t(w)] = 0;
                    scc.push_back(w);
                } while (w != done);
                if (scc.size() > 1 || selfLoop[size_t(done)])
                    for (int m : scc)
                        out.push_back(stuck[size_t(m)]);
            }
        }
    }
    return out;
}

} // namespace wb
