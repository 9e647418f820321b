// A lesson output for tests that lets nothing leave: no clipboard, no dialog, no printer. It
// notes every call in order (its kind and what it was handed) and answers each as done.
// Install it with UseLessonOutput for one test or run, and put back nullptr afterwards.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

#include "app/lesson/LessonOutput.h"
#include "app/lesson/LessonPage.h"

struct OutputCall {
  enum Kind { CopiedText, CopiedImage, SavedFile, PrintedPage };
  Kind Type = CopiedText;
  QString Text{};        // the text copied
  QImage Picture{};      // the image copied
  QString Name{};        // the file's suggested name
  QString Filter{};      // the file dialog's filter
  QByteArray Content{};  // the file's content
  QStringList Lines{};   // the page's table: the header and each row, its cells joined by tabs
  QString Date{};        // the page's date
  LessonPage Page{};     // the page itself
};

class RecordingOutput : public LessonOutput {
 public:
  void CopyText(const QString& text) override {
    Calls.push_back({.Type = OutputCall::CopiedText, .Text = text});
  }
  void CopyImage(const QImage& image) override {
    Calls.push_back({.Type = OutputCall::CopiedImage, .Picture = image});
  }
  bool SaveFile(QWidget*, const QString& suggestedName, const QString& filter,
                const QByteArray& content) override {
    Calls.push_back({.Type = OutputCall::SavedFile,
                     .Name = suggestedName,
                     .Filter = filter,
                     .Content = content});
    return true;
  }
  bool Print(QWidget*, const LessonPage& page) override {
    QStringList lines{QStringList(page.Header.begin(), page.Header.end()).join(u'\t')};
    for (const auto& row : page.Rows) {
      lines << QStringList(row.begin(), row.end()).join(u'\t');
    }
    Calls.push_back(
        {.Type = OutputCall::PrintedPage, .Lines = lines, .Date = page.Date, .Page = page});
    return true;
  }

  // The calls of one kind, in order.
  std::vector<OutputCall> Of(OutputCall::Kind kind) const {
    std::vector<OutputCall> of;
    for (const OutputCall& call : Calls) {
      if (call.Type == kind) {
        of.push_back(call);
      }
    }
    return of;
  }

  std::vector<OutputCall> Calls;
};
