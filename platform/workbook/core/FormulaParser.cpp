#include "Formula.h"

namespace wb {

void compileFormula(const QString &, Formula &out)
{
    out.code.clear();
    Token t;
    t.op = Op::Error;
    t.num = double(ErrorKind::Name);
    out.code.push_back(t);
}

Fn functionFromName(QStringView) { return Fn::Unknown; }

} // namespace wb
