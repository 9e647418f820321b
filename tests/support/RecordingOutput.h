// A lesson output for tests that lets nothing leave: no clipboard, no dialog, no printer. It
// notes every call in order (its kind and what it was handed) and answers each as done.
// Install it with UseLessonOutput for one test or run, and put back nullptr afterwards.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

#include "app/LessonOutput.h"

struct OutputCall {
  enum Kind { CopiedText, CopiedImage, SavedFile, PrintedPage };
  Kind Type = CopiedText;
  QString Text{};        // the text copied
  QImage Picture{};      // the image copied, or the plot of the page
  QString Name{};        // the file's suggested name
  QString Filter{};      // the file dialog's filter
  QByteArray Content{};  // the file's content
  QStringList Lines{};   // the page's table lines
  QString Date{};        // the page's date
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
  bool Print(QWidget*, const QImage& plot, const QStringList& tableLines,
             const QString& date) override {
    Calls.push_back(
        {.Type = OutputCall::PrintedPage, .Picture = plot, .Lines = tableLines, .Date = date});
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
