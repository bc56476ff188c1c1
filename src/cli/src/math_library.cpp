// The functions of the C maths library that the program and the C++ runtime
// call, under their C names in the release program itself: the link then
// needs no shared maths library, which every start would otherwise find, map
// and relocate for these six small functions.

#include "math_functions.hpp"

extern "C" {

double ceil(double x) noexcept { return oxbeam::cli::math::ceil(x); }
double fmod(double x, double y) noexcept { return oxbeam::cli::math::fmod(x, y); }
double nextafter(double x, double y) noexcept { return oxbeam::cli::math::nextafter(x, y); }
double ldexp(double x, int exponent) noexcept { return oxbeam::cli::math::ldexp(x, exponent); }
int fegetround() noexcept { return oxbeam::cli::math::fegetround(); }
int fesetround(int direction) noexcept { return oxbeam::cli::math::fesetround(direction); }
}
