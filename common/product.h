// The two programs share nearly everything; where they differ, the shared
// parts ask this descriptor.
#pragma once

#include <string_view>

namespace kant {

enum class ProductKind { Drilling, Routing };

struct Product {
  ProductKind kind;
  std::string_view name;           // "Bohrkant", "Fraskant"
  std::string_view baseName;       // "BOHRKANT", "FRASKANT": tool table and default config name
  std::string_view versionText;    // first line of the start-up box
  std::string_view capacityLabel;  // "Max. Bohrungen: ", "Max. Vektoren: "
  std::string_view configMask;     // "*.DCF", "*.RCF"
  std::string_view configExt;      // ".DCF", ".RCF"
  std::string_view toolMask;       // "*.DTD", "*.RTD"
  std::string_view toolExt;        // ".DTD", ".RTD"
  std::string_view jobMask;        // the drill files of PCB programs, "*.PLT"

  bool drilling() const { return kind == ProductKind::Drilling; }
  bool routing() const { return kind == ProductKind::Routing; }
};

inline constexpr Product kDrillingProduct{ProductKind::Drilling,
                                          "Bohrkant",
                                          "BOHRKANT",
                                          "Bohrkant V4.6 ATC",
                                          "Max. Bohrungen: ",
                                          "*.DCF",
                                          ".DCF",
                                          "*.DTD",
                                          ".DTD",
                                          "*.NCD;*.DRL;*.DRD;*.XLN;*.TXT"};

inline constexpr Product kRoutingProduct{ProductKind::Routing,
                                         "Fraskant",
                                         "FRASKANT",
                                         "Fraskant V4.6 ATC",
                                         "Max. Vektoren: ",
                                         "*.RCF",
                                         ".RCF",
                                         "*.RTD",
                                         ".RTD",
                                         "*.PLT"};

}  // namespace kant
