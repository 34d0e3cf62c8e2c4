// The field types of the operator interface: numeric input lines that show
// their values zero-padded, take only the characters of a number, check their
// range when a dialog ends and show the range error box; and two read-only
// displays.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tui/controls.h"
#include "ui/field_format.h"

namespace kant {

// An input line for a number, overwrite mode at start. A refused key is not
// consumed: it travels on through the dialog and may press a button.
class NumericField : public tui::InputLine {
 public:
  // bounds: one row, length + 2 columns wide.
  NumericField(tui::Rect bounds, int length);

  // Commands 0, 11 and 254 are accepted unchecked; otherwise an invalid value
  // rings the bell, takes the focus, shows the range error box and refuses.
  bool Valid(std::uint16_t command) override;

  // The value check of the current text.
  virtual bool CheckValue() = 0;
  virtual RangeErrorLines ErrorLines() const = 0;
  virtual int ErrorBoxWidth() const = 0;

 protected:
  bool FilterKey(tui::Event& event) override;
  virtual bool IsReal() const = 0;
  virtual bool NegativeMinimum() const = 0;

 private:
  void ShowRangeError();
};

class IntField : public NumericField {
 public:
  IntField(tui::Rect bounds, int length, std::int32_t minimum, std::int32_t maximum);

  std::int32_t Minimum() const { return minimum_; }
  std::int32_t Maximum() const { return maximum_; }
  // An empty text counts as 0 and becomes "0" in the field.
  bool CheckValue() override;
  bool CheckValue(std::int32_t& value);
  RangeErrorLines ErrorLines() const override;
  int ErrorBoxWidth() const override { return 24; }

  void SetValue(const tui::FieldValue& value) override;
  // Stores the value only when the text is valid.
  void GetValue(tui::FieldValue& value) const override;

 protected:
  bool IsReal() const override { return false; }
  bool NegativeMinimum() const override { return minimum_ < 0; }

 private:
  int length_;
  std::int32_t minimum_, maximum_;
};

class RealField : public NumericField {
 public:
  RealField(tui::Rect bounds, int length, double minimum, double maximum, int decimals);

  double Minimum() const { return minimum_; }
  double Maximum() const { return maximum_; }
  bool CheckValue() override;
  bool CheckValue(double& value) const;
  RangeErrorLines ErrorLines() const override;
  int ErrorBoxWidth() const override { return 25; }

  void SetValue(const tui::FieldValue& value) override;
  void GetValue(tui::FieldValue& value) const override;

 protected:
  bool IsReal() const override { return true; }
  bool NegativeMinimum() const override { return minimum_ < 0; }

 private:
  int length_;
  double minimum_, maximum_;
  int decimals_;
};

// A read-only text as wide as its bounds; its data is the text.
class TextDisplay : public tui::StaticText {
 public:
  explicit TextDisplay(tui::Rect bounds);
  bool HasData() const override { return true; }
  void SetValue(const tui::FieldValue& value) override;
  void GetValue(tui::FieldValue& value) const override;

 private:
  std::string value_;
};

// A read-only whole number, zero-padded to its width; its data is the number.
class NumberDisplay : public tui::StaticText {
 public:
  NumberDisplay(tui::Rect bounds, int width);
  bool HasData() const override { return true; }
  void SetValue(const tui::FieldValue& value) override;
  void GetValue(tui::FieldValue& value) const override;

 private:
  int width_;
  std::int32_t value_ = 0;
};

}  // namespace kant
