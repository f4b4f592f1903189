// lpplot: the picture of a parametric run.
#pragma once

#include <string>
#include <string_view>

namespace lp::plot {

// Units: the report is read on unit 1, the picture written on unit 2.
inline constexpr int kReportUnit = 1;
inline constexpr int kPictureUnit = 2;

// The name of the picture: the report's name with the extension ".SVG" in
// place of its own (RLPOUT.DAT gives RLPOUT.SVG).
std::string picture_name(std::string_view report_name);

// The whole program: the dialogue, the report read, the picture written.
// Stops with "10" (normal end) or "399" (a file without log lines).
void lpplot_body();

}  // namespace lp::plot
