#include "XvfbServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace tess::testing {

bool XvfbServer::Start() {
  // -displayfd: the server takes a free display number and writes it to the pipe.
  int fds[2];
  if (pipe(fds) != 0) {
    return false;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The number and its line feed may come in separate writes: read up to the line feed, and
  // only then close our end (Xvfb gives up when it cannot write the line feed).
  std::string number;
  char c = 0;
  while (number.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n') {
    number += c;
  }
  close(fds[0]);
  if (pid_ < 0 || c != '\n' || number.empty()) {
    return false;
  }
  display_ = ":" + number;
  return true;
}

void XvfbServer::Send(const std::string& actions, double pause) const {
  const std::string command = "DISPLAY=" + display_ + " /usr/bin/python3 '" TESS_XTEST_SEND "' " +
                              std::to_string(pause) + " " + actions;
  [[maybe_unused]] const int status = std::system(command.c_str());
}

XvfbServer::~XvfbServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace tess::testing
