#include "platform/ui/Registry.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ui::registry;

namespace {

// Mixes well-formed lines with ones that must be refused: a number over 32 bits, an odd count of
// hex digits, an unknown type and a value without a type. "Path" stands in two sections, so a
// search that ignores the section would be noticed.
const QByteArray kIni = "; comment\n"
                        "# another\n"
                        "[HKEY_LOCAL_MACHINE/SOFTWARE/Test]\n"
                        "Path = REG_SZ:C:\\Program Files\\x.exe\\0\n"
                        "Spaced=REG_SZ:  kept as written  \n"
                        "Mid=REG_SZ:a\\0b\n"
                        "Expand=REG_EXPAND_SZ:%HOME%\\bin\r\n"
                        "Hex=REG_DWORD:0x0001e240\n"
                        "Dec=REG_DWORD:123456\n"
                        "TooBig=REG_DWORD:0x100000000\n"
                        "Bin=REG_BINARY:01 02,ff\n"
                        "OddBin=REG_BINARY:012\n"
                        "Unknown=REG_QWORD:1\n"
                        "NoType=plain\n"
                        "[HKEY_LOCAL_MACHINE/SOFTWARE/Other]\n"
                        "Path=REG_SZ:other\n";

} // namespace

TEST(Registry, ValuesAreReadWithTheirTypeAndRawData)
{
    // Byte strings with a zero inside are given with their length, because QByteArray would
    // otherwise stop at the first zero. A trailing \0 in the text becomes one real zero byte, 22
    // characters plus 1 making 23, while the \0 in the middle of "a\0b" stays as two characters.
    // Numbers are stored lowest byte first: 123456 is 0x0001e240, hence 40 e2 01 00.
    struct Case {
        const char *key;
        const char *name;
        bool found;
        std::uint32_t type;
        QByteArray data;
    } cases[] = {
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "Path", true, REG_SZ, QByteArray("C:\\Program Files\\x.exe\0", 23)},
        {"hkey_local_machine/software/test/", "PATH", true, REG_SZ, QByteArray("C:\\Program Files\\x.exe\0", 23)},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "Spaced", true, REG_SZ, "  kept as written  "},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "Mid", true, REG_SZ, "a\\0b"},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "Expand", true, REG_EXPAND_SZ, "%HOME%\\bin"},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "Hex", true, REG_DWORD, QByteArray("\x40\xe2\x01\x00", 4)},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "Dec", true, REG_DWORD, QByteArray("\x40\xe2\x01\x00", 4)},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "Bin", true, REG_BINARY, QByteArray("\x01\x02\xff", 3)},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Other", "Path", true, REG_SZ, "other"},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "TooBig", false, 0, {}},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "OddBin", false, 0, {}},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "Unknown", false, 0, {}},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "NoType", false, 0, {}},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Test", "Missing", false, 0, {}},
        {"HKEY_LOCAL_MACHINE\\SOFTWARE", "Path", false, 0, {}},
    };
    for (const Case &c : cases) {
        const auto v = findValue(kIni, QString::fromLatin1(c.key), QString::fromLatin1(c.name));
        // The rows that expect nothing skip the checks below, which would otherwise read an empty
        // optional.
        ASSERT_EQ(v.has_value(), c.found) << c.key << " " << c.name;
        if (!v)
            continue;
        EXPECT_EQ(v->type, c.type) << c.name;
        EXPECT_EQ(v->data, c.data) << c.name;
    }
    EXPECT_TRUE(hasKey(kIni, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Other"));
    // The name is just the beginning of two section names and has no section itself, so it does
    // not count as a key.
    EXPECT_FALSE(hasKey(kIni, "HKEY_LOCAL_MACHINE\\SOFTWARE"));
    EXPECT_FALSE(hasKey("Path=REG_SZ:outside any section\n", ""));
}

TEST(Registry, CallsOverTheProgramFolderFile)
{
    QTemporaryDir dir;
    const QString previous = ui::programFolder();
    ui::setProgramFolder(dir.path());
    // Starts at a non-zero value to show that a failed open resets the handle to 0.
    HKEY key = 1;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, 0x2003F, &key), ERROR_FILE_NOT_FOUND); // no file
    EXPECT_EQ(key, 0u);
    {
        QFile f(dir.filePath(settings::kRegistryFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The inner scope closes the file, so the text is on disk before the next open. That open
        // must see it even though the last one found no file.
        f.write(kIni);
    }
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nothing", 0, 0x2003F, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Test", 0, 0x2003F, &key), ERROR_FILE_NOT_FOUND);
    // An unknown root is an invalid handle, which is a different error from a known root without
    // the key.
    EXPECT_EQ(RegOpenKeyExA(0x1234, "SOFTWARE\\Test", 0, 0x2003F, &key), ERROR_INVALID_HANDLE);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, 0x2003F, &key), ERROR_SUCCESS);

    std::uint32_t type = 0, size = 1024;
    QByteArray data;
    EXPECT_EQ(RegQueryValueExA(key, "Dec", &type, &data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    // The size goes in as the room available and comes out as the length of the value. Three bytes
    // cannot hold a four-byte number, so the call fails but reports that 4 are needed.
    size = 3;
    EXPECT_EQ(RegQueryValueExA(key, "Dec", &type, &data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    size = 1024;
    EXPECT_EQ(RegQueryValueExA(key, "Missing", &type, &data, &size), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(key, "Dec", &type, &data, &size), ERROR_INVALID_HANDLE);
    // Put back so that later tests do not look in the temporary folder, which is deleted when this
    // test ends.
    ui::setProgramFolder(previous);
}
