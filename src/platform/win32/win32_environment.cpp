#include "platform/win32/win32_environment.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace jk {

std::optional<std::string> Win32Environment::get(const std::string& name) const {
  std::wstring wideName = widen(name);
  // The room the value needs with its terminating NUL; zero when it is not set
  // (and, on some Windows, when it is set but empty).
  SetLastError(ERROR_SUCCESS);
  DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  std::wstring value(size, L'\0');
  value.resize(size == 0 ? 0 : GetEnvironmentVariableW(wideName.c_str(), value.data(), size));
  return narrow(value);
}

}  // namespace jk
