/*
 * Converts sizes between table pixels and sheet units, rounding once at the end.
 */
#include "zozGridSizes.h"

#include <cmath>

namespace zoz {

// 2.5 gives 2 and 3.5 gives 4; -2.5 has the odd floor -3 and so goes up to -2.
int RoundHalfEven(double x) {
    const double low = std::floor(x);
    const double rest = x - low;
    double r = low;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(low, 2.0) != 0.0)) r = low + 1.0;
    return static_cast<int>(r);
}

int RowPixels(int twips, double zoom) { return RoundHalfEven(twips / TwipsPerPixel * zoom); }

int ColPixels(int widthUnits, double zoom) { return RoundHalfEven(widthUnits / WidthUnitsPerPixel * zoom); }

namespace {

// A margin larger than the size gives a negative result, which becomes 0.
int AtLeastOne(int size) { return size < 1 ? 0 : size; }

}  // namespace

int RowTwips(int pixels, int margin) { return AtLeastOne(RoundHalfEven((pixels - margin) * TwipsPerPixel)); }

int ColWidthUnits(int pixels, int margin) {
    return AtLeastOne(RoundHalfEven((pixels - margin) * WidthUnitsPerPixel));
}

}  // namespace zoz
