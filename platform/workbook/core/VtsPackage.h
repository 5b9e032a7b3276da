#pragma once
// The zip container of a .vts workbook file (an Office Open XML package), read from and
// written to memory. Reading caps every entry's unpacked size so that a hostile package
// (a "zip bomb") is refused instead of exhausting memory.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct zip;

namespace wb {

class VtsPackageReader {
public:
    static constexpr qint64 MaxEntrySize = 64ll * 1024 * 1024;   // one unpacked part
    static constexpr qint64 MaxTotalSize = 256ll * 1024 * 1024;  // all parts read together

    VtsPackageReader() = default;
    ~VtsPackageReader();
    VtsPackageReader(const VtsPackageReader &) = delete;
    VtsPackageReader &operator=(const VtsPackageReader &) = delete;

    // Opens a package held in memory (the bytes must outlive the reader). False with
    // *error set when it is not a readable zip archive.
    bool open(const QByteArray &bytes, QString *error);
    bool contains(const QString &name) const;
    // Unpacks one entry; false with *error set when it is missing, too large or damaged.
    bool read(const QString &name, QByteArray *out, QString *error);

private:
    ::zip *m_zip = nullptr;
    qint64 m_total = 0;
};

// Builds a package in memory; the caller saves the bytes (through a temporary file).
class VtsPackageWriter {
public:
    void add(const QString &name, const QByteArray &data) { m_entries.emplace_back(name, data); }
    // False with *error when an entry or all of them together exceed what VtsPackageReader takes.
    bool withinReaderLimits(QString *error) const;
    // The zip archive of the entries added, in their order; empty with *error on failure.
    QByteArray finish(QString *error) const;

private:
    std::vector<std::pair<QString, QByteArray>> m_entries;
};

} // namespace wb
