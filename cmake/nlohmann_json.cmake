# nlohmann/json, header-only (Debian's nlohmann-json3-dev), compiled into dimora. Its one folder is
# copied into the build tree: the cross build must not put the build machine's /usr/include on
# its include path, and the native builds then include it the same way.
if(TARGET nlohmann_json_headers)
  return()
endif()
find_path(NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include
  NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT NLOHMANN_JSON_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install nlohmann-json3-dev "
    "(scripts/install-deps.sh)")
endif()
set(NLOHMANN_JSON_COPY ${CMAKE_BINARY_DIR}/third_party/include)
file(COPY ${NLOHMANN_JSON_DIR}/nlohmann DESTINATION ${NLOHMANN_JSON_COPY})
add_library(nlohmann_json_headers INTERFACE)
target_include_directories(nlohmann_json_headers SYSTEM INTERFACE ${NLOHMANN_JSON_COPY})
