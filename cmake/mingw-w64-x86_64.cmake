# Cross build for 64-bit Windows with Debian's mingw-w64 (the POSIX thread model, which
# std::thread and std::mutex need). Used for Кругозорка itself and for Qt's own build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kz_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kz_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kz_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kz_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${kz_mingw})
# Programs run on the build machine; libraries, headers and packages come from the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under Wine (cmake/wine-run).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
