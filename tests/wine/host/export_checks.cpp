// The export check shared by groups: the DLL exports exactly the names of its .def file.
#include <set>
#include <string>

#include "def_exports.h"

namespace wine_host {

// Compares the two export sets in both directions: it looks up each .def name in the loaded DLL,
// then searches the DLL's own export names for any that are not listed, so a dropped export and a
// stray one fail separate checks.
void CheckDefExports(const Library& library, const DefExportList& def) {
  std::string name = library.label() + " exports the names of " + def.def_file;
  if (!def.found) {
    Check(false, name, "the .def did not exist when the host was built");
    return;
  }
  std::set<std::string> listed;
  std::string missing;
  for (const char* const* n = def.names; *n != nullptr; ++n) {
    listed.insert(*n);
    if (library.Find<void (*)()>(*n) == nullptr)
      missing += std::string(missing.empty() ? "" : ", ") + *n;
  }
  // With no names the loop finds nothing missing, and the check below would pass without testing
  // anything.
  if (listed.empty()) {
    Check(false, name, "the .def lists no export");
    return;
  }
  Check(missing.empty(), name + Format(" (%u names)", static_cast<unsigned>(listed.size())),
        "GetProcAddress finds no " + missing);

  std::string extra;
  for (const std::string& exported : library.ExportNames()) {
    if (listed.count(exported) == 0) extra += (extra.empty() ? "" : ", ") + exported;
  }
  Check(extra.empty(), library.label() + " exports nothing beyond its .def",
        "also exports " + extra);
}

}  // namespace wine_host
