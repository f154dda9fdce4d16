/*
 * Finds the link's host file, runs lnkinfo on it and picks the fields out of the printed report by
 * label. `out` is filled only after the command has succeeded and its heading was found.
 */
#include "ReadBack.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/posix/HostPath.h"

namespace tess::testing {
namespace {

// lnkinfo prints "\tName\t\t\t\t: value" lines; the value after the first ": ".
std::string Field(const std::string& report, const std::string& label) {
  // The tab ties the label to the start of a printed name.
  size_t at = report.find("\t" + label);
  if (at == std::string::npos)
    return "";
  at = report.find(": ", at);
  if (at == std::string::npos)
    return "";
  const size_t end = report.find('\n', at);
  // With ": " at 20 and the line feed at 30, this returns the 8 characters from 22 on.
  return report.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
}

}  // namespace

bool ReadShellLink(const std::string& windowsLinkPath, LinkFields& out, std::string& error) {
  std::string host;
  if (!platform::posix::ToHostPath(windowsLinkPath.c_str(), platform::posix::Lookup::Existing,
                                   host)) {
    error = "no host file for " + windowsLinkPath;
    return false;
  }
  // Error output joins the report, so it ends up in `error` on failure.
  const std::string command = "lnkinfo '" + host + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) {
    error = "cannot run lnkinfo";
    return false;
  }
  std::string report;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe.get()) != nullptr)
    report += buffer;
  // release() keeps the deleter from closing the pipe a second time, and closing here yields the
  // exit status.
  const int status = pclose(pipe.release());
  if (status != 0 || report.find("Windows Shortcut information") == std::string::npos) {
    error = "lnkinfo failed: " + report;
    return false;
  }
  out.target = Field(report, "Local path");
  out.description = Field(report, "Description");
  out.arguments = Field(report, "Command line arguments");
  out.workingDirectory = Field(report, "Working directory");
  return true;
}

}  // namespace tess::testing
