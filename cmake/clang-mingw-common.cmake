# Cross toolchain body shared by clang-mingw-i686.cmake and clang-mingw-x86_64.cmake, which set
# CMAKE_SYSTEM_PROCESSOR and MINGW_TRIPLE before including it: Windows binaries with clang for the
# mingw-w64 target, linked by lld, against mingw-w64's headers, C runtime and GCC 12's C++ runtime
# (win32 thread model).
# clang emits DWARF and CodeView side by side, lld writes the CodeView into a PDB: symbols for gdb
# and lldb, and for Visual Studio and WinDbg, of one and the same binary.
set(CMAKE_SYSTEM_NAME Windows)
set(MINGW_GCC_DIR /usr/lib/gcc/${MINGW_TRIPLE}/12-win32)
find_program(MINGW_CLANG NAMES clang-14 REQUIRED)
find_program(MINGW_CLANGXX NAMES clang++-14 REQUIRED)
find_program(MINGW_LLD NAMES ld.lld-14 REQUIRED)
set(CMAKE_C_COMPILER ${MINGW_CLANG})
set(CMAKE_CXX_COMPILER ${MINGW_CLANGXX})
set(CMAKE_C_COMPILER_TARGET ${MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${MINGW_TRIPLE})
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR /usr/bin/${MINGW_TRIPLE}-ar)
set(CMAKE_RANLIB /usr/bin/${MINGW_TRIPLE}-ranlib)
set(CMAKE_OBJCOPY /usr/bin/${MINGW_TRIPLE}-objcopy)
set(CMAKE_OBJDUMP /usr/bin/${MINGW_TRIPLE}-objdump)
set(CMAKE_NM /usr/bin/${MINGW_TRIPLE}-nm)
set(CMAKE_STRIP /usr/bin/${MINGW_TRIPLE}-strip)
# clang does not find Debian's GCC folder (12-win32) by itself: its C++ headers and libraries.
set(CMAKE_CXX_FLAGS_INIT "-isystem ${MINGW_GCC_DIR}/include/c++ -isystem ${MINGW_GCC_DIR}/include/c++/${MINGW_TRIPLE} -isystem ${MINGW_GCC_DIR}/include/c++/backward")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=${MINGW_LLD} -L${MINGW_GCC_DIR}")
endforeach()
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
