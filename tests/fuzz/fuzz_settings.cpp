// The settings load against the format: the input is the file "NAstroiki", one 52-byte record.
#include "Reference.h"
#include "TempDir.h"

#include "Errors.h"
#include "SettingsFile.h"

#include <cstring>

namespace {
constexpr std::size_t kRecord = 52;
// Length 4, then "Вкл." in Windows-1251.
constexpr unsigned char kRestoreMarker[] = {0x04, 0xC2, 0xEA, 0xEB, 0x2E};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TempDir dir;
    writeFile(kSettingsFileName, std::string(reinterpret_cast<const char*>(data), size));

    SettingsFile settings;
    int code = 0;
    try {
        require(settings.read(), "the file was not found");
        settings.close();
    } catch (const InOutError& e) {
        code = e.code();
    }
    require(code == (size < kRecord ? 100 : 0), "a short file must fail with code 100, only it");

    // The record holds what the file had of it; a short file leaves the rest as it was (zero).
    unsigned char expected[kRecord] = {};
    std::memcpy(expected, data, std::min(size, kRecord));
    require(std::memcmp(&settings.Nastroiki, expected, kRecord) == 0,
            "the record differs from the file's first 52 bytes");

    const bool marked = size >= sizeof kRestoreMarker &&
                        std::memcmp(data, kRestoreMarker, sizeof kRestoreMarker) == 0;
    require(settings.restoreMarked() == marked, "restore marker");
    return 0;
}
