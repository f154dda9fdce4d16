// The screen object: bilingual texts, the chooser, the message box, the progress bar and the
// logo, over the program's own toolkit. Procedures and sequences talk to the operator only
// through this interface.
//
// The private part belongs to the ui/ folder: it holds the toolkit's windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/File.h"
#include "ui/Answers.h"

namespace tess {

namespace display {
class Backend;
class TranscriptSink;
}  // namespace display

namespace toolkit {
class Display;
class Font;
class MenuWindow;
class Window;
class PixelMap;
}  // namespace toolkit

constexpr int kSelectedTextSize = 256;  // 255 characters and the NUL

class MainWindow {
 public:
  // `programPath` is the program's own path (a Windows path); its drive and directory are kept
  // for OpenProgramFile. Every line of what the window shows goes to `transcript`, and so does
  // whatever the backend it opens writes; the transcript must outlive the window.
  MainWindow(const char* programPath, display::TranscriptSink& transcript);
  virtual ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The side of "English|Spanish" for the language index; valid until the next call.
  const char* SelectText(const char* text);
  void SetLanguage(int index) { languageIndex_ = index; }
  int Language() const { return languageIndex_; }

  // The screen is sized from the rectangle but never narrower than the chooser needs (see
  // ScreenSize.h); the backend is the one the display settings choose unless UseBackend gave one.
  bool OpenDisplay(const char* title, const char* className, int left, int top, int right,
                   int bottom);
  // The backend the next OpenDisplay uses instead of the one the display settings choose.
  void UseBackend(std::unique_ptr<display::Backend> backend);
  bool CheckColourDepth();
  bool ShowLogo(const char* fileName);
  std::unique_ptr<platform::File> OpenProgramFile(const char* name, platform::OpenMode mode);

  bool OpenChooser(int itemRows, int fieldWidth, int recordLength);
  // The 0-based item chosen, or -1 (escape, no chooser, or no items). `kind` says what is asked,
  // for an answer source; with one, the chooser is drawn and answered without waiting.
  int Ask(QuestionKind kind, const char* title, std::initializer_list<const char*> items);
  int Choose(const char* title, std::initializer_list<const char*> items) {
    return Ask(QuestionKind::Other, title, items);
  }
  void ShowStatus(const char* text) { Choose(text, {}); }
  void SetInitialChoice(int index) { initialChoice_ = index; }
  // Modal; returns when the operator closes the box, or with an answer source once the box has
  // been up for its hold time. A null caption gives an untitled box.
  void ShowMessage(const char* text, const char* caption);
  // From now on the questions and boxes are answered by `answers` (borrowed; null: the operator).
  void UseAnswers(AnswerSource* answers) { answers_ = answers; }
  AnswerSource* Answers() const { return answers_; }
  void ShowProgress(int percent);
  void CloseProgress();
  // The keyboard poll of long work: pending keys are read and dropped.
  void PollKeyboard();

  toolkit::Display* Screen() const { return display_.get(); }
  // The run's transcript, for what the procedures add to it (the package behind a failure).
  display::TranscriptSink& Transcript() const { return *transcript_; }
  toolkit::Font* FormFont() const { return formFont_.get(); }

 private:
  // The start-up prompts (no mouse, too few colours) and the message box.
  void Prompt(const std::string& caption, const std::string& text);
  int TakeAnswer(QuestionKind kind, const std::string& shownTitle, int given);

  display::TranscriptSink* transcript_;
  AnswerSource* answers_ = nullptr;
  std::unique_ptr<toolkit::Display> display_;
  std::unique_ptr<toolkit::Font> formFont_;
  std::unique_ptr<toolkit::Font> menuFont_;
  int languageIndex_ = 0;
  char programDrive_[3] = {};
  char programDirectory_[256] = {};
  char selectedText_[kSelectedTextSize] = {};
  int itemCount_ = 0;
  int firstItemField_ = 0;
  int initialChoice_ = 0;
  std::unique_ptr<toolkit::MenuWindow> chooser_;
  int rowSpacing_ = 2;
  std::unique_ptr<toolkit::Window> progress_;
  std::unique_ptr<toolkit::Window> logoWindow_;
  std::unique_ptr<toolkit::PixelMap> logoImage_;
  std::unique_ptr<display::Backend> pendingBackend_;
  bool programPathFits_ = true;  // false: the directory was too long to keep whole
};

}  // namespace tess
