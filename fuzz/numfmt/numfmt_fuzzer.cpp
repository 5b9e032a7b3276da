// Number-format codes from outside (files of other programs): parse and render without crash,
// hang or unbounded output. Input: 8 bytes of a double, then the code in UTF-8.
#include "platform/workbook/core/NumberFormat.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8 || size > 4096)
        return 0;
    double value;
    std::memcpy(&value, data, 8);
    const QString code = QString::fromUtf8(reinterpret_cast<const char *>(data + 8), qsizetype(size - 8));
    const wb::NumberFormat f(code);
    QColor color;
    const QString a = f.formatNumber(value, &color);
    const QString b = f.formatNumber(-value);
    const QString c = f.formatNumber(0);
    const QString t = f.formatText(QStringLiteral("text"));
    // Output stays near the size of the code and the longest number text (about 400 digits).
    if (a.size() > 2 * code.size() + 1024 || b.size() > 2 * code.size() + 1024 || c.size() > 2 * code.size() + 1024
        || t.size() > 8 * code.size() + 16)
        std::abort();
    (void)f.isTextFormat();
    return 0;
}
