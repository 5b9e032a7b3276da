/*
 * Reads and builds zip archives in memory through libzip. The reader opens a byte buffer, then
 * looks parts up by name and unpacks them one at a time, adding the size of each successful read
 * to a running total that later reads are measured against. The writer gathers named buffers
 * first; withinReaderLimits measures them against the reader's caps, and finish turns them into
 * one archive. finish does not run that check itself, so a caller that wants it must ask
 * beforehand. Failures come back as a false or empty result with the reason in *error.
 */
#include "platform/workbook/core/VtsPackage.h"

#include <zip.h>

namespace wb {

// m_zip is null when open was not called or failed. zip_discard closes the archive without writing
// anything.
VtsPackageReader::~VtsPackageReader()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool VtsPackageReader::open(const QByteArray &bytes, QString *error)
{
    if (bytes.size() < 4 || !bytes.startsWith("PK")) {
        *error = QStringLiteral("not a workbook package (not a zip archive)");
        return false;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    // The 0 tells libzip not to free the bytes, which stay the caller's.
    zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &ze);
    if (!src) {
        *error = QStringLiteral("cannot read the package: %1").arg(QString::fromUtf8(zip_error_strerror(&ze)));
        zip_error_fini(&ze);
        return false;
    }
    m_zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &ze);
    if (!m_zip) {
        *error = QStringLiteral("damaged or truncated package: %1").arg(QString::fromUtf8(zip_error_strerror(&ze)));
        // libzip takes over the source only when the open succeeds, so after a failure it is still
        // ours to free.
        zip_source_free(src);
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    return true;
}

bool VtsPackageReader::contains(const QString &name) const
{
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

bool VtsPackageReader::read(const QString &name, QByteArray *out, QString *error)
{
    out->clear();
    if (!m_zip) {
        *error = QStringLiteral("package not open");
        return false;
    }
    const QByteArray n = name.toUtf8();
    const zip_int64_t index = zip_name_locate(m_zip, n.constData(), 0);
    if (index < 0) {
        *error = QStringLiteral("part %1 is missing").arg(name);
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0) {
        *error = QStringLiteral("part %1 is damaged").arg(name);
        return false;
    }
    // A first refusal from the stated size, before anything is unpacked; it also bounds the
    // reserve below.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(MaxEntrySize)) {
        *error = QStringLiteral("part %1 is too large").arg(name);
        return false;
    }
    zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f) {
        *error = QStringLiteral("part %1 cannot be unpacked: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip)));
        return false;
    }
    if (st.valid & ZIP_STAT_SIZE)
        out->reserve(qsizetype(st.size));
    // The stated size may lie: the cap is enforced on what actually comes out.
    char buf[65536];
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(f, buf, sizeof buf);
        if (got < 0) {
            *error = QStringLiteral("part %1 is damaged: %2").arg(name, QString::fromUtf8(zip_file_strerror(f)));
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // The total is made of earlier successful reads, this part so far and the new piece: with
        // 250 MB read before, a part is refused once it would pass 6 MB.
        if (out->size() + got > MaxEntrySize || m_total + out->size() + got > MaxTotalSize) {
            *error = QStringLiteral("part %1 is too large").arg(name);
            ok = false;
            break;
        }
        out->append(buf, int(got));
    }
    zip_fclose(f);
    if (!ok) {
        // Half a part is not handed out, and m_total stays as it was.
        out->clear();
        return false;
    }
    m_total += out->size();
    return true;
}

bool VtsPackageWriter::withinReaderLimits(QString *error) const
{
    qint64 total = 0;
    // Rounds up to whole MB, so a part one byte over 64 MB is reported as 65 MB and not as 64.
    auto mb = [](qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); };
    for (const auto &[name, data] : m_entries) {
        total += data.size();
        if (data.size() > VtsPackageReader::MaxEntrySize) {
            *error = QStringLiteral("the part %1 would hold %2 MB, more than the %3 MB a workbook part may hold")
                         .arg(name, mb(data.size()), mb(VtsPackageReader::MaxEntrySize));
            return false;
        }
    }
    if (total > VtsPackageReader::MaxTotalSize) {
        *error = QStringLiteral("the parts would hold %1 MB, more than the %2 MB a workbook may hold")
                     .arg(mb(total), mb(VtsPackageReader::MaxTotalSize));
        return false;
    }
    return true;
}

QByteArray VtsPackageWriter::finish(QString *error) const
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!target) {
        *error = QStringLiteral("out of memory");
        zip_error_fini(&ze);
        return {};
    }
    zip_source_keep(target); // stays alive after zip_close so the bytes can be read back
    zip_t *z = zip_open_from_source(target, ZIP_TRUNCATE, &ze);
    if (!z) {
        *error = QStringLiteral("cannot create the package: %1").arg(QString::fromUtf8(zip_error_strerror(&ze)));
        zip_source_free(target);
        zip_error_fini(&ze);
        return {};
    }
    zip_error_fini(&ze);
    for (const auto &[name, data] : m_entries) {
        // The buffers outlive zip_close, so libzip may point at them without copying.
        zip_source_t *s = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t index = s ? zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // A successful zip_file_add takes the source over; after a failed one it must be freed
            // here.
            if (s)
                zip_source_free(s);
            *error = QStringLiteral("cannot add %1: %2").arg(name, QString::fromUtf8(zip_strerror(z)));
            // The error text belongs to z, so it is read before z is discarded. The free that
            // follows drops the reference taken by zip_source_keep.
            zip_discard(z);
            zip_source_free(target);
            return {};
        }
        // The fastest deflate level: saving stays quick, the file a little larger.
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    // The entries are compressed and written here. On failure z stays open, hence the discard.
    if (zip_close(z) != 0) {
        *error = QStringLiteral("cannot finish the package: %1").arg(QString::fromUtf8(zip_strerror(z)));
        zip_discard(z);
        zip_source_free(target);
        return {};
    }
    QByteArray out;
    if (zip_source_open(target) == 0) {
        zip_source_seek(target, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(target);
        zip_source_seek(target, 0, SEEK_SET);
        if (size > 0) {
            out.resize(qsizetype(size));
            // A short read leaves an empty result, which is reported as a failure below.
            if (zip_source_read(target, out.data(), zip_uint64_t(size)) != size)
                out.clear();
        }
        zip_source_close(target);
    }
    zip_source_free(target);
    if (out.isEmpty())
        *error = QStringLiteral("cannot finish the package");
    return out;
}

} // namespace wb
