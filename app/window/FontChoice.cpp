#include "app/window/FontChoice.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRawFont>

#include <initializer_list>

#include "plot/LayoutFaces.h"

namespace {

// An installed family that can show Russian text. The font database may name a family with its
// foundry, as in "Z003 [urw]"; the foundry does not matter here.
bool HasCyrillicFamily(const QString& family) {
  const QString found = QFontInfo(QFont(family)).family().section(QStringLiteral(" ["), 0, 0);
  return found.compare(family, Qt::CaseInsensitive) == 0 &&
         QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic);
}

// The name to ask for a family by. Where it is installed in several formats under several
// foundries (Z003 comes as Type 1, "Z003 [urw]", and as OpenType, "Z003 [UKWN]"), the cut with
// OpenType's OS/2 table: only for such a cut does Qt's FreeType engine synthesise the bold that a
// caption asks for and the face lacks (the bold italic «Рассчитать!» and «Очистить» in a face
// with a medium italic cut alone), as the browser build, which brings the OpenType file, and
// Windows do. A Type 1 cut would be drawn medium.
QString CutWithOs2Table(const QString& family) {
  QStringList cuts;
  for (const QString& name : QFontDatabase::families()) {
    if (name.section(QStringLiteral(" ["), 0, 0).compare(family, Qt::CaseInsensitive) == 0) {
      cuts.append(name);
    }
  }
  if (cuts.size() < 2) {
    return family;
  }
  for (const QString& cut : cuts) {
    if (!QRawFont::fromFont(QFont(cut)).fontTable("OS/2").isEmpty()) {
      return cut;
    }
  }
  return family;
}

struct Candidate {
  const char* Family;
  int Stretch;
};

// The stand-ins, nearest first. Liberation Sans and Serif share the metrics of the faces they
// replace; Z003 is the chancery hand of the URW set; Comfortaa is a rounded, informal face like
// the handwriting one it replaces. The stretches keep the widest captions inside their controls:
// the title panel (Comfortaa), "По максимальной дальности" (Liberation Sans) and
// "Нач. скорость,м/с" (DejaVu Sans, whose condensed cut stands for the narrow system font).
FontSubstitute Choose(const QString& face, std::initializer_list<Candidate> candidates) {
  if (HasCyrillicFamily(face)) {
    return {face, QFont::Unstretched};
  }
  for (const Candidate& candidate : candidates) {
    const QString family = QString::fromLatin1(candidate.Family);
    if (HasCyrillicFamily(family)) {
      return {CutWithOs2Table(family), candidate.Stretch};
    }
  }
  return {face, QFont::Unstretched};
}

QHash<QString, FontSubstitute> ChooseAll() {
  using namespace LayoutFaces;
  const Candidate sans{"DejaVu Sans", QFont::Unstretched};
  QHash<QString, FontSubstitute> chosen;
  const auto choose = [&chosen](const QString& face, std::initializer_list<Candidate> candidates) {
    chosen.insert(face, Choose(face, candidates));
  };
  choose(MsSansSerif, {{"DejaVu Sans", QFont::SemiCondensed}, {"Liberation Sans", 100}});
  choose(Arial, {{"Liberation Sans", 96}, {"Nimbus Sans", 96}, sans});
  choose(TimesNewRoman, {{"Liberation Serif", 100}, {"Nimbus Roman", 100}, sans});
  choose(MonotypeCorsiva, {{"Z003", 100}, sans});
  choose(SegoePrint, {{"Comfortaa", 95}, {"URW Gothic", 95}, sans});
  choose(TrueGrit, {{"Z003", 100}, {"Comfortaa", 95}, sans});
  return chosen;
}

}  // namespace

FontSubstitute SubstituteFor(const QString& face) {
  static const QHash<QString, FontSubstitute> chosen = ChooseAll();
  const auto found = chosen.constFind(face);
  return found != chosen.constEnd() ? *found : FontSubstitute{face, QFont::Unstretched};
}

QFont LayoutFont(const QString& face, int pixelSize, bool bold, bool italic) {
  const FontSubstitute substitute = SubstituteFor(face);
  QFont font(substitute.Family);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setItalic(italic);
  font.setStretch(substitute.Stretch);
  return font;
}
