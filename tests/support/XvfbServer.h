// A private virtual X server for one test, on a display number it picks itself.
#pragma once

#include <sys/types.h>

#include <string>

namespace tess::testing {

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer();  // stops the server
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts Xvfb with a 1024x768x24 screen; false when it did not come up.
  bool Start();
  const std::string& Display() const { return display_; }  // ":N"
  // Sends keys, pointer moves and clicks through XTEST (xtest_send.py says how actions are
  // written), `pause` seconds after each; returns once they are sent.
  void Send(const std::string& actions, double pause) const;

 private:
  pid_t pid_ = 0;
  std::string display_;
};

}  // namespace tess::testing
