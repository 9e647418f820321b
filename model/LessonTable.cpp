/*
 * Turns the stored flights into text tables. LessonTableRows recomputes each flight's shown values
 * and formats them as UTF-8 strings; Lines joins the header and those rows, passing every field
 * through a function given by the caller. The tab-separated form copies fields unchanged, while
 * the CSV form quotes them where needed and puts a byte-order mark in front. The history is only
 * read.
 */
#include "model/LessonTable.h"

#include "model/FlightFormulas.h"
#include "model/FlightHistory.h"
#include "platform/numbers/FloatError.h"
#include "platform/numbers/NumberText.h"

namespace {

// UTF-16 (the number form's text) to UTF-8.
std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one makes a single code point, and ++i consumes the
    // second unit. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // The lead byte carries the top bits and each following byte six more: U+00B0 becomes C2 B0.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Number(double value, char16_t separator) {
  return Utf8(WriteNumber(value, separator));
}

// A CSV field: quoted when it holds a quote, a line break or any character that a spreadsheet's
// import may take for a field separator: besides the file's own, the comma, the semicolon and
// the tab, which LibreOffice's import all ticks by default (so "10,204" stays one number there).
std::string CsvField(std::string_view field, char fieldSeparator) {
  if (field.find_first_of(std::string{fieldSeparator, ',', ';', '\t', '"', '\r', '\n'}) ==
      std::string::npos) {
    return std::string(field);
  }
  std::string quoted = "\"";
  for (const char c : field) {
    quoted += c;
    // An inner quote is written twice, so a"b becomes "a""b" and the reader does not take it for
    // the end of the field.
    if (c == '"') {
      quoted += '"';
    }
  }
  return quoted + '"';
}

template <typename Field>
std::string Lines(const FlightHistory& history, char16_t separator, char fieldSeparator,
                  std::string_view lineEnd, Field field) {
  std::string text;
  // Generic because the header is an array of string_view and a row an array of string. The
  // separator goes before every field but the first, so no line ends in an empty column.
  auto addLine = [&](const auto& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) {
        text += fieldSeparator;
      }
      text += field(fields[i]);
    }
    text += lineEnd;
  };
  // Written even for an empty history, which gives the header line alone.
  addLine(LessonTableHeader);
  for (const LessonRow& row : LessonTableRows(history, separator)) {
    addLine(row.Fields());
  }
  return text;
}

}  // namespace

std::array<std::string, 7> LessonRow::Fields() const {
  // Columns meet their headings by position alone, so this order must stay that of
  // LessonTableHeader.
  return {Number, Color, Speed, Angle, Range, Height, Time};
}

std::vector<LessonRow> LessonTableRows(const FlightHistory& history, char16_t separator) {
  std::vector<LessonRow> rows;
  for (int i = 0; i < history.FlightCount; ++i) {
    const ShownFlight shown = ShowStoredFlight(history, i);
    const FlightRow& flight = history.FlightTable[i];
    // T, stored as a double and rounded for showing as range and height are.
    const double time = DisplayRound(StoreDouble(FlightTime(flight.Speed, flight.Angle)));
    // The row is filled by position and every member is a string, so two swapped values would
    // still compile. Numbering starts at 1 while the table index starts at 0.
    rows.push_back({std::to_string(i + 1), history.FlightColors[i], Number(shown.Speed, separator),
                    std::to_string(shown.Degrees), Number(shown.Range, separator),
                    Number(shown.Height, separator), Number(time, separator)});
  }
  return rows;
}

std::string LessonTableTsv(const FlightHistory& history, char16_t separator) {
  return Lines(history, separator, '\t', "\n", [](std::string_view f) { return std::string(f); });
}

char LessonCsvSeparator(char16_t decimalSeparator) {
  // With a decimal comma, a comma between fields would clash with numbers such as 1,5.
  return decimalSeparator == u',' ? ';' : ',';
}

std::string LessonTableCsv(const FlightHistory& history, char16_t separator) {
  // Lines and CsvField must get the same separator, or a field containing it could go out
  // unquoted.
  const char fieldSeparator = LessonCsvSeparator(separator);
  return "\xEF\xBB\xBF" +
         Lines(history, separator, fieldSeparator, "\r\n",
               [fieldSeparator](std::string_view f) { return CsvField(f, fieldSeparator); });
}
