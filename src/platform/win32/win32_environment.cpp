#include "platform/win32/win32_environment.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace jk {

std::optional<std::string> Win32Environment::get(const std::string& name) const {
  std::wstring wideName = widen(name);
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    DWORD size =
        GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (size == 0) {
      // Zero is also the length of a value that is set but empty.
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (size < value.size()) {
      value.resize(size);
      return narrow(value);
    }
    value.assign(size, L'\0');  // size counts the terminating NUL here
  }
}

}  // namespace jk
