#pragma once
// A test's own program folder: a copy of the shipped files, made the program folder and the
// current directory. Workbook templates that the build has not made (yet) get small stand-ins,
// so that plan creation can be tested without depending on their content.
#include "ShippedFiles.h"
#include "platform/ui/Runtime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

class ProgramFolder {
public:
    ProgramFolder() : m_dir(makeProgramFolder())
    {
        m_path = QDir(m_dir->path()).canonicalPath();
        for (const char *name : {"pers.vts", "conc.vts", "finance.vts"}) {
            const QString file = this->file(QLatin1String(name));
            if (!QFileInfo::exists(file)) {
                QFile f(file);
                if (f.open(QIODevice::WriteOnly))
                    f.write(QByteArray("stand-in for ") + name);
            }
        }
        ui::setProgramFolder(m_path);
        QDir::setCurrent(m_path);
    }
    ~ProgramFolder() { QDir::setCurrent(QDir::tempPath()); }
    ProgramFolder(const ProgramFolder &) = delete;
    ProgramFolder &operator=(const ProgramFolder &) = delete;

    const QString &path() const { return m_path; }
    QString file(const QString &name) const { return m_path + QLatin1Char('/') + name; }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

} // namespace testsupport
