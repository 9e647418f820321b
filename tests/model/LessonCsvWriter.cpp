// Writes the flights table of three flights as the program saves it, for the spreadsheet import
// test (libreoffice_import_test.py): 10 m/s at 45° (Бирюзовый), 20 m/s at 30° (Красный) and
// 8.61 m/s at 37.4° (Синий). Usage: lesson_csv_writer FILE comma|point
#include <cstdio>
#include <cstring>
#include <fstream>

#include "model/FlightHistory.h"
#include "model/LessonTable.h"

namespace {

void StoreFlight(FlightHistory& history, Extended speed, Extended degrees, const char* color) {
  StoreFlightInput(history, speed, degrees);
  StoreFlightRange(history);
  StoreFlightHeight(history);
  history.FlightColors[history.FlightCount] = color;
  CommitFlight(history);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "comma") != 0 && std::strcmp(argv[2], "point") != 0)) {
    std::fprintf(stderr, "usage: lesson_csv_writer FILE comma|point\n");
    return 2;
  }
  FlightHistory history;
  StoreFlight(history, 10, 45, "Бирюзовый");
  StoreFlight(history, 20, 30, "Красный");
  StoreFlight(history, 8.61L, 37.4L, "Синий");
  const std::string csv = LessonTableCsv(history, std::strcmp(argv[2], "comma") == 0 ? u',' : u'.');
  std::ofstream file(argv[1], std::ios::binary);
  file << csv;
  return file.good() ? 0 : 1;
}
