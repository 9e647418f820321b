// The captions that the layout sets in a bold face are drawn bold, also where the face that
// stands in has no bold cut of its own (Z003, for «Рассчитать!» and «Очистить», has a medium
// italic cut alone): the bold is then synthesised, as the browser build and Windows draw it.
#include <QPushButton>
#include <QTest>

#include "tests/support/WindowFixture.h"

namespace {

// The pixels of a control's rendering that its caption changes: the control drawn with its
// caption against it drawn with none.
int CaptionInk(QPushButton* button, const QFont& font) {
  const QString caption = button->text();
  const QFont before = button->font();
  button->setFont(font);
  const QImage with = button->grab().toImage();
  button->setText(QString());
  const QImage without = button->grab().toImage();
  button->setText(caption);
  button->setFont(before);
  int ink = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      ink += with.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
    }
  }
  return ink;
}

TEST_F(WindowTest, TheBoldItalicCaptionsAreDrawnBolderThanTheirRegularCut) {
#ifdef Q_OS_WIN
  // Windows draws the layout's own faces; under Wine the tests' offscreen platform reads the
  // host's font files from a folder instead, every format of a face under one name, which
  // tells nothing of what Windows draws.
  GTEST_SKIP() << "the Windows faces are not the tests' font folder";
#endif
  form->Button2->setEnabled(true);  // drawn in its enabled colour, as after a Calculate
  struct Case {
    const char* name;
    QPushButton* button;
  } const cases[] = {
      {"Рассчитать!", form->Button1}, {"Очистить", form->Button2}, {"О программе", form->Button9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.button->font().bold());
    QFont regular = c.button->font();
    regular.setBold(false);
    const int bold = CaptionInk(c.button, c.button->font());
    const int medium = CaptionInk(c.button, regular);
    ASSERT_GT(medium, 100);
    // A bold stroke is about a third wider or more: the caption covers clearly more pixels.
    EXPECT_GT(bold, medium * 5 / 4) << "bold " << bold << " px, regular " << medium << " px";
  }
}

}  // namespace
