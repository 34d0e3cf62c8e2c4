// The pictures of kant-svg: a small job and a small record drawn, checked for
// their elements (how many circles and lines in which group, where, how big)
// and for their legend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/product.h"
#include "job/drill_reader.h"
#include "job/plot_reader.h"
#include "sim/sim_report.h"
#include "tests/support/scripted_operator.h"
#include "tools/commands/svg/job_picture.h"
#include "tools/commands/svg/run_picture.h"

namespace kant {
namespace {

// The elements of one kind inside the group that starts with groupStart (the
// groups of the pictures hold no groups themselves).
std::vector<std::string> Inside(const std::string& svg, const std::string& groupStart,
                                const std::string& element) {
  // Collects every empty element of the given kind in the first group whose start tag begins with
  // groupStart, each as its full "<circle .../>" text; an absent group gives an empty list.
  std::vector<std::string> found;
  const std::size_t from = svg.find(groupStart);
  if (from == std::string::npos) return found;
  // The group runs to the first "</g>" after its start, which holds only because groups never
  // nest; if no "</g>" follows, find gives npos and substr takes the rest of the document.
  const std::string group = svg.substr(from, svg.find("</g>", from) - from);
  const std::string open = "<" + element + " ";
  // Searching again from at + 1 moves past the element just found, so each element start is
  // visited once.
  for (std::size_t at = group.find(open); at != std::string::npos; at = group.find(open, at + 1)) {
    const std::size_t end = group.find('>', at);
    // An element with no closing '>' ends the scan rather than reading a part of a tag.
    if (end == std::string::npos) break;
    // Only empty elements count, as the pictures write them: <circle .../>.
    if (group[end - 1] == '/') found.push_back(group.substr(at, end + 1 - at));
  }
  return found;
}

// Reads a number attribute, or -1 when it is absent; the leading blank in the pattern keeps "r"
// from matching the end of another name, and name.size() + 3 skips the blank, the name, '=' and
// the opening quote (5 characters for "cx"), after which atof stops at the closing quote.
double Attr(const std::string& element, const std::string& name) {
  const std::size_t at = element.find(" " + name + "=\"");
  if (at == std::string::npos) return -1.0;
  return std::atof(element.c_str() + at + name.size() + 3);
}

// Every group closed, one document.
void ExpectWellFormedShape(const std::string& svg) {
  // Counts every position where the text starts, overlapping ones included; none of the patterns
  // checked here can overlap themselves.
  const auto count = [&svg](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<g "), count("</g>"));
  EXPECT_EQ(count("<svg "), 1u);
  // Seven is the length of "</svg>\n", so the document must end with the closing tag and one
  // newline.
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(RunSvg, DrawsHolesStretchesByDepthAndErrors) {
  // Coordinates and depths are in steps of 0.0254 mm: depth 100 gives 2.54 mm and 90 gives 2.29 mm
  // for the holes, 10 and 20 give 0.25 and 0.51 mm for the stretches; the two depth-10 stretches
  // share one group.
  const char* report =
      "bytes 5000\nposition 0 0 0\nlost 0 0 0\ncollet 0\n"
      "hole 1000 2000 depth 100 tool 1 speed 60000 at 10\n"
      "hole 1500 2000 depth 100 tool 1 speed 60000 at 20\n"
      "hole 3000 500 depth 90 tool 2 speed 60000 at 30\n"
      "stretch 0 0 to 2000 0 depth 10 tool 3 speed 60000\n"
      "stretch 2000 0 to 2000 1000 depth 10 tool 3 speed 60000\n"
      "stretch 0 0 to 2000 0 depth 20 tool 3 speed 60000\n"
      "hand\n"
      "error plunge with the spindle stopped at 500 500 1300 tool 3 time 40\n";
  SimRecord record;
  unsigned bad = 0;
  ASSERT_TRUE(ParseSimReport(report, record, bad));
  const std::string svg = RunSvg(record, "Run: test");
  ExpectWellFormedShape(svg);

  // The closing quote in the pattern keeps tool "1" from matching a tool "10" group.
  const auto tool1 = Inside(svg, "<g class=\"holes\" data-tool=\"1\"", "circle");
  ASSERT_EQ(tool1.size(), 2u);
  EXPECT_DOUBLE_EQ(Attr(tool1[0], "cx"), 25.4);  // 1000 steps of 0.0254 mm
  EXPECT_DOUBLE_EQ(Attr(tool1[0], "cy"), 50.8);
  EXPECT_DOUBLE_EQ(Attr(tool1[1], "cx"), 38.1);
  EXPECT_EQ(Inside(svg, "<g class=\"holes\" data-tool=\"2\"", "circle").size(), 1u);

  // The second depth-10 stretch runs from 2000,0 to 2000,1000, so x1 is 50.8 mm and y2 is 25.4 mm;
  // the lines follow the record's order.
  const auto shallow = Inside(svg, "<g class=\"stretches\" data-depth=\"depth 0.25 mm\"", "line");
  ASSERT_EQ(shallow.size(), 2u);
  EXPECT_DOUBLE_EQ(Attr(shallow[1], "x1"), 50.8);
  EXPECT_DOUBLE_EQ(Attr(shallow[1], "y2"), 25.4);
  EXPECT_EQ(Inside(svg, "<g class=\"stretches\" data-depth=\"depth 0.51 mm\"", "line").size(), 1u);

  // The error: a cross of two lines through its place.
  const auto cross = Inside(svg, "<g class=\"errors\"", "line");
  ASSERT_EQ(cross.size(), 2u);
  // The cross is centred on the error's place: 500 steps on each axis gives 12.7 mm.
  EXPECT_DOUBLE_EQ((Attr(cross[0], "x1") + Attr(cross[0], "x2")) / 2, 12.7);
  EXPECT_DOUBLE_EQ((Attr(cross[0], "y1") + Attr(cross[0], "y2")) / 2, 12.7);

  // The '>' and '<' around each text make it match a whole text element, not a part of a longer
  // one.
  for (const char* text : {">T01: 2 holes, depth 2.54 mm<", ">T02: 1 hole, depth 2.29 mm<",
                           ">depth 0.25 mm: 2 stretches<", ">depth 0.51 mm: 1 stretch<",
                           ">plunge with the spindle stopped at 12.7, 12.7 mm<",
                           ">5000 bytes, 3 holes, 3 stretches<", ">1 error, 1 tool change by hand<",
                           ">at the end: T00 in the collet, spindle off, motion disabled<"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
}

// More depths than colours: equal ranges between the shallowest and deepest.
TEST(RunSvg, ManyDepthsShareSevenClasses) {
  SimRecord record;
  // Seventy stretches at depths of 1 to 70 steps fall into seven equal ranges of ten: 1..10 steps
  // is 0.0254..0.254 mm, written 0.03 .. 0.25, and 61..70 is 1.549..1.778 mm, written 1.55 ..
  // 1.78.
  for (int d = 1; d <= 70; ++d) record.stretches.push_back(SimStretch{0, d, 100, d, d, 1, 0, 0});
  const std::string svg = RunSvg(record, "Run");
  std::size_t lines = 0, groups = 0;
  for (std::size_t at = svg.find("<g class=\"stretches\""); at != std::string::npos;
       at = svg.find("<g class=\"stretches\"", at + 1)) {
    ++groups;
    // Passing the text from this group's start on makes Inside read this group and not the first
    // one, so the sum covers every group.
    lines += Inside(svg.substr(at), "<g class=\"stretches\"", "line").size();
  }
  EXPECT_EQ(groups, 7u);
  EXPECT_EQ(lines, 70u);
  EXPECT_NE(svg.find(">depth 0.03 .. 0.25 mm: 10 stretches<"), std::string::npos);
  EXPECT_NE(svg.find(">depth 1.55 .. 1.78 mm: 10 stretches<"), std::string::npos);
}

class JobSvgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The job's vector store is sized and allocated before any load writes into it.
    ASSERT_TRUE(job.store.SizeVectorStore(64013));
    job.store.AllocateVectorStore();
  }
  Job job;
  ToolTable rows;
  RuntimeValues runtime;
  ScriptedOperator op{ScriptedOperator::BoxDefault::FirstButton};
};

// Holes where the run puts them (mil x scale + offset, in mm), per tool with
// the stated diameter, and the one outside the clip window apart.
TEST_F(JobSvgTest, DrillJobHolesPerToolWhereTheRunPutsThem) {
  // Each hole lands at file value x milPerFileUnit x scale + offset: X100 becomes 200 mil, 5.08
  // mm, and Y200 plus 1000 mil becomes 1200 mil, 30.48 mm.
  runtime.milPerFileUnit = 1.0;  // koordinaten 1: 1 mil
  runtime.scaleX = 2.0;
  runtime.offsetYMil = 1000.0;
  runtime.clipXMil = 10000.0;
  runtime.clipYMil = 10000.0;
  ASSERT_TRUE(LoadDrillText(job, "%\nT1\nX100Y200\nX300Y200\nT2\nX300Y400\nX9000Y100\n", rows,
                            runtime, op));
  // Only T1 has a diameter (0.0315 in, 0.8001 mm), drawn with radius 0.4 and in the legend as 0.8
  // mm; T2 is still drawn, but its legend says its size is unknown.
  const std::string svg =
      JobSvg(job, runtime, kDrillingProduct, DrillToolDiameters("INCH\nT1C0.0315\n"), "Job");
  ExpectWellFormedShape(svg);

  const auto tool1 = Inside(svg, "<g class=\"holes\" data-tool=\"1\"", "circle");
  ASSERT_EQ(tool1.size(), 2u);
  EXPECT_DOUBLE_EQ(Attr(tool1[0], "cx"), 5.08);   // 100 mil x 2
  EXPECT_DOUBLE_EQ(Attr(tool1[0], "cy"), 30.48);  // 200 mil + 1000 mil
  EXPECT_DOUBLE_EQ(Attr(tool1[1], "cx"), 15.24);
  EXPECT_DOUBLE_EQ(Attr(tool1[0], "r"), 0.4);
  const auto tool2 = Inside(svg, "<g class=\"holes\" data-tool=\"2\"", "circle");
  ASSERT_EQ(tool2.size(), 1u);
  EXPECT_GT(Attr(tool2[0], "r"), 0.0);
  // X9000 scaled by 2 is 18000 mil, 457.2 mm, beyond the 10000 mil (254 mm) clip window, so it is
  // drawn in its own group and still counted among the four holes.
  const auto clipped = Inside(svg, "<g class=\"clipped\"", "circle");
  ASSERT_EQ(clipped.size(), 1u);  // 18000 mil lies beyond the clip at 10000
  EXPECT_DOUBLE_EQ(Attr(clipped[0], "cx"), 457.2);
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"254\" height=\"254\" id=\"clip-window\""),
            std::string::npos);
  for (const char* text : {">T01 \u2300 0.8 mm: 2 holes<", ">T02 size unknown: 1 hole<",
                           ">outside the clip window: 1 hole<", ">4 holes in all<"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
}

// Cutting moves per tool, travels apart, from record 0 (the work offset) on.
TEST_F(JobSvgTest, PlotJobCutsPerToolAndTravels) {
  runtime.milPerFileUnit = kCoordinateUnits[2].milPerFileUnit;  // 0.025 mm
  runtime.clipXMil = 10000.0;
  runtime.clipYMil = 10000.0;
  // At 0.025 mm per unit, PU400,0 is a 10 mm travel from the origin, PD draws cuts of 15 mm and 25
  // mm (40 mm for T1), and PU2000,0 travels about 35.4 mm from 1000,1000, giving 45.4 mm of travel
  // in all.
  ASSERT_TRUE(LoadPlotText(job, "IN;SP1;PU400,0;PD1000,0,1000,1000;PU2000,0;SP2;PD2000,400;", rows,
                           runtime, op));
  const std::string svg = JobSvg(job, runtime, kRoutingProduct, {}, "Job");
  ExpectWellFormedShape(svg);
  const auto cuts1 = Inside(svg, "<g class=\"cut\" data-tool=\"1\"", "line");
  ASSERT_EQ(cuts1.size(), 2u);
  EXPECT_NEAR(Attr(cuts1[0], "x1"), 10.0, 0.001);
  EXPECT_NEAR(Attr(cuts1[0], "x2"), 25.0, 0.001);
  EXPECT_NEAR(Attr(cuts1[1], "y2"), 25.0, 0.001);
  const auto cuts2 = Inside(svg, "<g class=\"cut\" data-tool=\"2\"", "line");
  ASSERT_EQ(cuts2.size(), 1u);
  EXPECT_NEAR(Attr(cuts2[0], "y2"), 10.0, 0.001);
  const auto travels = Inside(svg, "<g class=\"travel\"", "line");
  ASSERT_EQ(travels.size(), 2u);
  EXPECT_DOUBLE_EQ(Attr(travels[0], "x1"), 0.0);
  EXPECT_NEAR(Attr(travels[1], "x2"), 50.0, 0.001);
  for (const char* text :
       {">T01: 2 cuts, 40 mm<", ">T02: 1 cut, 10 mm<", ">travel: 2 moves, 45.4 mm<"}) {
    EXPECT_NE(svg.find(text), std::string::npos) << text;
  }
}

TEST(DrillToolDiameters, FromTheToolDefinitionsInTheFilesUnit) {
  const struct {
    const char* text;
    std::map<int, double> mm;
  } cases[] = {
      {"M48\nINCH,TZ\nT1C0.0315\nT02F00S00C0.040\n%\nT1\n", {{1, 0.8001}, {2, 1.016}}},
      {"M48\nMETRIC,TZ\nT3C1.5\n%\n", {{3, 1.5}}},
      {"M71\nt4c0.6\n", {{4, 0.6}}},
      {"T5C0.1\n", {{5, 2.54}}},  // no unit: inch
      {"TCST\nT6\nT7C\nT8C-1\n", {}},
  };
  for (const auto& c : cases) {
    const std::map<int, double> got = DrillToolDiameters(c.text);
    // Comparing the sizes first makes an extra or missing tool fail before the lookups with at().
    ASSERT_EQ(got.size(), c.mm.size()) << c.text;
    for (const auto& [tool, mm] : c.mm) EXPECT_NEAR(got.at(tool), mm, 1e-9) << c.text;
  }
}

}  // namespace
}  // namespace kant
