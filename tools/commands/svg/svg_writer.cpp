/*
 * Writes SVG elements as text into an in-memory stream, indenting two spaces per open group. Open
 * writes the indent and tag name, the caller appends geometry attributes, and Close adds the
 * caller's attributes and ends the tag, either self-closed or left open for content or children.
 * depth_ starts at 1 because the body sits inside the svg root, which Finish writes around it with
 * a white background.
 */
#include "tools/commands/svg/svg_writer.h"

#include <cmath>
#include <cstdio>

namespace kant::svg {

// Non-finite values print as "0"; 2.5 goes "2.500" to "2.5", 3.0 to "3", and -0.0004 goes "-0.000"
// to "-0" to "0".
std::string Num(double value) {
  if (!std::isfinite(value)) return "0";
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  // The dot is removed only after the trailing zeros, so whole numbers carry no decimal point.
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// Single quotes pass through unchanged; every attribute value written here is delimited by double
// quotes.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void Writer::Open(std::string_view element) {
  out_ << std::string(static_cast<std::size_t>(depth_) * 2, ' ') << '<' << element;
}

// Attribute values are escaped but names are not.
void Writer::Close(Attrs attrs, bool empty) {
  for (const auto& [name, value] : attrs) out_ << ' ' << name << "=\"" << Escape(value) << '"';
  out_ << (empty ? "/>\n" : ">");
}

// The rectangle is written one indent level deeper, and the closing tag at the original level.
void Writer::ClipRect(std::string_view id, double x, double y, double width, double height) {
  Open("clipPath");
  Close({{"id", std::string(id)}}, false);
  out_ << '\n';
  ++depth_;
  Rect(x, y, width, height);
  --depth_;
  out_ << std::string(static_cast<std::size_t>(depth_) * 2, ' ') << "</clipPath>\n";
}

void Writer::OpenGroup(Attrs attrs) {
  Open("g");
  Close(attrs, false);
  out_ << '\n';
  ++depth_;
}

void Writer::CloseGroup() {
  --depth_;
  out_ << std::string(static_cast<std::size_t>(depth_) * 2, ' ') << "</g>\n";
}

void Writer::Circle(double cx, double cy, double r, Attrs attrs) {
  Open("circle");
  out_ << " cx=\"" << Num(cx) << "\" cy=\"" << Num(cy) << "\" r=\"" << Num(r) << '"';
  Close(attrs, true);
}

void Writer::Line(double x1, double y1, double x2, double y2, Attrs attrs) {
  Open("line");
  out_ << " x1=\"" << Num(x1) << "\" y1=\"" << Num(y1) << "\" x2=\"" << Num(x2) << "\" y2=\""
       << Num(y2) << '"';
  Close(attrs, true);
}

void Writer::Rect(double x, double y, double width, double height, Attrs attrs) {
  Open("rect");
  out_ << " x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(width) << "\" height=\""
       << Num(height) << '"';
  Close(attrs, true);
}

void Writer::Path(std::string_view data, Attrs attrs) {
  Open("path");
  out_ << " d=\"" << Escape(data) << '"';
  Close(attrs, true);
}

void Writer::Text(double x, double y, std::string_view text, Attrs attrs) {
  Open("text");
  out_ << " x=\"" << Num(x) << "\" y=\"" << Num(y) << '"';
  Close(attrs, false);
  out_ << Escape(text) << "</text>\n";
}

// Closes any groups still open down to depth 1; width and height also form the viewBox, so one
// user unit is one pixel.
std::string Writer::Finish(double widthPx, double heightPx) {
  while (depth_ > 1) CloseGroup();
  std::ostringstream doc;
  doc << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(widthPx) << "\" height=\""
      << Num(heightPx) << "\" viewBox=\"0 0 " << Num(widthPx) << ' ' << Num(heightPx)
      << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
      << "  <rect x=\"0\" y=\"0\" width=\"" << Num(widthPx) << "\" height=\"" << Num(heightPx)
      << "\" fill=\"#ffffff\"/>\n"
      << out_.str() << "</svg>\n";
  return doc.str();
}

}  // namespace kant::svg
