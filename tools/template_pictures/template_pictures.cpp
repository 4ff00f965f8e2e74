// Draws every built-in layout template (1 to 13) as an SVG picture, from the library's own zone
// geometry: the zones as a window dropped into them would be placed, numbered as the callback
// reports them, once without split shifts and once with example shifts.
//
//   template_pictures OUTPUT_DIR    writes OUTPUT_DIR/template-01.svg ... template-13.svg
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "layout/geometry.h"

namespace {

constexpr int kScale = 6;  // 1920 x 1080 drawn as 320 x 180
constexpr int kPanelWidth = 1920 / kScale;
constexpr int kPanelHeight = 1080 / kScale;
constexpr int kGap = 24;
constexpr int kTop = 28;
constexpr plat::Rect kWorkArea{0, 0, 1920, 1080};
constexpr int32_t kExampleShift1 = 240;
constexpr int32_t kExampleShift2 = -160;
// Which split shifts each template uses (index = template id): 0 none, 1 the first, 2 both.
constexpr int kShiftsUsed[14] = {0, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0, 2};
const char* const kFill[] = {"#4e79a7", "#f28e2b", "#59a14f", "#b07aa1"};

void DrawPanel(std::ostringstream& svg, int32_t template_id, bool shifted, int offset_x) {
  zonara::SlotGeometry slot{kWorkArea, template_id, kExampleShift1, kExampleShift2, !shifted};
  const plat::Rect no_custom[4] = {};
  svg << "  <text x=\"" << offset_x << "\" y=\"18\" font-size=\"13\">"
      << (!shifted                            ? "no shifts"
          : kShiftsUsed[template_id] == 1 ? "shift 1 = +240"
                                          : "shift 1 = +240, shift 2 = -160")
      << "</text>\n";
  svg << "  <rect x=\"" << offset_x << "\" y=\"" << kTop << "\" width=\"" << kPanelWidth
      << "\" height=\"" << kPanelHeight << "\" fill=\"#eeeeee\" stroke=\"#333333\"/>\n";
  for (int32_t zone = 1; zone <= zonara::ZoneCount(template_id); ++zone) {
    zonara::DropBox box{};
    if (!zonara::DropRect(slot, no_custom, zone, &box) || box.width <= 0 || box.height <= 0) continue;
    const double x = offset_x + box.x / double(kScale), y = kTop + box.y / double(kScale);
    const double w = box.width / double(kScale), h = box.height / double(kScale);
    svg << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << h
        << "\" fill=\"" << kFill[zone - 1] << "\" fill-opacity=\"0.55\" stroke=\"#ffffff\""
        << " stroke-width=\"2\"/>\n";
    svg << "  <text x=\"" << x + w / 2 << "\" y=\"" << y + h / 2 + 8
        << "\" font-size=\"22\" text-anchor=\"middle\" fill=\"#111111\">" << zone << "</text>\n";
  }
}

std::string Picture(int32_t template_id) {
  std::ostringstream svg;
  const bool has_shifts = kShiftsUsed[template_id] > 0;
  const int width = has_shifts ? 2 * kPanelWidth + kGap : kPanelWidth;
  const int height = kTop + kPanelHeight + 2;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" font-family=\"sans-serif\">\n";
  svg << "  <title>Template " << template_id << " on a 1920 x 1080 work area</title>\n";
  DrawPanel(svg, template_id, false, 0);
  if (has_shifts) DrawPanel(svg, template_id, true, kPanelWidth + kGap);
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  for (int32_t id = 1; id <= 13; ++id) {
    char name[32];
    std::snprintf(name, sizeof name, "/template-%02d.svg", static_cast<int>(id));
    std::ofstream out(std::string(argv[1]) + name, std::ios::binary);
    out << Picture(id);
    if (!out) {
      std::fprintf(stderr, "cannot write %s%s\n", argv[1], name);
      return 1;
    }
  }
  return 0;
}
