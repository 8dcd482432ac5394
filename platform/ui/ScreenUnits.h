#pragma once
// The screen the window layer simulates: 96 dots per inch, so one pixel is
// 15 twips; picture sizes in HIMETRIC (hundredths of a millimetre) convert
// through the same resolution.
#include <cmath>

namespace plat {

constexpr int kScreenDpi = 96;
constexpr int kTwipsPerPixel = 15;
constexpr double kHimetricPerInch = 2540.0;

constexpr double TwipsToPixels(double twips) { return twips / kTwipsPerPixel; }
constexpr double PixelsToTwips(double pixels) { return pixels * kTwipsPerPixel; }
constexpr double HimetricToPixels(double himetric) { return himetric * kScreenDpi / kHimetricPerInch; }
constexpr double PixelsToHimetric(double pixels) { return pixels * kHimetricPerInch / kScreenDpi; }

// Whole units as Win32 code gets them (MulDiv): rounded half away from zero.
inline int PixelsToWholeHimetric(int pixels) { return static_cast<int>(std::lround(PixelsToHimetric(pixels))); }
inline int HimetricToWholePixels(int himetric) { return static_cast<int>(std::lround(HimetricToPixels(himetric))); }
inline int PixelsToWholeMillimetres(int pixels) { return static_cast<int>(std::lround(pixels * 25.4 / kScreenDpi)); }

} // namespace plat
