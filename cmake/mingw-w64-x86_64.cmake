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

# Qt for Windows, where scripts/build-qt-windows has built it; its tools (moc, rcc, uic) are
# those of the installed Linux Qt of the same version.
set(KZ_QT_WINDOWS "/var/cache/krugozorka/qt-6.4.2-mingw" CACHE PATH "Qt for Windows")
if(EXISTS "${KZ_QT_WINDOWS}/.complete")
    list(APPEND CMAKE_FIND_ROOT_PATH "${KZ_QT_WINDOWS}")
    set(QT_HOST_PATH /usr)
    file(GLOB kz_qt_host_info /usr/lib/*/cmake/Qt6HostInfo)
    if(kz_qt_host_info)
        list(GET kz_qt_host_info 0 kz_qt_host_info)
        get_filename_component(QT_HOST_PATH_CMAKE_DIR "${kz_qt_host_info}" DIRECTORY)
    endif()
endif()
