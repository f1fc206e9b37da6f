#pragma once
// The error a procedure has just caught: number (0 = none), source and description.
#include <QString>

namespace seatwatch {

struct ErrorInfo {
    int number = 0;
    QString source;
    QString description;

    bool isError() const { return number != 0; }
};

// Numbers in the style the error boxes print; stable so that users can quote them.
namespace errnum {
constexpr int Overflow = 6;
constexpr int OutOfMemory = 7;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int PathFileAccess = 75;
constexpr int InvalidProcedureCall = 5;
constexpr int Unspecified = 0x80004005;
}

} // namespace seatwatch
