#pragma once

namespace report {

// Millimetres of `units` report units. The sizes and positions a form's
// design gives (band heights, item boxes) are report units of 1/96 inch,
// the screen's pixel at the size the forms were drawn: 268 units are
// 70.9 mm, a band of 188 is 49.7 mm. Paper sizes and margins are given in
// millimetres and need no conversion.
constexpr double units(double units) { return units * 25.4 / 96.0; }

}  // namespace report
