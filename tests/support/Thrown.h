#pragma once

#include "Errors.h"

#include <string>

// The text of the E that `call` throws, in Windows-1251 like every message of the program;
// empty when it throws nothing. An exception of another type is not caught: the test framework
// reports it as a failure.
template <class E = AppError, class F> std::string messageOf(F&& call) {
    try {
        call();
    } catch (const E& e) {
        return e.what();
    }
    return {};
}

// The code of the InOutError that `call` throws; 0 when it throws nothing.
template <class F> int codeOf(F&& call) {
    try {
        call();
    } catch (const InOutError& e) {
        return e.code();
    }
    return 0;
}

// The run-time's own text of a failure message: its last line, after the sentence that says
// which file and which step.
inline std::string runtimeText(const std::string& message) {
    const auto newline = message.rfind('\n');
    return newline == std::string::npos ? message : message.substr(newline + 1);
}
