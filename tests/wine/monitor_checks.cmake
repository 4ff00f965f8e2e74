# The monitor library's Wine checks: the second process of the watcher group, a second build of
# Dimora_API.dll whose maker ID occurs in Wine's monitor device ID, and the ctest entries.
# Included from tests/wine/CMakeLists.txt after add_wine_test is defined.

# Foreground_Child.exe (mixed case on purpose: the watcher reports the name in the path's case).
add_executable(foreground_child ${CMAKE_CURRENT_LIST_DIR}/foreground_child.cpp)
set_target_properties(foreground_child PROPERTIES OUTPUT_NAME Foreground_Child
  RUNTIME_OUTPUT_DIRECTORY ${WINE_BIN_DIR})
target_link_options(foreground_child PRIVATE ${WINE_STATIC_RUNTIME} -municode)
target_link_libraries(foreground_child PRIVATE wine_support user32 kernel32)

# maker_tor/Dimora_API.dll: the same sources with maker ID "TOR", which Wine's
# MONITOR\Default_Monitor\... carries in its first 11 units.
add_library(Dimora_API_maker_tor SHARED ${SHARED_SOURCES} ${CMAKE_SOURCE_DIR}/src/shared/win32_platform.cpp
  ${MONITOR_SOURCES} ${CMAKE_SOURCE_DIR}/src/monitor/win32_dxva2.cpp
  ${CMAKE_SOURCE_DIR}/src/monitor/Dimora_API.def)
target_include_directories(Dimora_API_maker_tor PRIVATE ${CMAKE_SOURCE_DIR}/include
  ${CMAKE_SOURCE_DIR}/src/shared ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(Dimora_API_maker_tor PRIVATE MAKER_PNP_ID_TEXT="TOR")
set_target_properties(Dimora_API_maker_tor PROPERTIES PREFIX "" OUTPUT_NAME Dimora_API
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/maker_tor
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/maker_tor)
target_link_options(Dimora_API_maker_tor PRIVATE -static -static-libgcc -static-libstdc++)
target_link_libraries(Dimora_API_maker_tor PRIVATE user32 kernel32 shlwapi)

add_dependencies(wine_host foreground_child Dimora_API_maker_tor)
# The host knows the default build's maker ID, to state what that DLL should answer.
target_compile_definitions(wine_host PRIVATE WINE_HOST_MAKER_PNP_ID="${MAKER_PNP_ID}")

# The tables of lying monitors and of real monitors' capabilities, built into the host as text
# (its checks read them with nlohmann/json).
foreach(table lying_monitors capabilities)
  set(table_file ${CMAKE_SOURCE_DIR}/tests/data/${table}.json)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table_file})
  string(TOUPPER ${table} upper)
  file(READ ${table_file} ${upper}_JSON)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/host/${table}_table.h.in
    ${CMAKE_CURRENT_BINARY_DIR}/${table}_table.h @ONLY)
endforeach()
include(${CMAKE_SOURCE_DIR}/cmake/nlohmann_json.cmake)
target_link_libraries(wine_host PRIVATE nlohmann_json_headers)

add_wine_test(wine_capabilities xvfb1 capabilities)
add_wine_test(wine_lying_monitors xvfb1 lying_monitors)
add_wine_test(wine_capabilities_corpus xvfb1 capabilities_corpus)
add_wine_test(wine_vendor_detection xvfb1 vendor_detection)
add_wine_test(wine_watcher xvfb1 watcher)
