// The colour names of the trajectories and their pen colours: one table that fills the window's
// colour list (the names it offers, in its alphabetical order) and gives SelectPenColor the pen
// for a name. A name not in the table leaves the pen as it was.
#pragma once

#include <array>
#include <string_view>

#include "plot/PlotImage.h"

struct PenColorEntry {
  std::string_view Name;  // UTF-8, as the colour list shows it
  Rgb Color;
  bool Offered;  // whether the colour list offers it
};

inline constexpr std::array<PenColorEntry, 12> PenColors{{
    {"Бирюзовый", {0, 255, 255}, true},       // aqua
    {"Зелено-голубой", {0, 128, 128}, true},  // teal
    {"Зеленый", {0, 128, 0}, true},           // green
    {"Каштановый", {128, 0, 0}, true},        // maroon
    {"Красный", {255, 0, 0}, true},           // red
    {"Оливковый", {128, 128, 0}, true},       // olive
    {"Салатовый", {0, 255, 0}, true},         // lime
    {"Синий", {0, 0, 255}, true},             // blue
    {"Темно-синий", {0, 0, 128}, true},       // navy
    {"Фиолетовый", {128, 0, 128}, true},      // purple
    {"Черный", {0, 0, 0}, true},              // black
    {"Ярко-розовый", {255, 0, 255}, false},   // fuchsia: a pen colour the list does not offer
}};
