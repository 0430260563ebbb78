#include "toolkit/pictures/TextLabel.h"

#include <stb_easy_font.h>

#include <cmath>
#include <vector>

#include "toolkit/pictures/Drawing.h"

namespace vxa::simulator {
namespace {

// The font's vertex layout: x, y, z and a colour, four vertices a quad.
struct FontVertex {
  float x;
  float y;
  float z;
  unsigned char colour[4];
};

constexpr int kFontLineHeight = 12;

}  // namespace

int LabelHeight(int scale) { return kFontLineHeight * scale; }

void DrawLabel(RgbImage* image, int x, int y, const std::string& text, int scale, Rgb colour) {
  std::vector<char> writable(text.begin(), text.end());
  writable.push_back('\0');
  std::vector<FontVertex> vertices(writable.size() * 80);
  const int quads = stb_easy_font_print(0, 0, writable.data(), nullptr, vertices.data(),
                                        static_cast<int>(vertices.size() * sizeof(FontVertex)));
  for (int q = 0; q < quads; ++q) {
    // Each quad is an axis-aligned rectangle: corners 0 and 2 are opposite.
    const FontVertex& a = vertices[static_cast<size_t>(q) * 4];
    const FontVertex& c = vertices[static_cast<size_t>(q) * 4 + 2];
    const auto scaled = [scale](float at) {
      return static_cast<int>(std::lround(at * static_cast<float>(scale)));
    };
    FillRect(image, {x + scaled(a.x), y + scaled(a.y), x + scaled(c.x), y + scaled(c.y)}, colour);
  }
}

}  // namespace vxa::simulator
