#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// Every failure that reaches the operator is one of these. what() is Windows-1251 text,
// like everything else the store holds.
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failed file operation. The code follows the classic run-time numbering:
// 2 file not found, 3 invalid filename, 4 too many open files, 5 access denied,
// 100 read beyond end of file, 101 disk full, 103 file not open, 106 invalid numeric input;
// any other code is an operating-system error.
class InOutError : public AppError {
public:
    explicit InOutError(int code);
    // The same failure told with its context: `message` ends with the code's own text.
    InOutError(int code, const std::string& message) : AppError(message), code_(code) {}
    int code() const { return code_; }

    static std::string messageFor(int code);

private:
    int code_;
};

// A text that is not an integer: "'<text>' is not a valid integer value".
class ConvertError : public AppError {
public:
    explicit ConvertError(const std::string& text);
};

// Codes used by the channels themselves.
namespace ioc {
constexpr int FileNotFound = 2;
constexpr int InvalidFilename = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int ReadBeyondEof = 100;
constexpr int DiskFull = 101;
constexpr int FileNotOpen = 103;
constexpr int NegativeSeek = 131; // a write before the first record
constexpr int IoDevice = 1117;    // a device-level read or write error (EIO)
} // namespace ioc

// Runs `work`; a failed file call in it is reported with `what` first, one sentence that says in
// the operator's words which file and which step failed, then the run-time's own text on a line
// of its own. Every other failure passes as it is.
template <class F> decltype(auto) during(std::string_view what, F&& work) {
    try {
        return std::forward<F>(work)();
    } catch (const InOutError& e) {
        std::string message(what);
        message.append("\n").append(e.what());
        throw InOutError(e.code(), message);
    }
}

// Maps an errno value from a failed open, read, write, flush, erase or rename to a code.
int ioCodeFromErrno(int err);
