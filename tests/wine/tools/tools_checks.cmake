# The developer tools' Wine checks. tools_check.exe runs dimora.exe and zonara-host.exe from its
# own folder, tools-bin/, where they lie beside copies of the two DLLs and of drag_child.exe, which
# plays the user during zonara-host's drag. The fake dxva2.dll goes into the prefix's system
# directory, where dimora.exe's Dimora_API.dll (and tools_check.exe's import of it) find it. Included from tests/wine/CMakeLists.txt after the driver and the
# prefix fixture are defined.
set(TOOLS_STAGE_DIR ${CMAKE_CURRENT_BINARY_DIR}/tools-bin)

add_custom_target(tools_stage
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOOLS_STAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:dimora> $<TARGET_FILE:zonara-host>
    $<TARGET_FILE:Dimora_API> $<TARGET_FILE:Zonara_API> $<TARGET_FILE:drag_child> ${TOOLS_STAGE_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${TOOLS_STAGE_DIR}/dxva2.dll
  COMMENT "Copying the tools and the DLLs into tools-bin"
  VERBATIM)
add_dependencies(tools_stage dimora zonara-host Dimora_API Zonara_API fake_dxva2 drag_child)

# The check program reuses wine_host's check framework (host/check.cpp) and links dimora's
# commands and the fake's control exports, to run dimora::Run in its own process too.
# It loads Zonara_API.dll too, to ask its own copy where the zones lie (Zonara_GetZoneRect).
add_executable(tools_check ${CMAKE_CURRENT_LIST_DIR}/tools_check_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dimora_tool_checks.cpp ${CMAKE_CURRENT_LIST_DIR}/dimora_profile_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dimora_session_table_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zonara_host_checks.cpp ${CMAKE_CURRENT_LIST_DIR}/zonara_host_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zonara_host_display_ids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zonara_host_tour.cpp ${CMAKE_CURRENT_LIST_DIR}/zonara_host_errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zonara_host_displays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../host/check.cpp)
target_include_directories(tools_check PRIVATE ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_LIST_DIR}/../host ${CMAKE_CURRENT_LIST_DIR}/../fake_dxva2 ${CMAKE_SOURCE_DIR}/src
  ${CMAKE_SOURCE_DIR}/src/shared ${CMAKE_SOURCE_DIR}/tests)
# The dimora_sessions group runs the shared behaviour table of the monitor sessions.
target_compile_definitions(tools_check PRIVATE
  TOOLS_CHECK_SESSIONS_TABLE="${CMAKE_SOURCE_DIR}/tests/data/monitor_sessions.json")
target_link_libraries(tools_check PRIVATE dimora_commands wine_support fake_dxva2 Zonara_API user32
  kernel32)
set_target_properties(tools_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOOLS_STAGE_DIR})
target_link_options(tools_check PRIVATE ${WINE_STATIC_RUNTIME} -municode)
add_dependencies(tools_check tools_stage)

# add_tools_wine_test(NAME SETUP GROUP [tools_check arguments...] [DRIVER driver options...])
function(add_tools_wine_test name setup group)
  cmake_parse_arguments(PARSE_ARGV 3 T "" "" "DRIVER")
  add_test(NAME ${name}
    COMMAND bash ${WINE_DRIVER} --setup ${setup} --arch ${WINE_ARCH} --template ${WINE_TEMPLATE}
      --system-dll ${WINE_SYSTEM_DXVA2} --timeout 150 ${T_DRIVER} -- $<TARGET_FILE:tools_check>
      ${group} --capture-script ${CMAKE_CURRENT_LIST_DIR}/x_capture.sh ${T_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 240 LABELS wine)
endfunction()

add_tools_wine_test(wine_tools_dimora xvfb1 dimora)
# save and load, their traffic in the fake's log, and the restore timed against a slow fake bus.
# The monitor-session behaviour table through dimora's commands.
add_tools_wine_test(wine_tools_dimora_sessions xvfb1 dimora_sessions)
add_tools_wine_test(wine_tools_dimora_profiles xvfb1 dimora_profiles)
# --all on two displays, each with its own fake monitor.
add_tools_wine_test(wine_tools_dimora_displays dummy2 dimora_displays)

# A system dxva2.dll without the Monitor Configuration functions: dimora list says why DDC/CI is
# not available, and a setting fails with the exchange error instead of crashing.
add_library(empty_dxva2 SHARED ${CMAKE_CURRENT_LIST_DIR}/../fake_dxva2/empty_dxva2.cpp)
set_target_properties(empty_dxva2 PROPERTIES PREFIX "" OUTPUT_NAME dxva2
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/empty-system
  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/empty-lib)
target_link_options(empty_dxva2 PRIVATE ${WINE_STATIC_RUNTIME})
add_dependencies(tools_stage empty_dxva2)
foreach(command list get)
  if(command STREQUAL "get")
    set(command_args get brightness)
    set(expected "dimora: no physical monitor of .* could be bound over DDC/CI")
  else()
    set(command_args list)
    set(expected "DDC/CI: not available \\(the system's dxva2.dll lacks GetNumberOfPhysicalMonitorsFromHMONITOR")
  endif()
  add_test(NAME wine_tools_dimora_no_dxva2_${command}
    COMMAND bash ${WINE_DRIVER} --setup xvfb1 --arch ${WINE_ARCH} --template ${WINE_TEMPLATE}
      --system-dll $<TARGET_FILE:empty_dxva2> -- ${TOOLS_STAGE_DIR}/dimora.exe ${command_args})
  set_tests_properties(wine_tools_dimora_no_dxva2_${command} PROPERTIES FIXTURES_REQUIRED wine_prefix
    TIMEOUT 120 LABELS wine PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
# The pictures of the overlay stay in the build folder for a look afterwards. The compositing
# manager makes the layered overlay translucent, as on Windows.
add_tools_wine_test(wine_tools_zonara_host_keys xvfb1 zonara_host_keys)
# Slots by display id and the restore after a display switched off and on with xrandr.
add_tools_wine_test(wine_tools_zonara_host_display_ids dummy3 zonara_host_display_ids)
# A bad command line, --help and no display server; a drag from one display to the other.
add_tools_wine_test(wine_tools_zonara_host_errors xvfb1 zonara_host_errors)
add_tools_wine_test(wine_tools_zonara_host_displays dummy2 zonara_host_displays)
add_tools_wine_test(wine_tools_zonara_host xvfb1 zonara_host
  --screenshot ${CMAKE_BINARY_DIR}/zonara_host_highlight.png DRIVER --compositor)

# The files that scripts/try.sh lays beside the fake: registers from fake_ddc_state.txt (here
# register file 1 at brightness 70) and, with fake_ddc_per_display.txt, one monitor per display,
# DISPLAY2's being register file 1; without it every display shows register file 0.
set(TRY_FILES_DIR ${CMAKE_CURRENT_BINARY_DIR}/try-files)
file(WRITE ${TRY_FILES_DIR}/fake_ddc_state.txt "vcp 1 16 0 0 70 100\n")
file(WRITE ${TRY_FILES_DIR}/fake_ddc_per_display.txt "")
foreach(mode per_display shared)
  set(files --system-file ${TRY_FILES_DIR}/fake_ddc_state.txt)
  if(mode STREQUAL "per_display")
    list(APPEND files --system-file ${TRY_FILES_DIR}/fake_ddc_per_display.txt)
    set(expected "DISPLAY1: brightness current=50 [^\n]*\n[^\n]*DISPLAY2: brightness current=70 ")
  else()
    set(expected "DISPLAY1: brightness current=50 [^\n]*\n[^\n]*DISPLAY2: brightness current=50 ")
  endif()
  add_test(NAME wine_tools_dimora_try_monitor_${mode}
    COMMAND bash ${WINE_DRIVER} --setup dummy2 --arch ${WINE_ARCH} --template ${WINE_TEMPLATE}
      --system-dll ${WINE_SYSTEM_DXVA2} ${files} -- ${TOOLS_STAGE_DIR}/dimora.exe get brightness --all)
  set_tests_properties(wine_tools_dimora_try_monitor_${mode} PROPERTIES FIXTURES_REQUIRED wine_prefix
    TIMEOUT 120 LABELS wine PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
