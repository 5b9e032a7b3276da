/*
 * Collects one table in a QSaveFile and puts it in place at the end. The calls must run open(),
 * then line() or lines(), then close(); m_ok carries a failed write through to close(), so callers
 * can write many lines and check once.
 */
#include "writers/ScratchFile.h"

#include "platform/ui/Runtime.h"
#include "platform/ui/Settings.h"

#include <QDir>

namespace writers {

ScratchFile::ScratchFile() : m_file(path()) {}

ScratchFile::~ScratchFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

QString ScratchFile::path() { return ui::programFile(settings::kScratchHtml); }

bool ScratchFile::open()
{
    m_lines = 0;
    m_ok = m_file.open(QIODevice::WriteOnly);
    if (!m_ok)
        m_error = QStringLiteral("Can't write the table file: ") + QDir::toNativeSeparators(path());
    return m_ok;
}

void ScratchFile::line(const QString &text)
{
    if (!m_ok)
        return;
    // The size checked below counts UTF-8 bytes, not characters: "é" gives 2 bytes plus CR LF, so
    // 4.
    const QByteArray bytes = text.toUtf8() + "\r\n";
    if (m_file.write(bytes) != bytes.size()) {
        m_ok = false;
        m_error = QStringLiteral("Can't write the table file: ") + QDir::toNativeSeparators(path());
        m_file.cancelWriting();
        return;
    }
    ++m_lines;
}

void ScratchFile::lines(const QStringList &texts)
{
    for (const QString &t : texts)
        line(t);
}

bool ScratchFile::close()
{
    if (!m_file.isOpen())
        return false;
    if (!m_ok) {
        // After cancelWriting(), commit() discards the temporary file and leaves the target alone.
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    if (!m_file.commit()) {
        m_ok = false;
        m_error = QStringLiteral("Can't write the table file: ") + QDir::toNativeSeparators(path());
        return false;
    }
    return true;
}

} // namespace writers
