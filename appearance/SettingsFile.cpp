#include "SettingsFile.h"

#include "CpLiteral.h"
#include "DurableFile.h"
#include "Errors.h"
#include "FileSystem.h"

#include <cstring>

namespace {
// Length 4 and "Вкл.", length 5 and "Выкл." in Windows-1251.
constexpr unsigned char kOn[] = {0x04, 0xC2, 0xEA, 0xEB, 0x2E};
constexpr unsigned char kOff[] = {0x05, 0xC2, 0xFB, 0xEA, 0xEB, 0x2E};

constexpr auto kReading = cpLiteral(u8"Не удалось прочитать файл настроек «NAstroiki».");
constexpr auto kSaving = cpLiteral(u8"Не удалось сохранить файл настроек «NAstroiki».");

constexpr auto kSettingsAreFolder =
    cpLiteral(u8"Вместо файла настроек «NAstroiki» в папке лежит папка с тем же именем: "
              u8"настройки внешнего вида не читаются и не сохраняются.");

bool settingsFileThere() {
    const PathKind kind = pathKind(kSettingsFileName);
    // A folder under this name is an error, unlike a missing file, which is a normal first start.
    if (kind == PathKind::Folder)
        throw AppError(kSettingsAreFolder.c_str());
    return kind == PathKind::File;
}
} // namespace

bool SettingsFile::read() {
    return during(kReading, [this] {
        if (!settingsFileThere())
            return false;
        FNastroiki.bind(kSettingsFileName);
        // Read only: the settings of a read-only folder (or another user's file) are read too.
        FNastroiki.reset(true);
        FNastroiki.read(&Nastroiki);
        return true;
    });
}

bool SettingsFile::restoreMarked() const {
    // Compares the length byte and the four characters, five bytes in all; what follows them in
    // the text area does not count.
    return std::memcmp(static_cast<const void*>(&Nastroiki.Sohranenie), kOn, sizeof kOn) == 0;
}

void SettingsFile::close() { FNastroiki.close(); }

void SettingsFile::beginSave() { FNastroiki.bind(kSettingsFileName); }

void SettingsFile::setMarker(bool restore) {
    // Only the marker's own bytes change; the rest of the text area keeps what it held.
    if (restore)
        std::memcpy(static_cast<void*>(&Nastroiki.Sohranenie), kOn, sizeof kOn);
    else
        std::memcpy(static_cast<void*>(&Nastroiki.Sohranenie), kOff, sizeof kOff);
}

Durability SettingsFile::finishSave() {
    return during(kSaving, [this] {
        settingsFileThere();
        return replaceFile(kSettingsFileName, kSettingsTempName,
                           {reinterpret_cast<const char*>(&Nastroiki), sizeof Nastroiki});
    });
}
