#pragma once
// Calendar utilities.

namespace divuv {

// Number of days of month (1 to 12) in year; 0 for another month.
int UltimoDiaMes(int month, int year);

} // namespace divuv
