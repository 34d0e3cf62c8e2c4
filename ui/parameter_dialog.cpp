#include "ui/parameter_dialog.h"

#include <memory>

#include "settings/runtime.h"
#include "ui/application.h"
#include "ui/fields.h"

namespace kant {
namespace {

using tui::Rect;

template <class T>
void Take(const tui::FieldValue& value, T& out) {
  if (const auto* v = std::get_if<T>(&value)) out = *v;
}

template <class T, class... Args>
T* Add(CommandDialog& dialog, Args&&... args) {
  return dialog.Insert(std::make_unique<T>(std::forward<Args>(args)...));
}

std::unique_ptr<CommandDialog> BuildParameterDialog(OperatorApplication& ui, bool drilling,
                                                    std::int32_t topFeed) {
  auto d = std::make_unique<CommandDialog>(ui, Rect{0, 0, 70, 21}, "");
  Add<tui::StaticText>(*d, Rect{29, 1, 40, 2}, "Parameter");
  Add<tui::StaticText>(*d, Rect{6, 4, 19, 7}, "Verzeichnis\r\rMuster");
  auto* directory = Add<tui::InputLine>(*d, Rect{6, 5, 25, 6}, 67);
  Add<tui::Label>(*d, Rect{4, 3, 10, 4}, "~D~atei", directory);
  Add<tui::InputLine>(*d, Rect{6, 7, 20, 8}, 12);
  auto* units = Add<tui::RadioButtons>(
      *d, Rect{31, 4, 45, 8},
      std::vector<std::string>{"1/10 mil ~1~", "1/1  mil ~2~", "0.025 mm ~3~", "0.010 mm ~4~"});
  Add<tui::Label>(*d, Rect{29, 3, 42, 4}, "~K~oordinaten", units);
  if (drilling) {
    auto* order = Add<tui::RadioButtons>(
        *d, Rect{50, 4, 64, 8},
        std::vector<std::string>{"Keine", "X zuerst", "Y zuerst", "Spezial"});
    Add<tui::Label>(*d, Rect{48, 3, 60, 4}, "~S~ortierung", order);
  } else {
    auto* angle = Add<IntField>(*d, Rect{50, 4, 55, 5}, 3, -60, 60);
    Add<tui::Label>(*d, Rect{48, 3, 60, 4}, "Kreis~W~inkel", angle);
  }
  Add<tui::StaticText>(*d, Rect{6, 10, 64, 13},
                       "XY Max.   .0010.         XY  .01.           Limit  .00,0.\r"
                       "XY Ref.   .0000.         Z   .01.           Frei   .00,0.\r"
                       "XY Rampe  .0000.");
  Add<tui::StaticText>(*d, Rect{6, 14, 64, 17},
                       "Z  Max.   .0080.         X                  Verz.        s\r"
                       "Z  Ref.   .0200.         Y\r"
                       "Z  Rampe  .0000.         Z");
  auto* xyMax = Add<IntField>(*d, Rect{16, 10, 22, 11}, 4, kMinFeed, topFeed);
  Add<tui::Label>(*d, Rect{4, 9, 20, 10}, "S~p~eed (mm/min)", xyMax);
  Add<IntField>(*d, Rect{16, 11, 22, 12}, 4, kMinFeed, topFeed);
  Add<IntField>(*d, Rect{16, 12, 22, 13}, 4, kMinFeed, topFeed);
  Add<IntField>(*d, Rect{16, 14, 22, 15}, 4, kMinFeed, topFeed);
  Add<IntField>(*d, Rect{16, 15, 22, 16}, 4, kMinFeed, topFeed);
  Add<IntField>(*d, Rect{16, 16, 22, 17}, 4, kMinFeed, topFeed);
  auto* rampXY = Add<IntField>(*d, Rect{35, 10, 39, 11}, 2, 0, 99);
  Add<tui::Label>(*d, Rect{29, 9, 43, 10}, "Ra~m~pe (dv/dt)", rampXY);
  Add<IntField>(*d, Rect{35, 11, 39, 12}, 2, 0, 99);
  auto* correctionX = Add<RealField>(*d, Rect{35, 14, 43, 15}, 6, 0.0, 10.0, 4);
  Add<tui::Label>(*d, Rect{29, 13, 46, 14}, "Ko~r~rektur", correctionX);
  Add<RealField>(*d, Rect{35, 15, 43, 16}, 6, 0.0, 10.0, 4);
  Add<RealField>(*d, Rect{35, 16, 43, 17}, 6, 0.0, 10.0, 4);
  auto* strokeLimit = Add<RealField>(*d, Rect{57, 10, 64, 11}, 5, 0.0, kMaxStroke, 2);
  Add<tui::Label>(*d, Rect{48, 9, 57, 10}, "~H~ub (mm)", strokeLimit);
  Add<RealField>(*d, Rect{57, 11, 64, 12}, 5, 0.0, kMaxStroke, 2);
  auto* spindleDelay = Add<RealField>(*d, Rect{57, 14, 62, 15}, 3, 0.5, 9.9, 1);
  Add<tui::Label>(*d, Rect{48, 13, 57, 14}, "Sp~i~ndel", spindleDelay);
  Add<tui::CheckBoxes>(*d, Rect{49, 16, 63, 17}, std::vector<std::string>{"A~u~to-Ww"});
  Add<tui::Button>(*d, Rect{0, 0, 0, 0}, "~!~", cmKonfigOk, false);
  Add<tui::Button>(*d, Rect{5, 18, 16, 20}, "~L~aden", cmKonfigLaden, false);
  Add<tui::Button>(*d, Rect{20, 18, 31, 20}, "Sichern", cmKonfigSichern, false);
  Add<tui::Button>(*d, Rect{37, 18, 48, 20}, "~O~k", cmOk, false);
  Add<tui::Button>(*d, Rect{53, 18, 64, 20}, "~A~bbruch", cmCancel, true);
  return d;
}

}  // namespace

tui::DataRecord ParameterRecord(const ParameterValues& v, bool drilling) {
  tui::DataRecord r;
  r.emplace_back(v.verzeichnis);
  r.emplace_back(v.muster);
  r.emplace_back(v.koordinaten);
  if (drilling) r.emplace_back(v.sortierung);
  else r.emplace_back(v.kreiswinkel);
  for (const std::int32_t n : {v.xyMax, v.xyRef, v.xyRampe, v.zMax, v.zRef, v.zRampe, v.rampeXY,
                               v.rampeZ}) {
    r.emplace_back(n);
  }
  for (const double x : {v.korrekturX, v.korrekturY, v.korrekturZ, v.hubLimit, v.hubFrei,
                         v.spindelVerz}) {
    r.emplace_back(x);
  }
  r.emplace_back(v.autoWw);
  return r;
}

void TakeParameterRecord(const tui::DataRecord& r, bool drilling, ParameterValues& v) {
  if (r.size() < 19) return;
  std::size_t k = 0;
  Take(r[k++], v.verzeichnis);
  Take(r[k++], v.muster);
  Take(r[k++], v.koordinaten);
  if (drilling) Take(r[k++], v.sortierung);
  else Take(r[k++], v.kreiswinkel);
  for (std::int32_t* n : {&v.xyMax, &v.xyRef, &v.xyRampe, &v.zMax, &v.zRef, &v.zRampe, &v.rampeXY,
                          &v.rampeZ}) {
    Take(r[k++], *n);
  }
  for (double* x : {&v.korrekturX, &v.korrekturY, &v.korrekturZ, &v.hubLimit, &v.hubFrei,
                    &v.spindelVerz}) {
    Take(r[k++], *x);
  }
  Take(r[k++], v.autoWw);
}

std::int16_t RunParameterDialog(OperatorApplication& ui, ParameterValues& values,
                                std::int32_t topFeed) {
  const bool drilling = ui.GetProduct().drilling();
  tui::DataRecord record = ParameterRecord(values, drilling);
  const std::int16_t result =
      ui.ExecuteDialog(BuildParameterDialog(ui, drilling, topFeed), &record);
  if (result != cmCancel) TakeParameterRecord(record, drilling, values);
  return result;
}

}  // namespace kant
