// The Gerber reader of the routing program: RS-274X files, as PCB programs
// write their copper and outline layers, into a plain image: the apertures,
// and in file order the flashes, strokes (lines and arcs) and regions, each
// with its polarity, and the step-and-repeat blocks over them. Lengths are in
// millimetres whatever the file's unit, Y up as in the file. Making copper of
// the image is the CAM layer's work (cam/copper.h).
//
// Incremental coordinates, block apertures (expanded where they are
// flashed), the transformations of the objects that follow (LM, LR, LS,
// carried by the apertures) are read into the objects; a negative image and
// the older parameters that mirror, scale, offset, rotate or swap the whole
// image are kept beside them for the CAM layer to apply to the finished
// copper. What the reader cannot place is refused with its line, never drawn
// silently wrong; comments and attributes are read and ignored.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/file_spec.h"
#include "ui/operator.h"

namespace kant {

// The largest coordinate or length (mm, either sign) the reader passes on;
// a file that says more is faulty.
inline constexpr double kGerberLimitMm = 100000.0;

struct GerberPoint {
  double x = 0.0;  // mm
  double y = 0.0;  // mm
};

// One primitive of an aperture macro, its modifiers evaluated for the
// aperture that uses the macro.
struct GerberPrimitive {
  // 1 circle, 20 vector line, 21 centre line, 22 lower-left line, 4 outline,
  // 5 polygon, 6 moire, 7 thermal.
  int code = 0;
  // Exposure on adds to the shape made so far, off cuts from it (moire and
  // thermal are always on).
  bool on = true;
  // The modifiers after the exposure, in the order of the format; lengths
  // and coordinates in mm, angles in degrees, counts as they are.
  std::vector<double> values;
};

enum class GerberShape { Circle, Rectangle, Obround, Regular, Macro };

// A similarity about the origin: mirrored in X (x becomes -x) when mirror,
// then scaled, then turned counter-clockwise by rotation degrees. Every
// mirroring, scaling and rotation of the format comes to this form (a mirror
// in Y is the one in X and half a turn).
struct GerberTransform {
  bool mirror = false;
  double scale = 1.0;
  double rotation = 0.0;  // degrees, in [0, 360)

  bool Neutral() const { return !mirror && scale == 1.0 && rotation == 0.0; }
};

GerberPoint Transformed(const GerberTransform& t, GerberPoint p);
// The transform that does inner first, then outer.
GerberTransform Composed(const GerberTransform& outer, const GerberTransform& inner);

struct GerberAperture {
  int dcode = 0;  // its D code (10 and up)
  GerberShape shape = GerberShape::Circle;
  double width = 0.0;     // mm; the diameter of a circle, the outer one of a polygon
  double height = 0.0;    // mm; rectangles and obrounds
  int vertices = 0;       // polygons: 3..12
  double rotation = 0.0;  // polygons: degrees, counter-clockwise
  double hole = 0.0;      // diameter of a round hole in the middle, mm; 0 for none
  std::vector<GerberPrimitive> primitives;  // macros: in the macro's order
  // How the shape is drawn: the file's LM, LS and LR when the object was
  // made, and those of a flashed block aperture (neutral for most files).
  GerberTransform transform;
};

// A line, or an arc about centre through sweep, to the point to.
struct GerberSegment {
  GerberPoint to;
  bool arc = false;
  GerberPoint centre;
  // Radians, counter-clockwise positive; 2 pi for a full circle.
  double sweep = 0.0;
};

// A closed contour: from start along the segments back to start.
struct GerberContour {
  GerberPoint start;
  std::vector<GerberSegment> segments;
};

enum class GerberKind { Flash, Stroke, Region };

struct GerberObject {
  GerberKind kind = GerberKind::Flash;
  bool dark = true;       // dark adds copper, clear takes it away
  int aperture = -1;      // flashes and strokes: index into GerberImage::apertures
  GerberPoint at;         // the flash's place, the stroke's start
  GerberSegment segment;  // strokes: where the stroke goes
  GerberContour contour;  // regions: one contour each
  int line = 0;           // the file line the object comes from
};

// The objects [first, end) repeated nx by ny times, at steps dx and dy (mm).
struct GerberRepeat {
  std::size_t first = 0;
  std::size_t end = 0;
  int nx = 1;
  int ny = 1;
  double dx = 0.0;
  double dy = 0.0;
};

// The older image parameters (MI, SF, OF, IR, AS): they place the whole
// image, in this order whatever their order in the file: mirrored (x and y
// negated), scaled per axis, offset (mm), turned counter-clockwise by a
// multiple of 90 degrees, and X and Y swapped (AYBX).
struct GerberImageFrame {
  bool mirrorX = false;
  bool mirrorY = false;
  double scaleX = 1.0;
  double scaleY = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  int quarterTurns = 0;  // 0..3
  bool swapAxes = false;

  bool Neutral() const {
    return !mirrorX && !mirrorY && scaleX == 1.0 && scaleY == 1.0 && offsetX == 0.0 &&
           offsetY == 0.0 && quarterTurns == 0 && !swapAxes;
  }
};

GerberPoint Framed(const GerberImageFrame& frame, GerberPoint p);

struct GerberImage {
  std::vector<GerberAperture> apertures;
  std::vector<GerberObject> objects;  // in file order
  std::vector<GerberRepeat> repeats;  // in file order, never overlapping
  // A negative image (IPNEG): the copper is the image's extent without what
  // the objects draw.
  bool negative = false;
  GerberImageFrame frame;
};

// What the reader could not read or place: the line where the command
// begins, the command's start as written and the reason.
struct GerberFault {
  int line = 0;
  std::string command;
  std::string message;  // CP437
  // The file cannot be read right past this command (a command the reader
  // does not know how to draw, or no Gerber at all): the reader gives up
  // whatever the handler answers.
  bool refused = false;
};

// Told each fault; true reads on past the command, false gives up.
using GerberFaultHandler = std::function<bool(const GerberFault&)>;

// True when bytes are a Gerber file: an extended command of format, unit or
// aperture ("%FS", "%MO", "%AD") near its start. The name plays no part.
bool LooksLikeGerber(std::string_view bytes);
// The same for the start of the file at path; false when it cannot be read.
bool FileLooksLikeGerber(const std::string& path);

// Reads text into image (emptied first). False when onFault gave up; the
// image then holds what was read until then.
bool ReadGerber(std::string_view text, GerberImage& image, const GerberFaultHandler& onFault);

// The same with the wait notice, each fault in a box with its line in which
// the operator goes on or gives up (a refused file in a box that only gives
// up), and "Fehler beim Öffnen der Datei" when the file does not open. False
// when it did not open, was refused or the operator gave up.
bool LoadGerberText(std::string_view text, GerberImage& image, Operator& op);
bool LoadGerberFile(const FileSpec& file, GerberImage& image, Operator& op);

}  // namespace kant
