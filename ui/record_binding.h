// One list per dialog record. A dialog's data record holds one value per data
// view, in the order the views were inserted. A RecordBinding is filled while
// the dialog is built: every data view goes in together with the value of
// the caller's record that it shows. The views' data order, the record made
// from the caller's values and the values taken back after the dialog all
// come from that one list, so they cannot drift apart.
//
//   RecordBinding<MainValues> b;
//   b.Add<RealField>(dialog, &MainValues::scaleX, Rect{...}, 6, 0.0, 9.9999, 4);
//   b.Add<IntField>(dialog, [k](auto& v) -> auto& { return v.rows[k].feed; }, ...);
//
// A value is named by a pointer to member or by a generic lambda (auto& v)
// that returns a reference to it (for values inside arrays); either works on
// the record as const (to show it) and as mutable (to take it back). Its type must be one
// a view carries (tui::FieldValue): std::int32_t, double, std::uint16_t or
// std::string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tui/view.h"

namespace kant {

template <class Values>
class RecordBinding {
 public:
  // Builds a data view of type V from args, inserts it into group and binds
  // it to the value that access names.
  template <class V, class Access, class... Args>
  V* Add(tui::Group& group, Access access, Args&&... args) {
    V* view = group.Add<V>(std::forward<Args>(args)...);
    Bind(std::move(access));
    return view;
  }

  // Binds the next data view to the value that access names; for views that
  // are inserted by other means, in their insertion order.
  template <class Access>
  void Bind(Access access) {
    using T = std::remove_cvref_t<std::invoke_result_t<Access&, Values&>>;
    static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, double> ||
                      std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::string>,
                  "a dialog field carries std::int32_t, double, std::uint16_t or std::string");
    entries_.push_back(
        Entry{[access](const Values& v) -> tui::FieldValue { return std::invoke(access, v); },
              [access](const tui::FieldValue& value, Values& v) {
                tui::TakeValue(value, std::invoke(access, v));
              }});
  }

  std::size_t size() const { return entries_.size(); }

  // The dialog's data record for values.
  tui::DataRecord Record(const Values& values) const {
    tui::DataRecord record;
    record.reserve(entries_.size());
    for (const Entry& e : entries_) record.push_back(e.get(values));
    return record;
  }

  // Takes every value back from record; a record of another length (not this
  // dialog's) changes nothing.
  void Take(const tui::DataRecord& record, Values& values) const {
    if (record.size() != entries_.size()) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) entries_[i].take(record[i], values);
  }

 private:
  struct Entry {
    std::function<tui::FieldValue(const Values&)> get;
    std::function<void(const tui::FieldValue&, Values&)> take;
  };
  std::vector<Entry> entries_;
};

}  // namespace kant
