// A small SVG writer: groups and the few shapes the pictures of jobs and runs
// need, then the document of a given size in pixels around them, on white. Numbers are written with
// at most three decimals (a micrometre where coordinates are mm); text is escaped for XML.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace kant::svg {

// A number as written: at most three decimals, no trailing zeros, no "-0".
std::string Num(double value);
// Text with &, <, > and " escaped.
std::string Escape(std::string_view text);

// Attributes of an element, written in the given order: {"fill", "#fff"}.
using Attrs = std::initializer_list<std::pair<std::string_view, std::string>>;

class Writer {
 public:
  // A clip path of one rectangle, named id (use: clip-path="url(#id)").
  void ClipRect(std::string_view id, double x, double y, double width, double height);
  void OpenGroup(Attrs attrs);
  void CloseGroup();
  void Circle(double cx, double cy, double r, Attrs attrs = {});
  void Line(double x1, double y1, double x2, double y2, Attrs attrs = {});
  void Rect(double x, double y, double width, double height, Attrs attrs = {});
  // A path of the given data ("M x y L x y ... Z").
  void Path(std::string_view data, Attrs attrs = {});
  void Text(double x, double y, std::string_view text, Attrs attrs = {});

  // The document of the given size around the elements, every group closed.
  std::string Finish(double widthPx, double heightPx);

 private:
  void Open(std::string_view element);
  void Close(Attrs attrs, bool empty);
  std::ostringstream out_;
  int depth_ = 1;
};

}  // namespace kant::svg
