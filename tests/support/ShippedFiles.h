#pragma once
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// Folder where the build puts the shipped data files (TESSARO_SHIPPED_DIR).
QString shippedDir();
// Source tree root (TESSARO_SOURCE_DIR), for fixtures under tests/.
QString sourceDir();
// A fresh temporary folder holding a copy of every shipped data file (not the executables),
// so that tests running in parallel each write their own temp.htm and plans.
std::unique_ptr<QTemporaryDir> makeProgramFolder();

} // namespace testsupport
