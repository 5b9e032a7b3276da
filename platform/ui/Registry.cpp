/*
 * Answers open, query and close calls on registry keys from INI text. Opening reads the file and
 * keeps that text with the key path in a shared map under a new handle; querying scans the kept
 * text again, and closing drops the entry. Key and value lookups share one line scanner, which
 * hands over raw data, so a value is parsed only once its name has matched.
 */
#include "platform/ui/Registry.h"

#include "platform/ui/Runtime.h"
#include "platform/ui/Settings.h"

#include <QFile>
#include <QList>
#include <cctype>
#include <map>

namespace ui::registry {

namespace {

// An empty name means the handle is not one of the four roots, which RegOpenKeyExA reports as
// ERROR_INVALID_HANDLE; a handle it returned earlier therefore cannot serve as a root.
QString rootName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS: return QStringLiteral("HKEY_USERS");
    default: return {};
    }
}

// "A\B/C" and "a/b/c/" name the same key.
QString normalKey(const QString &path)
{
    QString key = path;
    // Must come before the trimming loops, which look for "/" only.
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    while (key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    return key.toCaseFolded();
}

// Separators go first, so "01 02,ff" becomes "0102ff" and then three bytes. Empty text gives empty
// data, not a failure.
std::optional<QByteArray> hexBytes(const QByteArray &text)
{
    QByteArray digits;
    for (char c : text)
        if (c != ' ' && c != ',' && c != '\t')
            digits += c;
    if (digits.size() % 2 != 0)
        return std::nullopt;
    // Checked here because fromHex skips invalid characters, which would turn a typing error into
    // shorter data.
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return QByteArray::fromHex(digits);
}

std::optional<Value> parseValue(const QByteArray &raw)
{
    // The first colon ends the type, so later colons stay in the data.
    const int colon = raw.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    const QByteArray type = raw.left(colon).trimmed().toUpper();
    const QByteArray data = raw.mid(colon + 1);
    Value v;
    if (type == "REG_SZ" || type == "REG_EXPAND_SZ") {
        v.type = type == "REG_SZ" ? REG_SZ : REG_EXPAND_SZ;
        v.data = data;
        // These are two characters in the file, a backslash and a zero. Only a pair at the very
        // end is converted: "ab\0" gives 3 bytes.
        if (v.data.endsWith("\\0")) {
            v.data.chop(2);
            v.data += '\0';
        }
        return v;
    }
    if (type == "REG_DWORD") {
        bool ok = false;
        const QByteArray number = data.trimmed();
        // The base is explicit, so "010" is ten, not octal eight. Parsing in 64 bits lets the next
        // check refuse a number above 32 bits instead of cutting it.
        const qulonglong n = number.startsWith("0x") || number.startsWith("0X") ? number.mid(2).toULongLong(&ok, 16)
                                                                                 : number.toULongLong(&ok, 10);
        if (!ok || n > 0xffffffffull)
            return std::nullopt;
        v.type = REG_DWORD;
        // 0x0001e240 is stored as 40 e2 01 00.
        for (int i = 0; i < 4; ++i)
            v.data += char((n >> (8 * i)) & 0xff);
        return v;
    }
    if (type == "REG_BINARY" || type == "REG_NONE") {
        const auto bytes = hexBytes(data);
        if (!bytes)
            return std::nullopt;
        v.type = type == "REG_BINARY" ? REG_BINARY : REG_NONE;
        v.data = *bytes;
        return v;
    }
    return std::nullopt;
}

// Calls f(sectionKey, name, rawValue) for each value line and f(sectionKey, {}, {}) for each
// section header; stops when f returns true.
template <typename F>
void scan(const QByteArray &ini, F f)
{
    QString section;
    bool inSection = false;
    for (QByteArray line : ini.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Used to classify the line; values are cut from the untrimmed line so that spaces in
        // their data survive.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            section = normalKey(QString::fromUtf8(trimmed.mid(1, trimmed.size() - 2)));
            inSection = true;
            if (f(section, QString(), QByteArray()))
                return;
            continue;
        }
        // The first "=" ends the name, so data may contain more of them. Lines before the first
        // section header are skipped.
        const int eq = line.indexOf('=');
        if (!inSection || eq < 0)
            continue;
        // The data is kept as written after "=": only the name is trimmed.
        if (f(section, QString::fromUtf8(line.left(eq).trimmed()), line.mid(eq + 1)))
            return;
    }
}

struct OpenKey {
    QByteArray ini;
    QString path;
};
std::map<HKEY, OpenKey> &openKeys()
{
    static std::map<HKEY, OpenKey> keys;
    return keys;
}
HKEY nextHandle = 0x100;

} // namespace

std::optional<Value> findValue(const QByteArray &ini, const QString &keyPath, const QString &valueName)
{
    const QString key = normalKey(keyPath);
    const QString name = valueName.toCaseFolded();
    std::optional<Value> found;
    scan(ini, [&](const QString &section, const QString &n, const QByteArray &raw) {
        // Section headers arrive with an empty name, so the isEmpty test keeps an empty valueName
        // from matching one.
        if (section != key || n.isEmpty() || n.toCaseFolded() != name)
            return false;
        // The first match ends the scan even if it does not parse; a later duplicate is not tried.
        found = parseValue(raw);
        return true;
    });
    return found;
}

bool hasKey(const QByteArray &ini, const QString &keyPath)
{
    const QString key = normalKey(keyPath);
    bool found = false;
    // Assigns and returns the comparison, so the scan stops at the first matching section.
    scan(ini, [&](const QString &section, const QString &, const QByteArray &) { return found = section == key; });
    return found;
}

long RegOpenKeyExA(HKEY root, const QString &subKey, std::uint32_t, std::uint32_t, HKEY *result)
{
    // Cleared before any check, so a failed open leaves 0 in the caller's handle.
    if (result)
        *result = 0;
    const QString rootText = rootName(root);
    if (rootText.isEmpty() || !result)
        return ERROR_INVALID_HANDLE;
    QFile file(programFile(settings::kRegistryFile));
    if (!file.open(QIODevice::ReadOnly))
        return ERROR_FILE_NOT_FOUND;
    // Reads at most 1 MiB (1 << 20 bytes). Queries on this handle keep using this text, whatever
    // happens to the file later.
    OpenKey key{file.read(1 << 20), rootText + QLatin1Char('/') + subKey};
    if (!hasKey(key.ini, key.path))
        return ERROR_FILE_NOT_FOUND;
    const HKEY handle = nextHandle++;
    openKeys().emplace(handle, std::move(key));
    *result = handle;
    return ERROR_SUCCESS;
}

long RegQueryValueExA(HKEY key, const QString &valueName, std::uint32_t *type, QByteArray *data, std::uint32_t *size)
{
    const auto it = openKeys().find(key);
    if (it == openKeys().end())
        return ERROR_INVALID_HANDLE;
    const std::optional<Value> value = findValue(it->second.ini, it->second.path, valueName);
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    const auto needed = std::uint32_t(value->data.size());
    // With 18 bytes of data and *size 10, *size becomes 18 and data stays untouched, though type
    // is already set. A null data just asks for the size and succeeds.
    if (size && data && needed > *size) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data)
        *data = value->data;
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

long RegCloseKey(HKEY key)
{
    // erase returns how many entries it removed, so closing a handle twice gives
    // ERROR_INVALID_HANDLE.
    return openKeys().erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace ui::registry
