/*
 * Builds the messages the two exception types carry and folds errno values into the numbering
 * InOutError uses. The errno of a failed call goes through ioCodeFromErrno and the result into
 * InOutError, whose constructor fixes the text by messageFor while code_ keeps the number for
 * callers.
 */
#include "Errors.h"

#include <cerrno>

InOutError::InOutError(int code) : AppError(messageFor(code)), code_(code) {}

std::string InOutError::messageFor(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    // Codes without a text of their own show their number: 1117 gives "I/O error 1117".
    default:
        return "I/O error " + std::to_string(code);
    }
}

namespace {
// A zero byte would end the message where it stands when it is shown.
std::string visible(std::string text) {
    for (char& c : text) {
        if (c == '\0')
            c = '?';
    }
    return text;
}

std::string notAnInteger(const std::string& text) {
    std::string message = "'";
    message.append(visible(text)).append("' is not a valid integer value");
    return message;
}
} // namespace

ConvertError::ConvertError(const std::string& text) : AppError(notAnInteger(text)) {}

int ioCodeFromErrno(int err) {
    switch (err) {
    case ENOENT:
        return ioc::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return ioc::InvalidFilename;
    case EMFILE:
    case ENFILE:
        return ioc::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
        return ioc::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ioc::DiskFull;
    // EIO is 5 on Linux, which here means access denied, so it needs a code of its own.
    case EIO:
        return ioc::IoDevice;
    // Other values, EEXIST among them, keep their errno number.
    default:
        return err;
    }
}
