# Install layout for hosts: bin/ (DLLs and tools), include/, lib/ (import libraries and .def files,
# from which MSVC users make their own import libraries with lib.exe /def:), lib/cmake/ (package
# config for find_package from a mingw host). `cpack -G ZIP` packs the same tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS Zonara_API Dimora_API EXPORT MonitorUtilitiesTargets
  RUNTIME DESTINATION bin
  ARCHIVE DESTINATION lib)
install(FILES include/zonara_api.h include/dimora_api.h DESTINATION include)
install(FILES src/layout/Zonara_API.def src/monitor/Dimora_API.def DESTINATION lib)
install(EXPORT MonitorUtilitiesTargets NAMESPACE MonitorUtilities:: DESTINATION lib/cmake/MonitorUtilities)
configure_package_config_file(cmake/MonitorUtilitiesConfig.cmake.in
  ${CMAKE_BINARY_DIR}/MonitorUtilitiesConfig.cmake INSTALL_DESTINATION lib/cmake/MonitorUtilities)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/MonitorUtilitiesConfigVersion.cmake
  VERSION 1.0.0 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/MonitorUtilitiesConfig.cmake
  ${CMAKE_BINARY_DIR}/MonitorUtilitiesConfigVersion.cmake DESTINATION lib/cmake/MonitorUtilities)
install(FILES bindings/csharp/NativeMethods.cs DESTINATION bindings/csharp)

set(CPACK_PACKAGE_NAME "MonitorUtilities")
set(CPACK_PACKAGE_VERSION "1.0.0")
set(CPACK_GENERATOR "ZIP")
set(CPACK_PACKAGE_FILE_NAME "MonitorUtilities-1.0.0-win32")
include(CPack)
