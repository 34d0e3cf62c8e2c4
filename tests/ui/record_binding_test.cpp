#include "ui/record_binding.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/tui/controls.h"

namespace kant {
namespace {

struct Row {
  std::int32_t feed = 0;
  double depth = 0.0;
};
struct Values {
  std::string name;
  std::array<Row, 2> rows{};
};

// Members and values inside arrays, bound while the views are added: the
// record follows the insertion order, and the values come back where they
// were taken from.
TEST(RecordBinding, RecordFollowsTheViewsAndTakesBackIntoTheirValues) {
  tui::Group group(tui::Rect{0, 0, 40, 10});
  RecordBinding<Values> b;
  b.Add<tui::InputLine>(group, &Values::name, tui::Rect{0, 0, 10, 1}, 8);
  for (int k = 0; k < 2; ++k) {
    b.Add<tui::InputLine>(
        group, [k](auto& v) -> auto& { return v.rows[k].feed; }, tui::Rect{0, 1 + k, 10, 2 + k}, 4);
  }
  b.Bind([](auto& v) -> auto& { return v.rows[1].depth; });

  Values v{"A", {Row{10, 0.5}, Row{20, 1.5}}};
  const tui::DataRecord record = b.Record(v);
  ASSERT_EQ(record.size(), 4u);
  EXPECT_EQ(std::get<std::string>(record[0]), "A");
  EXPECT_EQ(std::get<std::int32_t>(record[2]), 20);
  EXPECT_EQ(std::get<double>(record[3]), 1.5);

  Values out;
  b.Take(tui::DataRecord{std::string("B"), std::int32_t{7}, std::int32_t{8}, 2.5}, out);
  EXPECT_EQ(out.name, "B");
  EXPECT_EQ(out.rows[0].feed, 7);
  EXPECT_EQ(out.rows[1].feed, 8);
  EXPECT_EQ(out.rows[1].depth, 2.5);

  // A record of another dialog (another length) changes nothing.
  Values kept = out;
  b.Take(tui::DataRecord{std::string("C")}, kept);
  EXPECT_EQ(kept.name, "B");
}

}  // namespace
}  // namespace kant
