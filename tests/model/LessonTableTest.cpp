// The flights table: its rows, the tab-separated text and the CSV, in both decimal separators.
#include <gtest/gtest.h>

#include <string>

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

// Six flights whose values were worked out at 40 digits from L = V²·sin 2α / g,
// H = V²·sin²α / (2g) and T = 2·V·sin α / g, none of them near a rounding boundary:
//   10 m/s at 45°:     L = 10.20408…,   H = 2.551020…,  T = 1.443075…
//   20 m/s at 30°:     L = 35.34797…,   H = 5.102040…,  T = 2.040816…
//   8.61 m/s at 37.4°: L = 7.299867… (shown without its trailing zeros), H = 1.395292…,
//                      T = 1.067246…; the angle field shows whole degrees: 37
//   1234.5 m/s at 12°: L = 63251.2937…, H = 3361.1193…, T = 52.38101…
//   0.5 m/s at 89°:    L = 0.000890…,   H = 0.012751…,  T = 0.102025…
//   7899.9 m/s at 0.1°: L = 22229.1877…, H = 9.699322…, T = 2.813861…; 0.1° shows as 0
FlightHistory SixFlights() {
  FlightHistory history;
  StoreFlight(history, 10, 45, "Бирюзовый");
  StoreFlight(history, 20, 30, "Красный");
  StoreFlight(history, 8.61L, 37.4L, "Синий");
  StoreFlight(history, 1234.5L, 12, "Черный");
  StoreFlight(history, 0.5L, 89, "Зеленый");
  StoreFlight(history, 7899.9L, 0.1L, "Темно-синий");
  return history;
}

const char* const Header[] = {
    "№", "Цвет", "Скорость, м/с", "Угол, °", "Дальность, м", "Высота, м", "Время полёта, с"};

// The rows once, with "#" where the decimal separator goes.
const char* const SixRows =
    "1\tБирюзовый\t10\t45\t10#204\t2#551\t1#443\n"
    "2\tКрасный\t20\t30\t35#348\t5#102\t2#041\n"
    "3\tСиний\t8#61\t37\t7#3\t1#395\t1#067\n"
    "4\tЧерный\t1234#5\t12\t63251#294\t3361#119\t52#381\n"
    "5\tЗеленый\t0#5\t89\t0#001\t0#013\t0#102\n"
    "6\tТемно-синий\t7899#9\t0\t22229#188\t9#699\t2#814\n";

std::string Replaced(std::string text, char from, const std::string& to) {
  std::string out;
  for (const char c : text) {
    out += c == from ? to : std::string(1, c);
  }
  return out;
}

std::string HeaderLine(char between, const char* end) {
  std::string line;
  for (const char* h : Header) {
    line += (line.empty() ? "" : std::string(1, between)) + h;
  }
  return line + end;
}

// The CSV's header line: the headers that hold a comma are quoted whatever separates the
// fields, so that an import splitting at commas, semicolons and tabs alike keeps them whole.
std::string CsvHeaderLine(char between) {
  const std::string b(1, between);
  return "№" + b + "Цвет" + b + "\"Скорость, м/с\"" + b + "\"Угол, °\"" + b + "\"Дальность, м\"" +
         b + "\"Высота, м\"" + b + "\"Время полёта, с\"\r\n";
}

// The six rows as the Russian CSV has them: every number with a decimal comma quoted.
const char* const SixRowsCsvComma =
    "1;Бирюзовый;10;45;\"10,204\";\"2,551\";\"1,443\"\r\n"
    "2;Красный;20;30;\"35,348\";\"5,102\";\"2,041\"\r\n"
    "3;Синий;\"8,61\";37;\"7,3\";\"1,395\";\"1,067\"\r\n"
    "4;Черный;\"1234,5\";12;\"63251,294\";\"3361,119\";\"52,381\"\r\n"
    "5;Зеленый;\"0,5\";89;\"0,001\";\"0,013\";\"0,102\"\r\n"
    "6;Темно-синий;\"7899,9\";0;\"22229,188\";\"9,699\";\"2,814\"\r\n";

class BothSeparators : public testing::TestWithParam<char16_t> {
 protected:
  std::string DecimalText() const { return GetParam() == u',' ? "," : "."; }
};

TEST_P(BothSeparators, TheClipboardTextIsTheHeaderAndOneTabbedLineAFlight) {
  const std::string expected = HeaderLine('\t', "\n") + Replaced(SixRows, '#', DecimalText());
  EXPECT_EQ(LessonTableTsv(SixFlights(), GetParam()), expected);
}

// ";" between the fields where the decimal separator is a comma, "," otherwise; CRLF lines
// behind the UTF-8 byte-order mark. With the decimal point no row's field needs quotes; with
// the decimal comma every number that has a fraction is quoted.
TEST_P(BothSeparators, TheCsvSeparatesTheFieldsByTheOtherCharacter) {
  const std::string between = GetParam() == u',' ? ";" : ",";
  const std::string rows =
      GetParam() == u','
          ? std::string(SixRowsCsvComma)
          : Replaced(Replaced(Replaced(SixRows, '#', "."), '\t', between), '\n', "\r\n");
  EXPECT_EQ(LessonTableCsv(SixFlights(), GetParam()),
            "\xEF\xBB\xBF" + CsvHeaderLine(between[0]) + rows);
}

INSTANTIATE_TEST_SUITE_P(LessonTable, BothSeparators, testing::Values(u',', u'.'),
                         [](const auto& info) {
                           return std::string(info.param == u',' ? "Comma" : "Point");
                         });

TEST(LessonTable, RowsFollowTheHistoryInOrderWhateverFlightIsSelected) {
  FlightHistory history = SixFlights();
  history.CurrentFlight = 2;
  const auto rows = LessonTableRows(history, u',');
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].Number, "1");
  EXPECT_EQ(rows[5].Number, "6");
  EXPECT_EQ(rows[2].Fields(),
            (std::array<std::string, 7>{"3", "Синий", "8,61", "37", "7,3", "1,395", "1,067"}));
}

// A separator outside ASCII (the Arabic decimal separator U+066B) is written as UTF-8.
TEST(LessonTable, AnyDecimalSeparatorIsWrittenAsUtf8) {
  const auto rows = LessonTableRows(SixFlights(), u'\u066B');
  EXPECT_EQ(rows[0].Range,
            "10\xD9\xAB"
            "204");
  EXPECT_EQ(LessonTableCsv(SixFlights(), u'\u066B').substr(3, 4), "№,");
}

TEST(LessonTable, AnEmptyHistoryHasTheHeaderAlone) {
  const FlightHistory empty;
  EXPECT_TRUE(LessonTableRows(empty, u',').empty());
  EXPECT_EQ(LessonTableTsv(empty, u','), HeaderLine('\t', "\n"));
  EXPECT_EQ(LessonTableCsv(empty, u'.'), "\xEF\xBB\xBF" + CsvHeaderLine(','));
}

// Colour names come from the colour list and hold none of these characters; the CSV quotes
// whatever would otherwise break a field in an import that splits at commas, semicolons and
// tabs, doubling its quotes.
TEST(LessonTable, TheCsvQuotesAFieldThatHoldsACommaASemicolonATabAQuoteOrALineBreak) {
  struct Case {
    const char* color;
    char16_t decimal;
    const char* field;  // the colour's field as the CSV writes it
  } const cases[] = {
      {"Сине;зеленый", u',', "\"Сине;зеленый\""},   {"Сине;зеленый", u'.', "\"Сине;зеленый\""},
      {"Сине,зеленый", u'.', "\"Сине,зеленый\""},   {"Сине,зеленый", u',', "\"Сине,зеленый\""},
      {"Сине\tзеленый", u'.', "\"Сине\tзеленый\""}, {"\"Морской\"", u',', "\"\"\"Морской\"\"\""},
      {"Две\r\nстроки", u'.', "\"Две\r\nстроки\""}, {"Сине-зеленый", u',', "Сине-зеленый"},
  };
  for (const Case& c : cases) {
    FlightHistory history;
    StoreFlight(history, 10, 45, c.color);
    const char between = c.decimal == u',' ? ';' : ',';
    const std::string tail = c.decimal == u',' ? ";10;45;\"10,204\";\"2,551\";\"1,443\"\r\n"
                                               : ",10,45,10.204,2.551,1.443\r\n";
    const std::string row = std::string("1") + between + c.field + tail;
    EXPECT_EQ(LessonTableCsv(history, c.decimal), "\xEF\xBB\xBF" + CsvHeaderLine(between) + row)
        << c.color;
  }
}

}  // namespace
