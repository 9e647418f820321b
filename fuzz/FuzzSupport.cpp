/*
 * Builds the ASCII-only failure report of a fuzz target and ends the process once it is on stderr.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

void FuzzFail(const char* property, const std::string& details) {
  std::fprintf(stderr, "\n*** property broken: %s\n%s\n", property, details.c_str());
  // abort need not flush open streams, so the report goes out first.
  std::fflush(stderr);
  std::abort();
}

std::string Quoted(std::u16string_view text) {
  std::string out = "\"";
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7f && c != u'"' && c != u'\\') {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
  return out + "\"";
}

std::string Describe(long double value) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.21Lg (%La)", value, value);
  return buffer;
}
