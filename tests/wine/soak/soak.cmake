# The soak under Wine (soak.exe and its two application children) and its short form as a ctest.
# Included from tests/wine/CMakeLists.txt after the host, the children and the fixture are defined.
# The full soak is run by hand: tests/wine/soak/run_soak.sh (see tests/wine/README.md).

file(GLOB SOAK_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/soak*.cpp)
list(FILTER SOAK_SOURCES EXCLUDE REGEX "soak_app\\.cpp$")
add_executable(soak ${SOAK_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/../host/check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../host/library.cpp)
target_include_directories(soak PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/../host
  ${CMAKE_CURRENT_LIST_DIR}/../fake_dxva2 ${CMAKE_SOURCE_DIR}/include ${CMAKE_CURRENT_BINARY_DIR})
set_target_properties(soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WINE_BIN_DIR})
target_link_options(soak PRIVATE ${WINE_STATIC_RUNTIME} -municode)
target_link_libraries(soak PRIVATE wine_support user32 kernel32)

# One source, two file names: the watcher lists one of them and not the other.
foreach(name soak_listed soak_unlisted)
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/soak_app.cpp)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WINE_BIN_DIR})
  target_link_options(${name} PRIVATE ${WINE_STATIC_RUNTIME} -municode)
  target_link_libraries(${name} PRIVATE wine_support user32 kernel32)
  add_dependencies(soak ${name})
endforeach()
add_dependencies(soak drag_child fake_dxva2 planted_dxva2 Zonara_API Dimora_API)

# A tenth of the full soak on two displays, with the display agent for the xrandr fault.
add_test(NAME wine_soak_short
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_soak.sh --short --program $<TARGET_FILE:soak>
    --template ${WINE_TEMPLATE} --system-dll ${WINE_SYSTEM_DXVA2} --timeout 400)
# Alone (RUN_SERIAL) when the other tests run in parallel: its drags check every zone code
# exactly, and a tracker starved of CPU by other Wine runs on a small machine could miss a zone
# that the cursor only crosses.
set_tests_properties(wine_soak_short PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 480
  LABELS wine RUN_SERIAL ON)
