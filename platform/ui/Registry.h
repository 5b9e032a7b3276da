#pragma once
// A stand-in for the system registry calls that the about box makes, over a small INI file in
// the program folder (settings::kRegistryFile). One section per key path, the root included,
// with "/" for "\":
//
//   [HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Shared Tools/MSINFO]
//   PATH=REG_SZ:/usr/bin/sysinfo\0
//   Level=REG_DWORD:0x0001e240
//   Blob=REG_BINARY:01 02 ff
//
// Each value is its type and its raw data. REG_SZ and REG_EXPAND_SZ data is the text as it
// stands (backslashes included), a trailing "\0" being one zero byte; REG_DWORD is a number
// (0x hex or decimal) stored in 4 bytes, lowest first; REG_BINARY and REG_NONE are hex bytes.
// Key paths and value names match without regard to case. Lines starting with ";" or "#" are
// comments. The file is read at each RegOpenKeyExA, so an edit shows at the next call.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace ui::registry {

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_MORE_DATA = 234;

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

struct Value {
    std::uint32_t type = REG_NONE;
    QByteArray data;
};

// Reads the value of one key from INI text; nothing when the key or the value is not there,
// or the value's line does not parse.
std::optional<Value> findValue(const QByteArray &ini, const QString &keyPath, const QString &valueName);
// True when the INI text has a section for the key.
bool hasKey(const QByteArray &ini, const QString &keyPath);

// The calls, with their results as the system gives them. Key paths use "\". A key handle
// stays valid until RegCloseKey.
long RegOpenKeyExA(HKEY root, const QString &subKey, std::uint32_t options, std::uint32_t samDesired, HKEY *result);
// *size is the buffer's size in; the data's size out. A value larger than the buffer gives
// ERROR_MORE_DATA with *size the size it needs.
long RegQueryValueExA(HKEY key, const QString &valueName, std::uint32_t *type, QByteArray *data, std::uint32_t *size);
long RegCloseKey(HKEY key);

} // namespace ui::registry
