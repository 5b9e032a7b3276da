#include "Engine.h"

namespace wb {

Engine::Engine(Workbook &book) : m_book(book) {}
Engine::~Engine() = default;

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
    c->formula = std::make_unique<Formula>();
    c->formula->text = text;
    valueChanged(c);
}

void Engine::removeFormula(Cell *c)
{
    unbind(c);
    c->formula.reset();
    valueChanged(c);
}

void Engine::structureChanged() { m_rebindAll = true; }
void Engine::unbindAll() {}
void Engine::bind(Cell *) {}
void Engine::unbind(Cell *) {}
void Engine::recalc() { m_pending.clear(); m_rebindAll = false; }
void Engine::recalculateAll() { recalc(); }

} // namespace wb
