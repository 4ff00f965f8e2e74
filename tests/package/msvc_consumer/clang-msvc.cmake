# A Visual Studio style toolchain without Visual Studio: clang for the MSVC target (MSVC_TARGET,
# i686-pc-windows-msvc or x86_64-pc-windows-msvc) and lld-link, Microsoft's ABI and import library
# format. There is no Windows SDK or C runtime here, so programs link with /nodefaultlib.
set(CMAKE_SYSTEM_NAME Windows)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MSVC_TARGET)
if(MSVC_TARGET MATCHES "^i686")
  set(CMAKE_SYSTEM_PROCESSOR X86)
else()
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
endif()
find_program(CLANG_FOR_MSVC NAMES clang-14 clang REQUIRED)
find_program(LLD_LINK NAMES lld-link-14 lld-link REQUIRED)
find_program(LLVM_AR_FOR_MSVC NAMES llvm-ar-14 llvm-ar REQUIRED)
set(CMAKE_C_COMPILER ${CLANG_FOR_MSVC})
set(CMAKE_C_COMPILER_TARGET ${MSVC_TARGET})
set(CMAKE_AR ${LLVM_AR_FOR_MSVC})
set(CMAKE_LINKER ${LLD_LINK})
set(CMAKE_C_FLAGS_INIT "-fuse-ld=${LLD_LINK}")
# No SDK import libraries to link by default; no C runtime to link a test program against.
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
