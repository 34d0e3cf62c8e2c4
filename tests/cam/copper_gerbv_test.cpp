// The copper of the public Gerber fixtures against gerbv, an independent
// renderer: both are rasterised at 1000 dpi over the same window, and the
// pixels must agree but at the very edges of the copper.
//
// gerbv's pictures put the ends of a stroke on the middle or the corner of a
// pixel and round its width to whole pixels, so the edges of strokes stand up
// to a pixel off the true ones; boards of many thin tracks therefore differ in
// a few per cent of their copper pixels, all of them at edges. What counts
// is the copper farther from an edge than that.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cam/copper.h"
#include "job/gerber_reader.h"
#include "tests/support/temp_dir.h"

namespace kant {
namespace {

namespace fs = std::filesystem;

constexpr int kDpi = 1000;
constexpr double kMmPerPixel = 25.4 / kDpi;
// The window is the copper's extent and this much around it, mm.
constexpr double kMarginMm = 1.0;
// A pixel that differs is at an edge when the other image has its colour
// this many pixels away or nearer.
constexpr int kEdgePixels = 2;

// The pixel grid is moved off the round coordinates by this part of a pixel:
// files put their edges on a fine grid of round numbers, and an edge through
// a pixel's centre would be a toss-up for either renderer.
constexpr double kGridOffset = 0.3;

const fs::path kGerberFixtures = fs::path(KANT_FIXTURES) / "gerber";

struct Layer {
  std::string set;
  std::string file;
};

// The copper layers of every set, from the sets' manifests.
std::vector<Layer> CopperLayers() {
  std::vector<Layer> layers;
  std::vector<fs::path> sets;
  for (const auto& entry : fs::directory_iterator(kGerberFixtures)) {
    if (entry.is_directory()) sets.push_back(entry.path());
  }
  std::sort(sets.begin(), sets.end());
  for (const fs::path& set : sets) {
    std::ifstream manifest(set / "manifest.tsv");
    std::string line;
    std::getline(manifest, line);  // the column names
    while (std::getline(manifest, line)) {
      std::vector<std::string> columns;
      std::stringstream fields(line);
      std::string field;
      while (std::getline(fields, field, '\t')) columns.push_back(field);
      if (columns.size() > 3 && columns[3].find("copper") != std::string::npos)
        layers.push_back(Layer{set.filename().string(), columns[1]});
    }
  }
  return layers;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A grey picture, one byte a pixel, row 0 at the top.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> ink;  // 1 where copper
  bool At(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
};

bool ReadPng(const std::string& path, Raster& raster) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_GRAY;
  std::vector<unsigned char> grey(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) return false;
  raster.width = static_cast<int>(image.width);
  raster.height = static_cast<int>(image.height);
  raster.ink.resize(grey.size());
  for (std::size_t k = 0; k < grey.size(); ++k) raster.ink[k] = grey[k] >= 128 ? 1 : 0;
  return true;
}

// The polygons filled (even-odd: Clipper's results nest cleanly) at the
// pixel centres of a window whose lower left corner is (x0, y0) mm.
Raster Rasterise(const Polygons& polygons, double x0, double y0, int width, int height) {
  Raster r;
  r.width = width;
  r.height = height;
  r.ink.assign(static_cast<std::size_t>(width) * height, 0);
  struct Edge {
    double xa, ya, xb, yb;
  };
  std::vector<std::vector<Edge>> rows(static_cast<std::size_t>(height));
  for (const Polygon& p : polygons) {
    for (std::size_t k = 0; k < p.size(); ++k) {
      const auto& a = p[k];
      const auto& b = p[(k + 1) % p.size()];
      Edge e{(ToMm(a.X) - x0) / kMmPerPixel, (ToMm(a.Y) - y0) / kMmPerPixel,
             (ToMm(b.X) - x0) / kMmPerPixel, (ToMm(b.Y) - y0) / kMmPerPixel};
      if (e.ya == e.yb) continue;
      // Rows counted from the bottom: row j's centre lies at j + 0.5.
      const int first = std::max(0, static_cast<int>(std::ceil(std::min(e.ya, e.yb) - 0.5)));
      const int last =
          std::min(height - 1, static_cast<int>(std::ceil(std::max(e.ya, e.yb) - 0.5)) - 1);
      for (int j = first; j <= last; ++j) rows[static_cast<std::size_t>(j)].push_back(e);
    }
  }
  std::vector<double> xs;
  for (int j = 0; j < height; ++j) {
    xs.clear();
    const double y = j + 0.5;
    for (const Edge& e : rows[static_cast<std::size_t>(j)])
      xs.push_back(e.xa + (y - e.ya) * (e.xb - e.xa) / (e.yb - e.ya));
    std::sort(xs.begin(), xs.end());
    const int row = height - 1 - j;
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int from = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5)));
      const int to = std::min(width - 1, static_cast<int>(std::ceil(xs[k + 1] - 0.5)) - 1);
      for (int i = from; i <= to; ++i) r.ink[static_cast<std::size_t>(row) * width + i] = 1;
    }
  }
  return r;
}

struct Comparison {
  long copper = 0;      // gerbv's copper pixels
  long differing = 0;   // pixels where the two differ
  long beyondEdge = 0;  // of those, the ones not within kEdgePixels of the other's colour
};

Comparison Compare(const Raster& ours, const Raster& theirs) {
  Comparison c;
  for (int y = 0; y < ours.height; ++y) {
    for (int x = 0; x < ours.width; ++x) {
      const bool mine = ours.At(x, y);
      c.copper += theirs.At(x, y) ? 1 : 0;
      if (mine == theirs.At(x, y)) continue;
      ++c.differing;
      bool near = false;
      for (int dy = -kEdgePixels; dy <= kEdgePixels && !near; ++dy) {
        for (int dx = -kEdgePixels; dx <= kEdgePixels && !near; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= ours.width || v >= ours.height) continue;
          near = theirs.At(u, v) == mine;
        }
      }
      if (!near) ++c.beyondEdge;
    }
  }
  return c;
}

struct Outcome {
  Layer layer;
  bool rendered = false;
  Raster ours;
  Raster theirs;
};

// Our copper of file and gerbv's picture of it, over the copper's extent and
// margin mm around it (less than 0 keeps inside it), gerbv's picture written
// to png.
bool RenderBoth(const fs::path& file, const Polygons& copper, double margin, const std::string& png,
                Raster& ours, Raster& theirs) {
  if (copper.empty()) return false;
  double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
  for (const Polygon& p : copper) {
    for (const auto& q : p) {
      left = std::min(left, ToMm(q.X));
      right = std::max(right, ToMm(q.X));
      bottom = std::min(bottom, ToMm(q.Y));
      top = std::max(top, ToMm(q.Y));
    }
  }
  // The window on whole pixels from a corner on the pixel grid.
  const double x0 = (std::floor((left - margin) / kMmPerPixel) + kGridOffset) * kMmPerPixel;
  const double y0 = (std::floor((bottom - margin) / kMmPerPixel) + kGridOffset) * kMmPerPixel;
  const int width = static_cast<int>(std::ceil((right + margin - x0) / kMmPerPixel));
  const int height = static_cast<int>(std::ceil((top + margin - y0) / kMmPerPixel));
  char command[2048];
  std::snprintf(command, sizeof command,
                "gerbv -x png -a -D %d -B 0 -b '#000000' -f '#FFFFFFFF' -O '%.6fx%.6f' -W "
                "'%.6fx%.6f' -o '%s' '%s' >/dev/null 2>&1",
                kDpi, x0 / 25.4, y0 / 25.4, width / static_cast<double>(kDpi),
                height / static_cast<double>(kDpi), png.c_str(), file.string().c_str());
  if (std::system(command) != 0 || !ReadPng(png, theirs)) return false;
  ours = Rasterise(copper, x0, y0, theirs.width, theirs.height);
  return true;
}

TEST(CopperAgainstGerbv, EveryCopperLayerOfTheFixtures) {
  if (!fs::is_directory(kGerberFixtures))
    GTEST_SKIP() << "no Gerber fixtures in " << kGerberFixtures;
  if (std::system("gerbv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "gerbv is missing";
  const std::vector<Layer> layers = CopperLayers();
  ASSERT_FALSE(layers.empty());
  TempDir dir;
  std::vector<Outcome> outcomes(layers.size());
  // gerbv runs beside the reader, two layers at a time.
  const auto render = [&](std::size_t k) {
    Outcome& o = outcomes[k];
    o.layer = layers[k];
    const fs::path file = kGerberFixtures / o.layer.set / o.layer.file;
    GerberImage image;
    int faults = 0;
    ReadGerber(ReadAll(file), image, [&faults](const GerberFault&) {
      ++faults;
      return true;
    });
    if (faults > 0) return;
    o.rendered = RenderBoth(file, CopperPolygons(image), kMarginMm,
                            dir.file(o.layer.set + "_" + o.layer.file + ".png"), o.ours, o.theirs);
  };
  for (std::size_t k = 0; k < layers.size(); k += 2) {
    std::thread second;
    if (k + 1 < layers.size()) second = std::thread(render, k + 1);
    render(k);
    if (second.joinable()) second.join();
  }
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE(o.layer.set + "/" + o.layer.file);
    ASSERT_TRUE(o.rendered);
    const Comparison c = Compare(o.ours, o.theirs);
    const double mm2 = kMmPerPixel * kMmPerPixel;
    std::printf(
        "%-20s %-22s copper %8.1f mm2, differing %6.3f %% (%.2f mm2), beyond %d px of an "
        "edge %.3f mm2\n",
        o.layer.set.c_str(), o.layer.file.c_str(), c.copper * mm2,
        100.0 * c.differing / std::max(1L, c.copper), c.differing * mm2, kEdgePixels,
        c.beyondEdge * mm2);
    // At the edges: a few per cent at most (see above); farther from them:
    // less than one pixel in ten thousand copper pixels.
    EXPECT_LE(c.differing, c.copper / 25);
    EXPECT_LE(c.beyondEdge, c.copper / 10000);
  }
}

// The rarer forms of the format, each in a small file, where gerbv draws
// what the format says: incremental coordinates, a negative image (gerbv
// fills all around it; compared inside its extent), the older parameters
// that mirror, offset, scale and turn the whole image. The objects are asymmetric, so that a turn
// or mirror the wrong way shows. (gerbv leaves out LM, LR, LS, block apertures and D codes past a
// few digits, and swaps the axes of AS AYBX the other way round: those are
// checked against the format in copper_test.cpp and gerber_reader_test.cpp.)
TEST(CopperAgainstGerbv, TheRarerFormsOfTheFormat) {
  if (std::system("gerbv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "gerbv is missing";
  // A triangle (macro outline) at (1, 3), a 4 x 1 rectangle at (3, 8) and a
  // stroke from (2, 2) on, after the head of each case.
  const std::string body =
      "%AMTRI*4,1,3,0,0,4,0,0,2,0,0,0*%\n%ADD10TRI*%\n%ADD11R,4X1*%\n%ADD12C,0.5*%\n"
      "D10*\nX1000Y3000D03*\nD11*\nX3000Y8000D03*\nD12*\nX2000Y2000D02*\nX6000D01*\n"
      "Y5000D01*\n";
  struct Case {
    const char* what;
    std::string text;
    double margin;
  };
  const Case cases[] = {
      {"absolute", "%FSLAX33Y33*%\n%MOMM*%\n" + body, kMarginMm},
      {"incremental format",
       "%FSLIX33Y33*%\n%MOMM*%\n%ADD12C,1*%\nD12*\nX2000Y2000D02*\nX8000D01*\nY4000D01*\n"
       "X-3000Y1000D01*\n",
       kMarginMm},
      {"G91",
       "%FSLAX33Y33*%\n%MOMM*%\n%ADD12C,1*%\nD12*\nX2000Y2000D02*\nG91*\nX8000D01*\n"
       "Y4000D01*\nG90*\nX1000Y1000D01*\n",
       kMarginMm},
      {"negative image", "%FSLAX33Y33*%\n%MOMM*%\n%IPNEG*%\n" + body, -0.05},
      {"mirrored in X", "%FSLAX33Y33*%\n%MOMM*%\n%MIA1B0*%\n" + body, kMarginMm},
      {"mirrored in Y", "%FSLAX33Y33*%\n%MOMM*%\n%MIA0B1*%\n" + body, kMarginMm},
      {"offset", "%FSLAX33Y33*%\n%MOMM*%\n%OFA2B-1*%\n" + body, kMarginMm},
      {"scaled", "%FSLAX33Y33*%\n%MOMM*%\n%SFA2B0.5*%\n" + body, kMarginMm},
      {"turned 90", "%FSLAX33Y33*%\n%MOMM*%\n%IR90*%\n" + body, kMarginMm},
      {"turned 180", "%FSLAX33Y33*%\n%MOMM*%\n%IR180*%\n" + body, kMarginMm},
      {"turned 270", "%FSLAX33Y33*%\n%MOMM*%\n%IR270*%\n" + body, kMarginMm},
  };
  TempDir dir;
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.file("case" + std::to_string(k++) + ".gbr");
    std::ofstream(file, std::ios::binary) << c.text << "M02*\n";
    GerberImage image;
    int faults = 0;
    ReadGerber(c.text + "M02*\n", image, [&faults](const GerberFault&) {
      ++faults;
      return true;
    });
    ASSERT_EQ(faults, 0);
    Raster ours, theirs;
    ASSERT_TRUE(RenderBoth(file, CopperPolygons(image), c.margin, file + ".png", ours, theirs));
    const Comparison d = Compare(ours, theirs);
    EXPECT_GT(d.copper, 0);
    EXPECT_LE(d.differing, d.copper / 25);
    EXPECT_EQ(d.beyondEdge, 0);
  }
}

}  // namespace
}  // namespace kant
