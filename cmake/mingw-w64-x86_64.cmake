# Cross-builds jksysop.exe for 64-bit Windows with Debian's MinGW-w64 compilers
# (package g++-mingw-w64-x86-64-posix). The result is linked statically, so the
# .exe runs with no DLL beside it.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The unit tests and the Windows end-to-end tests run under wine, which CTest
# finds as the cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(jk_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${jk_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${jk_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${jk_mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${jk_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No libgcc, libstdc++ or winpthread DLL needed at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Wide-character Win32 API throughout, and nothing from before Windows 7.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)

find_program(JK_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(JK_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${JK_WINE64})
endif()
