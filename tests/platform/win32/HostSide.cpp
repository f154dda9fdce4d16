/*
 * Starts host programs from a Windows process under Wine and learns their results through files. A
 * request turns its Windows paths into host names, launches the script, then polls for an outcome
 * file whose text begins with "ok" on success. One-shot requests use a fresh temporary file for
 * this. The exchange loop keeps its ready, stop and outcome files in a control folder, and its
 * count is read only after a stop is requested.
 */
#include "HostSide.h"

#include <cstdlib>
#include <string>

#include "TestFolder.h"
#include "WaitUntil.h"

namespace tess::testing {
namespace {

using UnixNameFunction = char*(CDECL*)(const WCHAR*);

// Looked up at run time because only Wine's kernel32 exports this function; a null result
// therefore also tells HostSideAvailable that paths cannot be mapped.
UnixNameFunction UnixNameEntry() {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<UnixNameFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
}

// Nothing inside is escaped, so an argument must not contain a quote or end in a backslash. An
// empty one still keeps its place as "".
std::string Quoted(const std::string& argument) {
  return "\"" + argument + "\"";
}

// A name for the file in which host_links.py says how a command ended.
std::string FreshOutcomeFile() {
  char folder[MAX_PATH];
  char name[MAX_PATH];
  if (GetTempPathA(MAX_PATH, folder) == 0 || GetTempFileNameA(folder, "hst", 0, name) == 0) {
    return {};
  }
  // GetTempFileNameA with 0 creates the file, and AwaitOutcome takes its existence as the end of
  // the command, so it has to go before the start.
  DeleteFileA(name);
  return name;
}

// Starts the host's python3 on host_links.py, which writes its outcome to `outcome`. Wine cannot
// wait for a host process (its handle is signalled once the program is started), so the outcome
// file is what the caller waits for.
bool StartHostLinks(const std::vector<std::string>& arguments, const std::string& outcome) {
  std::string command = Quoted(TESS_PYTHON3) + " " + Quoted(TESS_HOST_LINKS_SCRIPT) + " --done " +
                        Quoted(HostName(outcome));
  for (const std::string& argument : arguments) {
    command += " " + Quoted(argument);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const std::string program = TestFolder::BuildFile(TESS_PYTHON3);
  if (!CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // Closing the handles does not end the process; it runs on by itself.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// What the command printed, once it ended well; false when it failed or never ended.
bool AwaitOutcome(const std::string& outcome, double seconds, std::string& printed) {
  const bool ended = WaitUntil(
      [&] { return GetFileAttributesA(outcome.c_str()) != INVALID_FILE_ATTRIBUTES; }, seconds);
  const std::string text = ended ? ReadHostFile(outcome) : "";
  DeleteFileA(outcome.c_str());
  // Matches only at the start: "ok 12" leaves " 12" in `printed`.
  if (text.rfind("ok", 0) != 0) {
    return false;
  }
  printed = text.substr(2);
  return true;
}

}  // namespace

bool HostSideAvailable() {
  return UnderWine() && UnixNameEntry() != nullptr;
}

std::string HostName(const std::string& windowsPath) {
  const UnixNameFunction unixName = UnixNameEntry();
  if (unixName == nullptr) {
    return {};
  }
  WCHAR wide[MAX_PATH * 2];
  if (MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH * 2) == 0) {
    return {};
  }
  char* name = unixName(wide);
  if (name == nullptr) {
    return {};
  }
  std::string result(name);
  // Wine allocates the name on the process heap and the caller owns it, so it is freed here, after
  // the copy.
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

bool RunHostLinks(const std::vector<std::string>& arguments) {
  const std::string outcome = FreshOutcomeFile();
  std::string printed;
  return !outcome.empty() && StartHostLinks(arguments, outcome) &&
         AwaitOutcome(outcome, 60, printed);
}

bool MakeHostSymlink(const std::string& target, const std::string& link) {
  return RunHostLinks({"symlink", HostName(target), HostName(link)});
}

bool MakeHostHardLink(const std::string& existing, const std::string& link) {
  return RunHostLinks({"hardlink", HostName(existing), HostName(link)});
}

bool RemoveOnHost(const std::string& path) {
  return RunHostLinks({"remove", HostName(path)});
}

HostExchange::HostExchange(std::string a, std::string b, std::string controlFolder)
    : a_(std::move(a)),
      b_(std::move(b)),
      ready_(controlFolder + "\\exchange.ready"),
      stop_(controlFolder + "\\exchange.stop"),
      outcome_(controlFolder + "\\exchange.outcome") {}

HostExchange::~HostExchange() {
  if (running_) {
    Stop();
  }
}

bool HostExchange::Start(double seconds) {
  // Leftovers of an earlier run would mislead this one: an old ready file would end the wait below
  // at once, and an old outcome would pass for this loop's result.
  DeleteFileA(ready_.c_str());
  DeleteFileA(stop_.c_str());
  DeleteFileA(outcome_.c_str());
  running_ = StartHostLinks({"exchange", HostName(a_), HostName(b_), HostName(ready_),
                             HostName(stop_), std::to_string(seconds)},
                            outcome_);
  // If the ready file does not appear within 30 seconds, running_ stays true, so Stop() or the
  // destructor still tells the loop to end.
  return running_ &&
         WaitUntil([&] { return GetFileAttributesA(ready_.c_str()) != INVALID_FILE_ATTRIBUTES; },
                   30);
}

long HostExchange::Stop() {
  if (!running_) {
    return -1;
  }
  // Cleared first, so a second Stop() gives -1 and the destructor does not wait again.
  running_ = false;
  WriteHostFile(stop_, "");
  std::string printed;
  if (!AwaitOutcome(outcome_, 60, printed)) {
    return -1;
  }
  return std::strtol(printed.c_str(), nullptr, 10);
}

}  // namespace tess::testing
