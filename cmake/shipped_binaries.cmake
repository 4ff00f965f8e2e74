# What every shipped Windows binary carries: a version resource from the project's version, an
# application manifest for the tools, and its debug information in a separate file while the
# binary itself is stripped. Included by the top-level CMakeLists.txt in the Windows configuration.
#
#   add_binary_resources(TARGET DESCRIPTION "text" [MANIFEST] [COMMON_CONTROLS])
#     a VERSIONINFO (file and product version, product name, the file's description, original and
#     internal name); MANIFEST adds the tools' application manifest (per-monitor v2 DPI awareness
#     with the dpiAware fallback, supportedOS Windows 10/11, asInvoker), COMMON_CONTROLS its
#     dependency on common controls v6.
#   add_separate_symbols(TARGET [DEBUG_LEVEL -g|-g1] [ALSO LIBRARY...])
#     compiles TARGET (and ALSO, static libraries of ours whose code it links) with debug
#     information, -g by default (with local variables: the DLLs a host debugs) or -g1 (functions
#     and line tables, much cheaper to compile: the tools), as DWARF and as CodeView; the linker
#     writes symbols/<name>.pdb of the build folder, then the DWARF is moved into
#     symbols/<file>.debug and the binary stripped. The binary keeps a CodeView record in its debug
#     directory (the PDB's name, GUID and age: its build id) and a .gnu_debuglink naming the
#     .debug file with its CRC.
#   add_msvc_import_library(TARGET DEF)
#     <name>.lib beside the DLL: an import library in Microsoft's format (what link.exe and
#     lld-link read), made from the .def by llvm-dlltool, beside mingw's lib<name>.dll.a.

set(BINARY_COMPANY_NAME "Vemo" CACHE STRING "CompanyName of the binaries' version resources")
set(BINARY_COPYRIGHT "Copyright (C) ${BINARY_COMPANY_NAME}" CACHE STRING
  "LegalCopyright of the binaries' version resources")
set(BINARY_PRODUCT_NAME "MonitorUtilities" CACHE STRING "ProductName of the version resources")
set(BINARY_RESOURCE_TEMPLATES ${CMAKE_CURRENT_LIST_DIR}/resources)
set(SEPARATE_SYMBOLS_DIR ${CMAKE_BINARY_DIR}/symbols)

function(add_binary_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "MANIFEST;COMMON_CONTROLS" "DESCRIPTION" "")
  get_target_property(type ${target} TYPE)
  get_target_property(base ${target} OUTPUT_NAME)
  if(NOT base)
    set(base ${target})
  endif()
  if(type STREQUAL "SHARED_LIBRARY")
    set(RES_FILE_TYPE VFT_DLL)
    set(RES_FILE_NAME ${base}.dll)
  else()
    set(RES_FILE_TYPE VFT_APP)
    set(RES_FILE_NAME ${base}.exe)
  endif()
  set(RES_INTERNAL_NAME ${base})
  set(RES_DESCRIPTION "${arg_DESCRIPTION}")
  set(RES_COMPANY "${BINARY_COMPANY_NAME}")
  set(RES_COPYRIGHT "${BINARY_COPYRIGHT}")
  set(RES_PRODUCT "${BINARY_PRODUCT_NAME}")
  # Four parts; a missing tweak is 0.
  set(parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH})
  if(PROJECT_VERSION_TWEAK STREQUAL "")
    list(APPEND parts 0)
  else()
    list(APPEND parts ${PROJECT_VERSION_TWEAK})
  endif()
  list(JOIN parts "," RES_VERSION_COMMAS)
  list(JOIN parts "." RES_VERSION_DOTS)

  set(out ${CMAKE_CURRENT_BINARY_DIR}/resources/${target})
  set(RES_MANIFEST_LINE "")
  set(depends ${BINARY_RESOURCE_TEMPLATES}/version.rc.in)
  if(arg_MANIFEST)
    set(RES_MANIFEST_DEPENDENCIES "")
    if(arg_COMMON_CONTROLS)
      # Version 6 of the common controls: themed controls, and the APIs only v6 has.
      string(CONCAT RES_MANIFEST_DEPENDENCIES
        "  <dependency>\n"
        "    <dependentAssembly>\n"
        "      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" "
        "version=\"6.0.0.0\" processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" "
        "language=\"*\"/>\n"
        "    </dependentAssembly>\n"
        "  </dependency>")
    endif()
    configure_file(${BINARY_RESOURCE_TEMPLATES}/tool.manifest.in ${out}/${RES_FILE_NAME}.manifest @ONLY)
    # 1 = CREATEPROCESS_MANIFEST_RESOURCE_ID, 24 = RT_MANIFEST.
    set(RES_MANIFEST_LINE "1 24 \"${out}/${RES_FILE_NAME}.manifest\"")
    list(APPEND depends ${out}/${RES_FILE_NAME}.manifest)
  endif()
  configure_file(${BINARY_RESOURCE_TEMPLATES}/version.rc.in ${out}/version.rc @ONLY)
  set_source_files_properties(${out}/version.rc PROPERTIES OBJECT_DEPENDS "${depends}")
  target_sources(${target} PRIVATE ${out}/version.rc)
endfunction()

# Debug information twice, from one compilation: DWARF (for gdb, lldb, llvm-symbolizer) and
# CodeView, which lld writes into a PDB (for Visual Studio and WinDbg). Source paths are relative
# to the repository, so that a debugger's source directory setting finds them wherever the
# sources lie and no build machine's path ships: the build folder, inside the sources, becomes
# ".", the compilation directory of every object, and a source file src/x.cpp is named so (clang
# tries the longer prefix first). lld makes every relative path of a PDB absolute against
# -pdbsourcepath (else against its working folder): "." keeps them relative.
set(SHIPPED_DEBUG_PREFIX_MAPS -fdebug-prefix-map=${CMAKE_SOURCE_DIR}/=
  -fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)

function(add_separate_symbols target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DEBUG_LEVEL" "ALSO")
  if(NOT arg_DEBUG_LEVEL)
    set(arg_DEBUG_LEVEL -g)
  endif()
  foreach(compiled ${target} ${arg_ALSO})
    target_compile_options(${compiled} PRIVATE
      "$<$<COMPILE_LANGUAGE:C,CXX>:${arg_DEBUG_LEVEL};-gdwarf;-gcodeview;${SHIPPED_DEBUG_PREFIX_MAPS}>")
  endforeach()
  # The file name is needed while configuring: the PDB is named on the link line, and a
  # COMMENT takes no generator expressions.
  get_target_property(type ${target} TYPE)
  get_target_property(base ${target} OUTPUT_NAME)
  if(NOT base)
    set(base ${target})
  endif()
  if(type STREQUAL "SHARED_LIBRARY")
    set(file ${base}${CMAKE_SHARED_LIBRARY_SUFFIX})
  else()
    set(file ${base}${CMAKE_EXECUTABLE_SUFFIX})
  endif()
  get_filename_component(stem ${file} NAME_WLE)
  # The debug directory's CodeView record names the PDB by its file name alone (%_PDB%), as a
  # symbol server and a debugger beside the binary look it up; its GUID and age tie the two.
  target_link_options(${target} PRIVATE -Wl,--pdb=${SEPARATE_SYMBOLS_DIR}/${stem}.pdb
    -Wl,--Xlink=-pdbaltpath:%_PDB% -Wl,--Xlink=-pdbsourcepath:.)
  set(debug ${SEPARATE_SYMBOLS_DIR}/${file}.debug)
  add_custom_command(TARGET ${target} PRE_LINK
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SEPARATE_SYMBOLS_DIR}
    VERBATIM)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug} $<TARGET_FILE:${target}>
    COMMENT "Moving the debug information of ${file} to symbols/ (${stem}.pdb beside it)"
    VERBATIM)
endfunction()

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(LLVM_DLLTOOL_MACHINE i386:x86-64)
else()
  set(LLVM_DLLTOOL_MACHINE i386)
endif()
find_program(LLVM_DLLTOOL NAMES llvm-dlltool-14 llvm-dlltool REQUIRED)

function(add_msvc_import_library target def)
  get_target_property(base ${target} OUTPUT_NAME)
  set(lib ${CMAKE_BINARY_DIR}/${base}.lib)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${LLVM_DLLTOOL} -m ${LLVM_DLLTOOL_MACHINE} -D ${base}.dll -d ${def} -l ${lib}
    DEPENDS ${def}
    COMMENT "Making the MSVC import library ${base}.lib"
    VERBATIM)
  add_custom_target(${target}_msvc_import_library ALL DEPENDS ${lib})
  set_target_properties(${target} PROPERTIES MSVC_IMPORT_LIBRARY ${lib})
endfunction()
