# Install layout for hosts, per architecture (RID win-x86 or win-x64), so that the trees of both
# architectures merge into one package:
#   runtimes/<rid>/native/   the two DLLs, as .NET and native hosts expect them
#   tools/<rid>/             dimora.exe and zonara-host.exe with copies of the DLLs beside them
#   include/                 the public headers (the same for both)
#   lib/<rid>/               import libraries: <name>.lib for MSVC (link.exe, lld-link),
#                            lib<name>.dll.a for mingw, and the .def files
#   symbols/<rid>/           the debug information of the DLLs and tools, which ship stripped:
#                            <file>.debug (DWARF) and <name>.pdb (CodeView)
#   lib/cmake/MonitorUtilities/  package config for find_package; it hands a consuming build the
#                            targets of its own architecture
# `cpack -G ZIP` packs the tree of one architecture; the package preset packs both.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(PACKAGE_RID win-x64)
else()
  set(PACKAGE_RID win-x86)
endif()
set(PACKAGE_RUNTIME_DIR runtimes/${PACKAGE_RID}/native)
set(PACKAGE_TOOLS_DIR tools/${PACKAGE_RID})

install(TARGETS Zonara_API Dimora_API EXPORT MonitorUtilitiesTargets
  RUNTIME DESTINATION ${PACKAGE_RUNTIME_DIR}
  ARCHIVE DESTINATION lib/${PACKAGE_RID})
# The tools run from their folder: the DLLs go beside them too.
install(TARGETS Zonara_API Dimora_API RUNTIME DESTINATION ${PACKAGE_TOOLS_DIR})
install(FILES include/zonara_api.h include/dimora_api.h DESTINATION include)
install(FILES src/layout/Zonara_API.def src/monitor/Dimora_API.def
  ${CMAKE_BINARY_DIR}/Zonara_API.lib ${CMAKE_BINARY_DIR}/Dimora_API.lib DESTINATION lib/${PACKAGE_RID})
install(FILES ${SEPARATE_SYMBOLS_DIR}/Zonara_API.dll.debug ${SEPARATE_SYMBOLS_DIR}/Dimora_API.dll.debug
  ${SEPARATE_SYMBOLS_DIR}/dimora.exe.debug ${SEPARATE_SYMBOLS_DIR}/zonara-host.exe.debug
  ${SEPARATE_SYMBOLS_DIR}/Zonara_API.pdb ${SEPARATE_SYMBOLS_DIR}/Dimora_API.pdb
  ${SEPARATE_SYMBOLS_DIR}/dimora.pdb ${SEPARATE_SYMBOLS_DIR}/zonara-host.pdb
  DESTINATION symbols/${PACKAGE_RID})
install(EXPORT MonitorUtilitiesTargets NAMESPACE MonitorUtilities::
  DESTINATION lib/cmake/MonitorUtilities FILE MonitorUtilitiesTargets-${PACKAGE_RID}.cmake)
configure_package_config_file(cmake/MonitorUtilitiesConfig.cmake.in
  ${CMAKE_BINARY_DIR}/MonitorUtilitiesConfig.cmake INSTALL_DESTINATION lib/cmake/MonitorUtilities)
# One version file for both architectures: the config itself picks the architecture.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/MonitorUtilitiesConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/MonitorUtilitiesConfig.cmake
  ${CMAKE_BINARY_DIR}/MonitorUtilitiesConfigVersion.cmake DESTINATION lib/cmake/MonitorUtilities)
# The package explains itself: a README of its own (what it holds, by its own paths), what to
# ship, the licence, the template pictures, and the tools' manual without its parts about the
# sources (the spans between <!-- repository only --> and <!-- /repository only -->).
install(FILES docs/package/README.md docs/package/INSTALL.md LICENSE DESTINATION .)
install(DIRECTORY docs/templates/ DESTINATION templates FILES_MATCHING PATTERN "*.svg")
install(CODE "
  set(IN \"${CMAKE_CURRENT_SOURCE_DIR}/tools/README.md\")
  set(OUT \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/tools/README.md\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/repository_only.cmake\")
")
# The C# declarations and the owners of their callbacks, for a .NET host that copies the DLLs itself.
install(FILES bindings/dotnet/NativeMethods.cs bindings/dotnet/Callbacks.cs DESTINATION bindings/dotnet)

set(CPACK_PACKAGE_NAME "MonitorUtilities")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_GENERATOR "ZIP")
set(CPACK_PACKAGE_FILE_NAME "MonitorUtilities-${PROJECT_VERSION}-${PACKAGE_RID}")
include(CPack)
