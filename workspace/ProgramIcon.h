#pragma once
// The program's icon: the main window's and the about box's.
#include <QIcon>

namespace workspace {

QIcon programIcon();

} // namespace workspace
