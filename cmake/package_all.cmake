# The package of both architectures. Configures this project twice as sub-builds (x86 with
# mingw-i686, x64 with mingw-x86_64, without their tests), installs both into one staging tree
# (their layouts are disjoint but for the shared headers and package config, see install.cmake),
# tests that tree with a find_package host of each architecture under Wine, and packs it.
include(ExternalProject)

set(PACKAGE_STAGE_DIR ${CMAKE_BINARY_DIR}/stage)
# Staged anew on every build, so that nothing of an earlier layout is packed.
add_custom_target(clean-stage COMMAND ${CMAKE_COMMAND} -E rm -rf ${PACKAGE_STAGE_DIR})
set(PACKAGE_ARCHITECTURES "win-x86;win-x64")
set(PACKAGE_TOOLCHAIN_win-x86 ${CMAKE_SOURCE_DIR}/cmake/clang-mingw-i686.cmake)
set(PACKAGE_TOOLCHAIN_win-x64 ${CMAKE_SOURCE_DIR}/cmake/clang-mingw-x86_64.cmake)

foreach(rid ${PACKAGE_ARCHITECTURES})
  ExternalProject_Add(build-${rid}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${rid}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PACKAGE_TOOLCHAIN_${rid}} -DCMAKE_BUILD_TYPE=Release
      -DMAKER_PNP_ID=${MAKER_PNP_ID} -DMONITOR_UTILITIES_TESTS=OFF
    INSTALL_COMMAND ${CMAKE_COMMAND} --install <BINARY_DIR> --prefix ${PACKAGE_STAGE_DIR}
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
endforeach()
# The shared files are the same from both; installing one after the other keeps that simple.
ExternalProject_Add_StepDependencies(build-win-x64 install build-win-x86)
foreach(rid ${PACKAGE_ARCHITECTURES})
  ExternalProject_Add_StepDependencies(build-${rid} install clean-stage)
endforeach()

# Authenticode signatures on every PE file of the stage, before the zip, NuGet and npm packages are
# made from it, when a certificate is given by environment (SIGN_CERT and SIGN_KEY, or
# SIGN_PKCS12; see scripts/sign.sh); without one nothing is signed.
add_custom_target(sign-stage ALL
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/sign.sh ${PACKAGE_STAGE_DIR}
  COMMENT "Signing the staged package's DLLs and tools when a certificate is given"
  VERBATIM)
add_dependencies(sign-stage build-win-x86 build-win-x64)

install(DIRECTORY ${PACKAGE_STAGE_DIR}/ DESTINATION . USE_SOURCE_PERMISSIONS)

enable_testing()
add_test(NAME package_layout_and_find_package
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/check_package.sh ${PACKAGE_STAGE_DIR}
    ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} ${CMAKE_SOURCE_DIR}/build/package)
set_tests_properties(package_layout_and_find_package PROPERTIES TIMEOUT 600 LABELS wine)

set(CPACK_PACKAGE_NAME "MonitorUtilities")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_GENERATOR "ZIP")
set(CPACK_PACKAGE_FILE_NAME "MonitorUtilities-${PROJECT_VERSION}-windows")
include(CPack)

# The NuGet package of the .NET bindings (bindings/dotnet/), from the staged DLLs of both
# architectures, beside the zip. Skipped where no .NET SDK is installed.
find_program(DOTNET_EXECUTABLE dotnet)
if(DOTNET_EXECUTABLE)
  add_custom_target(nuget-package ALL
    COMMAND ${DOTNET_EXECUTABLE} pack ${CMAKE_SOURCE_DIR}/bindings/dotnet/Vemo.Interop.csproj
      -c Release -p:VemoNativeX86Dir=${PACKAGE_STAGE_DIR}/runtimes/win-x86/native/
      -p:VemoNativeX64Dir=${PACKAGE_STAGE_DIR}/runtimes/win-x64/native/
      -p:PackageOutputPath=${CMAKE_SOURCE_DIR}/build/package/
    COMMENT "Packing the Vemo.Interop NuGet package into build/package/"
    VERBATIM)
  add_dependencies(nuget-package build-win-x86 build-win-x64 sign-stage)
endif()

# The npm package of the Node bindings (bindings/node/), from the same staged DLLs, beside the
# zip. Skipped where npm is not installed.
find_program(NPM_EXECUTABLE npm)
if(NPM_EXECUTABLE)
  add_custom_target(npm-package ALL
    COMMAND bash ${CMAKE_SOURCE_DIR}/bindings/node/pack.sh ${CMAKE_BINARY_DIR}/npm-stage
      ${CMAKE_SOURCE_DIR}/build/package ia32=${PACKAGE_STAGE_DIR}/runtimes/win-x86/native
      x64=${PACKAGE_STAGE_DIR}/runtimes/win-x64/native
    COMMENT "Packing the zonara-dimora npm package into build/package/"
    VERBATIM)
  add_dependencies(npm-package build-win-x86 build-win-x64 sign-stage)
endif()
