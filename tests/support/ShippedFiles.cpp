#include "ShippedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QString shippedDir() { return qEnvironmentVariable("TESSARO_SHIPPED_DIR"); }
QString sourceDir() { return qEnvironmentVariable("TESSARO_SOURCE_DIR"); }

std::unique_ptr<QTemporaryDir> makeProgramFolder()
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QDir src(shippedDir());
    static const QStringList kinds{"*.tpl", "*.vts", "*.rtf", "*.txm", "*.png", "*.htm", "*.ini"};
    for (const QFileInfo &fi : src.entryInfoList(kinds, QDir::Files))
        // The scratch table file is the program's own, left there by a tool run: never shipped.
        if (fi.fileName() != QLatin1String("temp.htm"))
            QFile::copy(fi.absoluteFilePath(), dir->filePath(fi.fileName()));
    return dir;
}

} // namespace testsupport
