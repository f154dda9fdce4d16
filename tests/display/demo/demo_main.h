// The loop both demo programs share: show the screen, log "ready", then log every event (and
// show the last one on row 4) until Esc.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "demo/DemoFrame.h"
#include "display/BackendFactory.h"
#include "display/KeyNames.h"
#include "display/Transcript.h"

namespace tess::display::demo {

// The keyboard poll of long work: 'p' polls once with nothing pending and logs "polling" when
// that returned (a poll that waited would never get there before the next key), then polls
// (never waiting) until three more keys came or five seconds passed: "polled key ... ".
inline void PollThree(Backend& backend, std::FILE* log) {
  const auto start = std::chrono::steady_clock::now();
  Event event;
  std::fprintf(log, "polling %d\n", backend.PollEvent(event) ? 1 : 0);
  std::fflush(log);
  std::string line = "polled";
  int seen = 0;
  while (seen < 3 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    if (backend.PollEvent(event)) {
      if (event.type == EventType::Key) {
        line += " " + DescribeEvent(event);
        ++seen;
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::fprintf(log, "%s\n", line.c_str());
  std::fflush(log);
}

inline int RunDemo(const char* logPath, int columns, int rows) {
  std::FILE* log = std::fopen(logPath, "w");
  if (log == nullptr) {
    return 10;
  }
  TranscriptWriter transcript;  // the demo shows nothing the transcript records
  std::unique_ptr<Backend> backend = CreateBackend(transcript);
  DemoScreen screen(columns, rows);
  ScreenRequest request;
  request.title = "Demo Window \x82";
  request.className = "Demo Class";
  request.left = 96;
  request.top = 16;
  request.width = screen.Width();
  request.height = screen.Height();
  request.columns = columns;
  request.rows = rows;
  if (!backend || !backend->Open(request)) {
    std::fprintf(log, "open failed\n");
    std::fclose(log);
    return 11;
  }
  backend->Present(screen.GetFrame());
  std::fprintf(log, "ready %d %d %d\n", static_cast<int>(getpid()), backend->ColourBits(),
               backend->HasMouse() ? 1 : 0);
  std::fflush(log);
  for (;;) {
    const Event event = backend->WaitEvent();
    const std::string line = DescribeEvent(event);
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
    if (event.type == EventType::Key && event.key == kKeyEsc) {
      break;
    }
    if (event.type == EventType::Key && event.key == 'p') {
      PollThree(*backend, log);
    }
    screen.PutText(4, line, 0x1E);
    backend->Present(screen.GetFrame());
  }
  backend->Close();
  std::fprintf(log, "closed\n");
  std::fclose(log);
  return 0;
}

}  // namespace tess::display::demo
