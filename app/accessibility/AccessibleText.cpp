#include "app/accessibility/AccessibleText.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// Letters and digits make words; so does a decimal separator or a digit-group sign between two
// digits, so that "10,204" and "8.61" are one word each.
bool InWord(const QString& text, int i) {
  const QChar c = text[i];
  if (c.isLetterOrNumber()) {
    return true;
  }
  const bool joinsDigits = c == u',' || c == u'.' || c == u'\'';
  return joinsDigits && i > 0 && i + 1 < text.size() && text[i - 1].isDigit() &&
         text[i + 1].isDigit();
}

bool EndsSentence(QChar c) {
  return c == u'.' || c == u'!' || c == u'?' || c == u'…';
}

// Quotes and brackets that may close a sentence after its full stop.
bool ClosesSentence(QChar c) {
  return c == u'»' || c == u'"' || c == u')' || c == u'\'' || c == u']';
}

bool IsSpace(QChar c) {
  return c.isSpace() && c != u'\n';
}

// Whether a sentence starts at i (0 < i < length): after a line break, or after a full stop
// (maybe closed by quotes or brackets) and spaces, unless a small letter follows, as after an
// abbreviation.
bool StartsSentence(const QString& text, int i) {
  if (text[i - 1] == u'\n') {
    return true;
  }
  if (IsSpace(text[i]) || text[i] == u'\n' || text[i].isLower()) {
    return false;
  }
  int j = i - 1;
  if (!IsSpace(text[j])) {
    return false;
  }
  while (j >= 0 && IsSpace(text[j])) {
    --j;
  }
  while (j >= 0 && ClosesSentence(text[j])) {
    --j;
  }
  return j >= 0 && EndsSentence(text[j]);
}

// The offsets where the pieces of `text` start, 0 first, with the length last; for every kind of
// boundary but the character.
std::vector<int> PieceStarts(const QString& text, QAccessible::TextBoundaryType boundary,
                             const std::vector<int>& lineStarts) {
  const int length = static_cast<int>(text.size());
  std::vector<int> starts{0};
  if (boundary == QAccessible::LineBoundary) {
    for (int start : lineStarts) {
      if (start > 0 && start < length) {
        starts.push_back(start);
      }
    }
  }
  for (int i = 1; i < length; ++i) {
    bool starts_here = false;
    switch (boundary) {
      case QAccessible::WordBoundary:
        starts_here = InWord(text, i) && !InWord(text, i - 1);
        break;
      case QAccessible::SentenceBoundary:
        starts_here = StartsSentence(text, i);
        break;
      case QAccessible::ParagraphBoundary:
      case QAccessible::LineBoundary:
        starts_here = text[i - 1] == u'\n';
        break;
      default:
        break;  // no boundary: the whole text is one piece
    }
    if (starts_here) {
      starts.push_back(i);
    }
  }
  starts.push_back(length);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

TextPiece Piece(const QString& text, int start, int end) {
  return {text.mid(start, end - start), start, end};
}

TextPiece CharacterAround(const QString& text, int offset, TextSide side) {
  const int length = static_cast<int>(text.size());
  switch (side) {
    case TextSide::At:
      return offset < length ? Piece(text, offset, offset + 1) : Piece(text, length, length);
    case TextSide::Before:
      return offset > 0 ? Piece(text, offset - 1, offset) : Piece(text, 0, 0);
    case TextSide::After:
      return offset + 1 < length ? Piece(text, offset + 1, offset + 2)
                                 : Piece(text, length, length);
  }
  return {};
}

}  // namespace

TextPiece TextAround(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                     TextSide side, const std::vector<int>& lineStarts) {
  const int length = static_cast<int>(text.size());
  if (offset == -1) {
    offset = length;
  }
  if (offset < 0 || offset > length) {
    return {};
  }
  if (boundary == QAccessible::CharBoundary) {
    return CharacterAround(text, offset, side);
  }
  if (length == 0) {
    return Piece(text, 0, 0);
  }
  const std::vector<int> starts = PieceStarts(text, boundary, lineStarts);
  // The piece that holds the offset; the end of the text belongs to the last piece.
  std::size_t at = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                            starts.begin());
  at = std::min(at, starts.size() - 1) - 1;
  switch (side) {
    case TextSide::At:
      return Piece(text, starts[at], starts[at + 1]);
    case TextSide::Before:
      return at == 0 ? Piece(text, 0, 0) : Piece(text, starts[at - 1], starts[at]);
    case TextSide::After:
      return at + 2 >= starts.size() ? Piece(text, length, length)
                                     : Piece(text, starts[at + 1], starts[at + 2]);
  }
  return {};
}

QString TextBetween(const QString& text, int start, int end) {
  const int length = static_cast<int>(text.size());
  if (end == -1 || end > length) {
    end = length;
  }
  start = std::clamp(start, 0, length);
  return end > start ? text.mid(start, end - start) : QString();
}

std::vector<int> LineStartsOf(const QObject* control) {
  std::vector<int> starts{0};
  const auto* box = qobject_cast<const QPlainTextEdit*>(control);
  if (box == nullptr) {
    return starts;
  }
  for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    const int lines = layout != nullptr ? layout->lineCount() : 0;
    for (int i = 1; i < lines; ++i) {
      starts.push_back(block.position() + layout->lineAt(i).textStart());
    }
  }
  return starts;
}

QRect CharacterPlace(const QObject* control, int offset, const QRect& fromToolkit) {
  const auto* box = qobject_cast<const QPlainTextEdit*>(control);
  if (box == nullptr || !box->isVisible()) {
    return fromToolkit;
  }
  const QString text = box->toPlainText();
  if (offset < 0 || offset >= text.size()) {
    return {};
  }
  QTextCursor cursor(box->document());
  cursor.setPosition(offset);
  const QRect here = box->cursorRect(cursor);
  cursor.setPosition(offset + 1);
  const QRect next = box->cursorRect(cursor);
  // Up to the caret after the character where both are on one line, else the character's width.
  const int width = next.top() == here.top() && next.left() > here.left()
                        ? next.left() - here.left()
                        : QFontMetrics(box->font()).horizontalAdvance(text[offset]);
  const QPoint topLeft = box->viewport()->mapToGlobal(here.topLeft());
  return {topLeft, QSize(std::max(width, 1), here.height())};
}
