# dimora's code that makes no Windows call (the command line, its setting table and the profiles),
# one list for the tool, its native unit tests and the profile fuzzer.
set(DIMORA_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cli.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help.cpp
  ${CMAKE_CURRENT_LIST_DIR}/numbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_dumpvcp_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_json_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_quoting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_restore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings.cpp)
