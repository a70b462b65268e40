// The C library's locale set to one whose numbers have a decimal comma, as a Qt program gets it from a German
// environment: by its POSIX name, or by Windows' own name for the same locale.
#pragma once

#include <clocale>

namespace testing_support {

// False where neither name is installed.
inline bool SetDecimalCommaLocale() {
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "German_Germany.1252") != nullptr;
}

}  // namespace testing_support
