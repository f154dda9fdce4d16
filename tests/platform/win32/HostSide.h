// The host side of a test under Wine: what another user of the machine does to the files while
// the program runs, done by host programs (tests/support/host_links.py) that Wine starts as it
// starts any program, since a Windows program under Wine cannot make a link itself.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tess::testing {

// True where host programs can be started (under Wine, with python3 known to the build).
bool HostSideAvailable();

// The host's name of a Windows path ("/tmp/.../vad"); empty when Wine does not map it.
std::string HostName(const std::string& windowsPath);

// Runs host_links.py with `arguments` and waits for it: true when it exits with 0.
bool RunHostLinks(const std::vector<std::string>& arguments);

// A symbolic link at `link` to `target` (Windows paths), made on the host side.
bool MakeHostSymlink(const std::string& target, const std::string& link);
// A second name `link` of the file `existing`.
bool MakeHostHardLink(const std::string& existing, const std::string& link);
// `path` removed on the host side: a link itself, a file, or a folder with all below it, never
// anything a link points to.
bool RemoveOnHost(const std::string& path);

// host_links.py's exchange loop between `a` and `b` (Windows paths), running from Start() (which
// returns once the first exchange is made) until Stop(), which gives the number of exchanges, or
// -1 when the loop failed.
class HostExchange {
 public:
  HostExchange(std::string a, std::string b, std::string controlFolder);
  ~HostExchange();
  HostExchange(const HostExchange&) = delete;
  HostExchange& operator=(const HostExchange&) = delete;

  bool Start(double seconds);
  long Stop();

 private:
  std::string a_, b_, ready_, stop_, outcome_;
  bool running_ = false;
};

}  // namespace tess::testing
