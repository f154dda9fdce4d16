// The loop both demo programs share: show the screen, log "ready", then log every event (and
// show the last one on row 4) until Esc.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "demo/DemoFrame.h"
#include "display/BackendFactory.h"
#include "display/KeyNames.h"

namespace tess::display::demo {

inline int RunDemo(const char* logPath, int columns, int rows) {
  std::FILE* log = std::fopen(logPath, "w");
  if (log == nullptr) {
    return 10;
  }
  std::unique_ptr<Backend> backend = CreateBackend();
  DemoScreen screen(columns, rows);
  if (!backend ||
      !backend->Open("Demo Window \x82", screen.Width(), screen.Height(), columns, rows)) {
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
    screen.PutText(4, line, 0x1E);
    backend->Present(screen.GetFrame());
  }
  backend->Close();
  std::fprintf(log, "closed\n");
  std::fclose(log);
  return 0;
}

}  // namespace tess::display::demo
