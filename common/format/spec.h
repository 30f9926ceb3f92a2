// One parsed formatting directive ("%-08.3d"): its verb, flags, width and precision.
#pragma once

#include <string_view>

namespace tellora::fmt::internal {

struct Spec {
  char verb = 'v';                   // 0 when the verb is not an ASCII letter
  std::string_view verb_text = "v";  // the verb as written, for the mistake forms
  bool plus = false;
  bool minus = false;
  bool sharp = false;
  bool space = false;
  bool zero = false;
  bool plus_v = false;  // %+v: records with their field names
  bool has_width = false;
  bool has_precision = false;
  int width = 0;
  int precision = 0;
};

}  // namespace tellora::fmt::internal
