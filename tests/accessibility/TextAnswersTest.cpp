// A screen reader's questions about the text of the window's controls, asked through Qt's
// accessibility interfaces as the screen-reader bridge asks them: the character, word, sentence,
// line and paragraph at, before and after every offset, a stretch of text, the selection, the
// caret, a character's place and the attributes. Every question is answered, each within a
// deadline (a loop ends the run with the question named instead of hanging it), and the pieces
// are the ones the screen-reader interface's boundary rules give, worked out by hand below.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/window/Controls.h"
#include "app/window/HelpText.h"
#include "tests/support/WindowFixture.h"

namespace {

// Watches every question: one that gets no answer within the limit ends the test program with a
// message naming it, so that a loop shows as a failure and not as a hung run.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  template <class Question>
  auto Ask(const std::string& what, Question&& question) {
    Arm(what);
    auto answer = question();
    Disarm();
    return answer;
  }

 private:
  // Generous for an emulated or sanitized build: an answer comes in microseconds.
  static constexpr std::chrono::seconds Limit{20};

  void Arm(const std::string& what) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      question_ = what;
      due_ = std::chrono::steady_clock::now() + Limit;
      armed_ = true;
    }
    changed_.notify_all();
  }
  void Disarm() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      armed_ = false;
    }
    changed_.notify_all();
  }
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
      if (!armed_) {
        changed_.wait(lock, [this] { return armed_ || done_; });
        continue;
      }
      const auto due = due_;
      if (!changed_.wait_until(lock, due,
                               [this, due] { return !armed_ || done_ || due_ != due; })) {
        std::fprintf(stderr, "FAIL: no answer within %d s to %s\n", static_cast<int>(Limit.count()),
                     question_.c_str());
        std::fflush(stderr);
        std::_Exit(1);
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::string question_;
  std::chrono::steady_clock::time_point due_;
  bool armed_ = false;
  bool done_ = false;
  std::thread thread_;
};

Watchdog& Deadline() {
  static Watchdog watchdog;
  return watchdog;
}

// An answer to a question about the text: the piece and where it starts and ends.
struct Answer {
  QString Text;
  int Start;
  int End;
  friend bool operator==(const Answer&, const Answer&) = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer) {
  return out << '"' << answer.Text.toStdString() << "\" (" << answer.Start << ", " << answer.End
             << ')';
}

enum class Side { At, Before, After };

const char* SideName(Side side) {
  switch (side) {
    case Side::At:
      return "at";
    case Side::Before:
      return "before";
    case Side::After:
      return "after";
  }
  return "?";
}

const char* BoundaryName(QAccessible::TextBoundaryType boundary) {
  switch (boundary) {
    case QAccessible::CharBoundary:
      return "character";
    case QAccessible::WordBoundary:
      return "word";
    case QAccessible::SentenceBoundary:
      return "sentence";
    case QAccessible::ParagraphBoundary:
      return "paragraph";
    case QAccessible::LineBoundary:
      return "line";
    case QAccessible::NoBoundary:
      return "no boundary";
  }
  return "?";
}

QAccessibleTextInterface* TextOf(QObject* control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
  return accessible != nullptr ? accessible->textInterface() : nullptr;
}

std::string Describe(QObject* control, Side side, QAccessible::TextBoundaryType boundary,
                     int offset) {
  return control->objectName().toStdString() + ": " + BoundaryName(boundary) + " " +
         SideName(side) + " offset " + std::to_string(offset);
}

Answer Ask(QObject* control, Side side, QAccessible::TextBoundaryType boundary, int offset) {
  QAccessibleTextInterface* text = TextOf(control);
  return Deadline().Ask(Describe(control, side, boundary, offset), [&] {
    Answer answer{{}, -7, -7};
    switch (side) {
      case Side::At:
        answer.Text = text->textAtOffset(offset, boundary, &answer.Start, &answer.End);
        break;
      case Side::Before:
        answer.Text = text->textBeforeOffset(offset, boundary, &answer.Start, &answer.End);
        break;
      case Side::After:
        answer.Text = text->textAfterOffset(offset, boundary, &answer.Start, &answer.End);
        break;
    }
    return answer;
  });
}

// --- the rules, as a screen reader reads them --------------------------------------------------
//
// A text falls into pieces for each kind of boundary; the piece at an offset is the one that
// holds it, and the end of the text (the offset equal to its length, or -1) belongs to the last
// piece. Before and after are the pieces next to that one: none is the empty text at the start
// (0, 0) or at the end (length, length). Characters are the one piece that ends before the end:
// the character at the end is the empty text there. An offset outside the text has no piece at
// all: (-1, -1).

Answer Expected(const QString& text, const std::vector<QString>& pieces, Side side, int offset) {
  const int length = static_cast<int>(text.size());
  if (offset == -1) {
    offset = length;
  }
  if (offset < 0 || offset > length) {
    return {{}, -1, -1};
  }
  if (pieces.empty()) {
    return {{}, 0, 0};
  }
  std::vector<int> starts;
  int start = 0;
  for (const QString& piece : pieces) {
    starts.push_back(start);
    start += static_cast<int>(piece.size());
  }
  std::size_t at = pieces.size() - 1;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (offset < starts[i] + pieces[i].size()) {
      at = i;
      break;
    }
  }
  const auto piece = [&](std::size_t i) {
    return Answer{pieces[i], starts[i], starts[i] + static_cast<int>(pieces[i].size())};
  };
  switch (side) {
    case Side::At:
      return piece(at);
    case Side::Before:
      return at == 0 ? Answer{{}, 0, 0} : piece(at - 1);
    case Side::After:
      return at + 1 == pieces.size() ? Answer{{}, length, length} : piece(at + 1);
  }
  return {};
}

// Characters as pieces, with the character at the end being the empty text there.
Answer ExpectedCharacter(const QString& text, Side side, int offset) {
  const int length = static_cast<int>(text.size());
  if (offset == -1) {
    offset = length;
  }
  if (offset < 0 || offset > length) {
    return {{}, -1, -1};
  }
  const int asked = side == Side::At ? offset : side == Side::Before ? offset - 1 : offset + 1;
  if (asked < 0) {
    return {{}, 0, 0};
  }
  if (asked >= length) {
    return {{}, length, length};
  }
  return {text.mid(asked, 1), asked, asked + 1};
}

// A text a field may hold, with its words and sentences cut by hand: a word runs from the start
// of a word (a letter or a digit after something else; a decimal comma or point between digits
// stays inside the number) to the start of the next, what comes before the first word is a piece
// of its own; a sentence runs to the first letter after a full stop and a space. A field's text
// is one line and one paragraph.
struct FieldText {
  const char* Text;
  std::vector<const char*> Words;
  std::vector<const char*> Sentences;
};

const FieldText FieldTexts[] = {
    {"10", {"10"}, {"10"}},
    {"45", {"45"}, {"45"}},
    {"", {}, {}},
    {"0", {"0"}, {"0"}},
    {"-5", {"-", "5"}, {"-5"}},
    {"1e-170", {"1e-", "170"}, {"1e-170"}},
    {"10,204", {"10,204"}, {"10,204"}},
    {"8,61", {"8,61"}, {"8,61"}},
    {"10.204", {"10.204"}, {"10.204"}},
    {" 10 ", {" ", "10 "}, {" 10 "}},
    {"1 2", {"1 ", "2"}, {"1 2"}},
    {"+3,5e+2", {"+", "3,5e+", "2"}, {"+3,5e+2"}},
    {"10 м/с. Угол", {"10 ", "м/", "с. ", "Угол"}, {"10 м/с. ", "Угол"}},
    {"abc", {"abc"}, {"abc"}},
};

std::vector<QString> Pieces(const std::vector<const char*>& pieces) {
  std::vector<QString> all;
  for (const char* piece : pieces) {
    all.push_back(QString::fromUtf8(piece));
  }
  return all;
}

const QAccessible::TextBoundaryType PieceBoundaries[] = {
    QAccessible::WordBoundary, QAccessible::SentenceBoundary, QAccessible::LineBoundary,
    QAccessible::ParagraphBoundary, QAccessible::NoBoundary};
const Side Sides[] = {Side::At, Side::Before, Side::After};

class TextAnswers : public WindowTest {
 protected:
  std::vector<QLineEdit*> Fields() const {
    return {form->Edit1, form->Edit2, form->Edit3, form->Edit4};
  }
};

// Every field, every text, every kind of boundary, every side, every offset from before the
// start to past the end.
TEST_F(TextAnswers, FieldsAnswerEveryPieceAtEveryOffset) {
  for (QLineEdit* field : Fields()) {
    for (const FieldText& row : FieldTexts) {
      const QString text = QString::fromUtf8(row.Text);
      field->setText(text);
      const int length = static_cast<int>(text.size());
      const std::vector<QString> whole =
          text.isEmpty() ? std::vector<QString>{} : std::vector<QString>{text};
      for (int offset = -3; offset <= length + 2; ++offset) {
        for (Side side : Sides) {
          SCOPED_TRACE(Describe(field, side, QAccessible::CharBoundary, offset) + " of \"" +
                       row.Text + '"');
          EXPECT_EQ(Ask(field, side, QAccessible::CharBoundary, offset),
                    ExpectedCharacter(text, side, offset));
          for (QAccessible::TextBoundaryType boundary : PieceBoundaries) {
            const std::vector<QString> pieces =
                boundary == QAccessible::WordBoundary       ? Pieces(row.Words)
                : boundary == QAccessible::SentenceBoundary ? Pieces(row.Sentences)
                                                            : whole;
            EXPECT_EQ(Ask(field, side, boundary, offset), Expected(text, pieces, side, offset))
                << BoundaryName(boundary);
          }
        }
      }
    }
  }
}

// The questions of a screen reader at the caret after typing "10", written out in full.
struct SpelledAnswer {
  Side Where;
  QAccessible::TextBoundaryType Boundary;
  int Offset;
  Answer Expected;
};

TEST_F(TextAnswers, TheSpeedFieldsTenSpelledOut) {
  form->Edit1->setText("10");
  const QString ten = QStringLiteral("10");
  const SpelledAnswer rows[] = {
      {Side::At, QAccessible::CharBoundary, 0, {"1", 0, 1}},
      {Side::At, QAccessible::CharBoundary, 1, {"0", 1, 2}},
      {Side::At, QAccessible::CharBoundary, 2, {"", 2, 2}},
      {Side::At, QAccessible::CharBoundary, 3, {"", -1, -1}},
      {Side::At, QAccessible::CharBoundary, -1, {"", 2, 2}},
      {Side::Before, QAccessible::CharBoundary, 2, {"0", 1, 2}},
      {Side::Before, QAccessible::CharBoundary, -1, {"0", 1, 2}},
      {Side::Before, QAccessible::CharBoundary, 0, {"", 0, 0}},
      {Side::After, QAccessible::CharBoundary, 0, {"0", 1, 2}},
      {Side::After, QAccessible::CharBoundary, 1, {"", 2, 2}},
      {Side::At, QAccessible::WordBoundary, 0, {ten, 0, 2}},
      {Side::At, QAccessible::WordBoundary, 2, {ten, 0, 2}},
      {Side::At, QAccessible::WordBoundary, -1, {ten, 0, 2}},
      {Side::At, QAccessible::WordBoundary, 3, {"", -1, -1}},
      {Side::Before, QAccessible::WordBoundary, 1, {"", 0, 0}},
      {Side::Before, QAccessible::WordBoundary, 2, {"", 0, 0}},
      {Side::After, QAccessible::WordBoundary, 0, {"", 2, 2}},
      {Side::At, QAccessible::SentenceBoundary, 2, {ten, 0, 2}},
      {Side::At, QAccessible::SentenceBoundary, -1, {ten, 0, 2}},
      {Side::At, QAccessible::LineBoundary, 2, {ten, 0, 2}},
      {Side::At, QAccessible::LineBoundary, -1, {ten, 0, 2}},
      {Side::Before, QAccessible::LineBoundary, 2, {"", 0, 0}},
      {Side::After, QAccessible::LineBoundary, 0, {"", 2, 2}},
      {Side::At, QAccessible::ParagraphBoundary, 1, {ten, 0, 2}},
  };
  for (const SpelledAnswer& row : rows) {
    EXPECT_EQ(Ask(form->Edit1, row.Where, row.Boundary, row.Offset), row.Expected)
        << Describe(form->Edit1, row.Where, row.Boundary, row.Offset);
  }
}

// A stretch of text, the selection, the caret, the characters' places and the attributes.
TEST_F(TextAnswers, FieldsAnswerTheOtherQuestions) {
  struct Stretch {
    int Start;
    int End;
    const char* Expected;
  };
  const Stretch stretches[] = {{0, -1, "10,204"}, {0, 6, "10,204"}, {1, 11, "0,204"},
                               {2, 4, ",2"},      {4, 2, ""},       {-3, 2, "10"},
                               {6, 6, ""},        {6, -1, ""},      {7, 9, ""}};
  for (QLineEdit* field : Fields()) {
    field->setText(QStringLiteral("10,204"));
    QAccessibleTextInterface* text = TextOf(field);
    const std::string name = field->objectName().toStdString();
    for (const Stretch& stretch : stretches) {
      const QString got =
          Deadline().Ask(name + " text", [&] { return text->text(stretch.Start, stretch.End); });
      EXPECT_EQ(got, QString::fromUtf8(stretch.Expected))
          << name << " text(" << stretch.Start << ", " << stretch.End << ')';
    }
    EXPECT_EQ(Deadline().Ask(name + " count", [&] { return text->characterCount(); }), 6);
    field->setCursorPosition(3);
    EXPECT_EQ(Deadline().Ask(name + " caret", [&] { return text->cursorPosition(); }), 3);
    field->selectAll();
    EXPECT_EQ(Deadline().Ask(name + " selections", [&] { return text->selectionCount(); }), 1);
    const Answer selected = Deadline().Ask(name + " selection", [&] {
      Answer a{{}, -7, -7};
      text->selection(0, &a.Start, &a.End);
      a.Text = text->text(a.Start, a.End);
      return a;
    });
    EXPECT_EQ(selected, (Answer{"10,204", 0, 6})) << name << " selected in full";
    // The characters stand side by side, left to right, on one line; past the end is nowhere.
    int right = -1;
    for (int offset = 0; offset < 6; ++offset) {
      const QRect place =
          Deadline().Ask(name + " rect", [&] { return text->characterRect(offset); });
      EXPECT_GT(place.width(), 0) << name << " character " << offset;
      EXPECT_GE(place.left(), right) << name << " character " << offset;
      right = place.right();
    }
    EXPECT_TRUE(Deadline().Ask(name + " rect", [&] { return text->characterRect(7); }).isEmpty());
    // A field has no attributes of its own: one run of none over the whole text.
    for (int offset : {0, 3, 6, -1}) {
      Answer run{{}, -7, -7};
      run.Text = Deadline().Ask(name + " attributes",
                                [&] { return text->attributes(offset, &run.Start, &run.End); });
      EXPECT_EQ(run, (Answer{"", 0, 6})) << name << " attributes at " << offset;
    }
    Answer outside{{}, -7, -7};
    outside.Text = text->attributes(8, &outside.Start, &outside.End);
    EXPECT_EQ(outside, (Answer{"", -1, -1})) << name << " attributes past the end";
  }
}

// The help text: its first and last pieces by hand, and at every offset pieces that lie side by
// side and cover the text.
TEST_F(TextAnswers, TheHelpTextAnswersEveryPiece) {
  QPlainTextEdit* help = form->Memo1;
  const QString text = HelpText();
  const int length = static_cast<int>(text.size());
  const QString title = QStringLiteral("ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ И ПРАВИЛА ИСПОЛЬЗОВАНИЯ\n");
  const QString last =
      QStringLiteral("Для возврата к программе нажмите кнопку «Назад» в верхней части окна.");
  ASSERT_TRUE(text.startsWith(title + u'\n'));
  ASSERT_TRUE(text.endsWith(u'\n' + last));
  const int lastStart = length - static_cast<int>(last.size());
  const SpelledAnswer rows[] = {
      {Side::At, QAccessible::WordBoundary, 0, {QStringLiteral("ОПИСАНИЕ "), 0, 9}},
      {Side::After, QAccessible::WordBoundary, 0, {QStringLiteral("РАБОТЫ "), 9, 16}},
      {Side::Before, QAccessible::WordBoundary, 3, {"", 0, 0}},
      {Side::At, QAccessible::WordBoundary, length, {QStringLiteral("окна."), length - 5, length}},
      {Side::At, QAccessible::WordBoundary, -1, {QStringLiteral("окна."), length - 5, length}},
      {Side::After, QAccessible::WordBoundary, length - 1, {"", length, length}},
      {Side::At, QAccessible::SentenceBoundary, 0, {title, 0, 50}},
      {Side::At, QAccessible::SentenceBoundary, 50, {QStringLiteral("\n"), 50, 51}},
      {Side::At, QAccessible::SentenceBoundary, length, {last, lastStart, length}},
      {Side::Before, QAccessible::SentenceBoundary, 10, {"", 0, 0}},
      {Side::After, QAccessible::SentenceBoundary, length, {"", length, length}},
      {Side::At, QAccessible::ParagraphBoundary, 49, {title, 0, 50}},
      {Side::After, QAccessible::ParagraphBoundary, 0, {QStringLiteral("\n"), 50, 51}},
      {Side::At, QAccessible::ParagraphBoundary, -1, {last, lastStart, length}},
      {Side::Before, QAccessible::ParagraphBoundary, length, {"\n", lastStart - 1, lastStart}},
      {Side::At, QAccessible::LineBoundary, 0, {title, 0, 50}},
      {Side::At, QAccessible::CharBoundary, length, {"", length, length}},
      {Side::At, QAccessible::CharBoundary, -1, {"", length, length}},
      {Side::At, QAccessible::CharBoundary, length + 1, {"", -1, -1}},
      {Side::At, QAccessible::WordBoundary, length + 1, {"", -1, -1}},
      {Side::Before, QAccessible::LineBoundary, -2, {"", -1, -1}},
  };
  for (const SpelledAnswer& row : rows) {
    EXPECT_EQ(Ask(help, row.Where, row.Boundary, row.Offset), row.Expected)
        << Describe(help, row.Where, row.Boundary, row.Offset);
  }
  for (QAccessible::TextBoundaryType boundary : PieceBoundaries) {
    for (int offset = 0; offset <= length; ++offset) {
      SCOPED_TRACE(Describe(help, Side::At, boundary, offset));
      const Answer at = Ask(help, Side::At, boundary, offset);
      ASSERT_EQ(at.Text, text.mid(at.Start, at.End - at.Start));
      ASSERT_TRUE(at.Start <= offset && (offset < at.End || at.End == length)) << at;
      ASSERT_LT(at.Start, at.End);
      const Answer after = Ask(help, Side::After, boundary, offset);
      const Answer before = Ask(help, Side::Before, boundary, offset);
      if (at.End == length) {
        ASSERT_EQ(after, (Answer{"", length, length}));
      } else {
        ASSERT_EQ(after, Ask(help, Side::At, boundary, at.End));
      }
      if (at.Start == 0) {
        ASSERT_EQ(before, (Answer{"", 0, 0}));
      } else {
        ASSERT_EQ(before, Ask(help, Side::At, boundary, at.Start - 1));
      }
      // Every paragraph and line ends with its line break, but the last; a word or a sentence
      // starts with a letter, a digit or a sign after a line break, but the first.
      if (boundary == QAccessible::ParagraphBoundary) {
        ASSERT_EQ(at.Text.count(u'\n'), at.End == length ? 0 : 1);
        ASSERT_TRUE(at.End == length || at.Text.endsWith(u'\n'));
      }
      if (boundary == QAccessible::WordBoundary && at.Start > 0) {
        ASSERT_TRUE(at.Text[0].isLetterOrNumber()) << at;
        ASSERT_FALSE(text[at.Start - 1].isLetterOrNumber()) << at;
      }
    }
  }
}

// The help as it shows: a line is what the box shows on one line, up to the next.
TEST_F(TextAnswers, TheHelpTextsLinesAreTheShownLines) {
  Press(form->Button9);
  ASSERT_TRUE(form->Memo1->isVisible());
  QAccessibleTextInterface* help = TextOf(form->Memo1);
  const int length = help->characterCount();
  int lines = 0;
  int lastTop = -1;
  for (int start = 0; start < length;) {
    const Answer line = Ask(form->Memo1, Side::At, QAccessible::LineBoundary, start);
    ASSERT_EQ(line.Start, start);
    ASSERT_GT(line.End, start);
    ++lines;
    const int top = help->characterRect(start).top();
    // Only the first page is laid out for sure; the rest of the text may not be yet.
    if (help->characterRect(start).height() > 0 && lastTop >= 0) {
      EXPECT_GT(top, lastTop) << "line " << lines << " at " << start;
    }
    for (int i = start; i < line.End; ++i) {
      const QRect place = help->characterRect(i);
      if (place.height() > 0 && help->text(i, i + 1) != "\n") {
        EXPECT_EQ(place.top(), top) << "line " << lines << " at " << start << ", character " << i;
      }
    }
    lastTop = top;
    start = line.End;
  }
  // Some paragraphs are wider than the box and take more than one line.
  EXPECT_GT(lines, HelpText().count(u'\n') + 1);
}

// The colour list and the captions are read by their names: they offer no text to ask about.
TEST_F(TextAnswers, TheColourListAndCaptionsAreReadByTheirNames) {
  std::vector<QWidget*> named{form->ComboBox1};
  for (PanelControl* panel : {form->Panel1, form->Panel2, form->Panel3, form->Panel4, form->Panel5,
                              form->Panel6, form->Panel7, form->Panel8}) {
    named.push_back(panel);
  }
  for (QWidget* control : named) {
    EXPECT_EQ(TextOf(control), nullptr) << control->objectName().toStdString();
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty());
  }
}

// During a trace and while a box is open, a screen reader's reading is answered, and from the
// window as it then is.
TEST_F(TextAnswers, ReadingIsAnsweredDuringATraceAndWhileABoxIsOpen) {
  std::vector<Answer> read;
  const auto readFields = [&] {
    read.push_back(Ask(form->Edit1, Side::At, QAccessible::WordBoundary, -1));
    read.push_back(Ask(form->Edit4, Side::At, QAccessible::LineBoundary, 0));
    read.push_back(Ask(form->Memo1, Side::At, QAccessible::SentenceBoundary, 0));
    QAccessibleTextInterface* angle = TextOf(form->Edit2);
    read.push_back(Answer{angle->text(0, -1), angle->cursorPosition(), angle->characterCount()});
  };
  const QString title = QStringLiteral("ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ И ПРАВИЛА ИСПОЛЬЗОВАНИЯ\n");
  ticks.OnRead = [&](int reading) {
    if (reading == 60) {
      readFields();
    }
  };
  Calculate("10", "45", Red, true);
  ticks.OnRead = nullptr;
  ASSERT_EQ(read.size(), 4u) << "read in the middle of the trace";
  EXPECT_EQ(read[0], (Answer{"10", 0, 2}));
  EXPECT_EQ(read[1], (Answer{"10.204", 0, 6}));
  EXPECT_EQ(read[2], (Answer{title, 0, 50}));
  EXPECT_EQ(read[3].Text, "45");

  read.clear();
  boxes.WhileShown = readFields;
  Calculate("abc", "1e-170");
  boxes.WhileShown = nullptr;
  ASSERT_EQ(read.size(), 4u) << "read while the message was open";
  EXPECT_EQ(read[0], (Answer{"abc", 0, 3}));
  EXPECT_EQ(read[3].Text, "1e-170");
}

}  // namespace
