# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads, for
# std::thread and the static Qt). OSKENDA_WINDOWS_PREFIX names the folder that
# holds the static Qt (qt/) and libzip (libzip/) scripts/windows builds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

if(NOT OSKENDA_WINDOWS_PREFIX)
    set(OSKENDA_WINDOWS_PREFIX "$ENV{OSKENDA_WINDOWS_PREFIX}")
endif()
# Kept for the try_compile projects CMake configures with this file.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OSKENDA_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${OSKENDA_WINDOWS_PREFIX}/qt ${OSKENDA_WINDOWS_PREFIX}/libzip)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the cross libraries' files.
set(ENV{PKG_CONFIG_LIBDIR} "${OSKENDA_WINDOWS_PREFIX}/libzip/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# The C and C++ runtimes, winpthreads and zlib linked in: no DLL beside the
# program. Stripped, as shipped.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -s")
# FindZLIB would take the DLL's import library first.
set(ZLIB_LIBRARY /usr/${triple}/lib/libz.a CACHE FILEPATH "MinGW's static zlib")
