// The flights table of a lesson: one row for every stored flight, in order, with the values the
// window shows for it, as text in the window's number form. Written as tab-separated text for
// the clipboard and as CSV for a file. Plain C++; knows nothing of the window or of files.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct FlightHistory;

// The header line's texts, in the order of a row's fields (UTF-8).
inline constexpr std::array<std::string_view, 7> LessonTableHeader = {
    "№", "Цвет", "Скорость, м/с", "Угол, °", "Дальность, м", "Высота, м", "Время полёта, с"};

// One stored flight as the table shows it; every text is UTF-8, every number in the number form
// with the given decimal separator.
struct LessonRow {
  std::string Number;  // 1 for the first stored flight
  std::string Color;   // the colour's name, as stored with the flight
  std::string Speed;   // [m/s] as stored, as the speed field shows it on browsing
  std::string Angle;   // [°] whole degrees, halves to even, as the angle field shows it
  std::string Range;   // [m] rounded to three decimals, as the range field shows it
  std::string Height;  // [m] rounded to three decimals, as the height field shows it
  std::string Time;    // [s] time of flight, rounded to three decimals the way range and height are

  std::array<std::string, 7> Fields() const;
};

// The rows of every stored flight, 0 … FlightCount − 1; none for an empty history.
std::vector<LessonRow> LessonTableRows(const FlightHistory& history, char16_t separator);

// The header line and one line for every row, fields separated by a tab, every line ended by
// "\n" (Qt's clipboard hands the text on as it is, and the spreadsheets read LF lines). Fields
// hold no tab or line break (colour names and numbers have none).
std::string LessonTableTsv(const FlightHistory& history, char16_t separator);

// The same lines as CSV: UTF-8 behind a byte-order mark (without it, a spreadsheet opened by a
// double click on Windows reads the Cyrillic header in the local code page); ";" between
// fields where the decimal separator is a comma, "," otherwise; a field holding a comma, a
// semicolon, a tab, a quote or a line break is quoted, its quotes doubled (so that an import
// that splits at any of the three separators keeps every field whole); every line ended by
// CRLF, as the CSV format has it.
std::string LessonTableCsv(const FlightHistory& history, char16_t separator);
// The field separator of the CSV for a decimal separator: ";" for a comma, "," otherwise.
char LessonCsvSeparator(char16_t decimalSeparator);
