// Export names listed in the libraries' .def files, generated at build time
// (gen_def_exports.cmake), and the check that a loaded DLL exports exactly those names.
#pragma once

#include "library.h"

namespace wine_host {

struct DefExportList {
  const char* def_file;      // source path of the .def
  bool found;                // false when the .def did not exist at build time
  const char* const* names;  // null-terminated
};

extern const DefExportList kZonaraDefExports;
extern const DefExportList kDimoraDefExports;

// Every name of the .def resolves through GetProcAddress (one line per missing name), and the DLL
// exports no name that the .def lacks.
void CheckDefExports(const Library& library, const DefExportList& def);

}  // namespace wine_host
