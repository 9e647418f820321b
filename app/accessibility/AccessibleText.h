// The answers to a screen reader's questions about a control's text: the character, word,
// sentence, line or paragraph at, before or after an offset, and a stretch of the text between
// two offsets. Computed from the text alone (and, for lines, where the control breaks them), so
// that every question is answered at once and the same way in every control.
//
// The pieces follow the screen-reader interface's rules for boundaries at the start of a piece:
// a word runs from the start of one word to the start of the next (the spaces and signs after it
// included), a sentence from the start of one sentence to the start of the next, a line or a
// paragraph up to and including its line break. Text before the first word (leading spaces or
// a sign) is a piece of its own. Offsets count UTF-16 units, as Qt's text interfaces do.
#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

#include <vector>

class QObject;

// A piece of a text: its characters and the offsets where it starts and ends (End excluded).
// No piece at all is the empty text at the offset where one was looked for, or (-1, -1) for an
// offset outside the text.
struct TextPiece {
  QString Text;
  int Start = -1;
  int End = -1;
  friend bool operator==(const TextPiece&, const TextPiece&) = default;
};

// Which piece is asked for: the one at the offset, or the one just before or after that one.
enum class TextSide { At, Before, After };

// The piece of `text` on `side` of `offset` for the given kind of boundary. Offsets run from 0 to
// the length; the length itself stands at the end of the last piece, and -1 means the length.
// `lineStarts` holds the offsets where the control starts its lines (0 first, rising); each
// line break starts a line as well, whether it is listed or not.
TextPiece TextAround(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                     TextSide side, const std::vector<int>& lineStarts = {0});

// The characters from start to end (end -1: to the end of the text), both kept within the text;
// an empty text where end comes before start.
QString TextBetween(const QString& text, int start, int end);

// Where `control` starts the lines it shows: the wrapped lines of a multi-line text box as it
// has laid them out (a paragraph not laid out yet counts as one line), else one line at 0.
std::vector<int> LineStartsOf(const QObject* control);

// Where a multi-line text box that is shown draws the character at `offset`, in screen
// coordinates (an empty rectangle for an offset outside its text); `fromToolkit` for any other
// control. Qt 6.4 places every paragraph of such a box at the top of the box.
QRect CharacterPlace(const QObject* control, int offset, const QRect& fromToolkit);
