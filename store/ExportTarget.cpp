#include "ExportTarget.h"

#include "CpLiteral.h"
#include "DataFolderFiles.h"
#include "Errors.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace {

constexpr auto kExportOntoData =
    cpLiteral(u8"Выгрузить список в сам файл данных «abonent» нельзя: выберите другой файл.");
constexpr auto kOwnFileStart = cpLiteral(u8"В файле «");
constexpr auto kOwnFileEnd =
    cpLiteral(u8"» программа хранит свои служебные данные: выберите для выгрузки другой файл.");
constexpr auto kExportIntoBackups =
    cpLiteral(u8"В папке «abonent-backups» программа хранит резервные копии файла данных: выберите "
              u8"для выгрузки другую папку.");

// The full path that `path` names, with the links of the part that exists resolved. A file that
// does not exist yet is named all the same: made absolute first, so that a bare name and a full
// one of the same file come out alike.
std::optional<std::filesystem::path> resolved(const std::filesystem::path& path) {
    std::error_code ec;
    auto full = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    if (ec)
        return std::nullopt;
    return full;
}

// Whether `path` is the backup folder or a file in it: its copies are not for exports.
bool inBackupFolder(const std::string& path) {
    const auto folder = resolved(kBackupFolderName);
    const auto target = resolved(path);
    if (!folder || !target)
        return false;
    return *target == *folder || target->parent_path() == *folder ||
           target->lexically_normal() == folder->lexically_normal() / "";
}

} // namespace

const char* ownFileAt(const std::string& path) {
    const auto target = resolved(path);
    if (!target)
        return nullptr;
    for (const char* name : kDataFolderFiles) {
        const auto own = resolved(name);
        std::error_code ec;
        if (own && (*target == *own || (std::filesystem::equivalent(*target, *own, ec) && !ec)))
            return name;
    }
    return nullptr;
}

void requireExportTarget(const std::string& path) {
    if (const char* own = ownFileAt(path)) {
        if (std::string_view(own) == kDataFileName)
            throw AppError(kExportOntoData.c_str());
        std::string message(kOwnFileStart);
        message.append(own).append(kOwnFileEnd);
        throw AppError(message);
    }
    if (inBackupFolder(path))
        throw AppError(kExportIntoBackups.c_str());
}
