// Integer and floating-point texts, flags and precision applied, width not yet.
// Thread-safety: pure functions.
#pragma once

#include <cstdint>
#include <string>

#include "common/format/spec.h"

namespace tellora::fmt::internal {

// `spec.verb` is one of d v b o O x X; zero padding to the width is done here because
// the sign goes before the zeros.
std::string IntegerText(std::uint64_t magnitude, bool negative, const Spec& spec);

// `spec.verb` is one of v g G e E f F. Returns the text and whether zeros may pad it.
std::string FloatText(double value, int bits, const Spec& spec);

// The shortest text that reads back as `value`, in %e form when the decimal exponent is
// below -4 or at least 6, else in %f form ("0.0001", "123456", "1e+06", "1.5e-07").
std::string ShortestFloat(double value, int bits, bool upper);

}  // namespace tellora::fmt::internal
