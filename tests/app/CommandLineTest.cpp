// The command line's switches: a table of accepted command lines with what they settle, and one
// of refused ones with the reason's gist.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tess {
namespace {

using Args = std::vector<std::string>;

// One command line and what it must settle. An empty optional means that the switch was not given,
// which is distinct from index 0. By the table, the scanners are composite 0, svideo 1, terason 2,
// trainer 3 and keep 4, and the languages en 0 and es 1.
struct Accepted {
  Args args;
  CommandAction action;
  std::optional<int> scanner;
  std::optional<int> language;
  bool quiet;
  std::optional<std::string> packageDirectory;
  std::optional<std::string> logFile;
};

class AcceptedCommandLine : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedCommandLine, SettlesTheActionAndItsOptions) {
  const Accepted& want = GetParam();
  CommandLine line;
  std::string reason;
  // The second list is the UTF-8 form of the arguments. It is empty here, and the /clinic row must
  // still be accepted from the first list alone.
  ASSERT_TRUE(ParseCommandLine(want.args, {}, line, reason)) << reason;
  EXPECT_EQ(line.action, want.action);
  EXPECT_EQ(line.scanner, want.scanner);
  EXPECT_EQ(line.language, want.language);
  EXPECT_EQ(line.quiet, want.quiet);
  EXPECT_EQ(line.packageDirectory, want.packageDirectory);
  EXPECT_EQ(line.logFile, want.logFile);
  EXPECT_FALSE(line.help);
}

using A = CommandAction;
constexpr auto kNone = std::nullopt;

// Names and the listed values ignore case, '-' works like '/', and ':' like '='. The first
// separator ends the name, so "/log=c:\logs\run.log" keeps its later colon in the value. /scanner
// has two roles: beside /install it is an option, so "/install /scanner=terason" stays Install
// with scanner 2, while without an action it becomes SelectScanner itself. The /clinic row checks
// the action only; the name's text is compared in a test further down.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedCommandLine,
    ::testing::Values(
        Accepted{{}, A::None, kNone, kNone, false, kNone, kNone},
        Accepted{{"d:\\packages"}, A::None, kNone, kNone, false, "d:\\packages", kNone},
        // A host path is argument 1: a switch's name holds no slash.
        Accepted{{"/srv/packages"}, A::None, kNone, kNone, false, "/srv/packages", kNone},
        Accepted{{"/lang=es"}, A::None, kNone, 1, false, kNone, kNone},
        Accepted{
            {"/log=c:\\logs\\run.log"}, A::None, kNone, kNone, false, kNone, "c:\\logs\\run.log"},
        Accepted{
            {"/install", "/lang=en", "/scanner=terason"}, A::Install, 2, 0, false, kNone, kNone},
        Accepted{{"-INSTALL", "-Lang:ES", "/Scanner:Keep", "/QUIET"},
                 A::Install,
                 4,
                 1,
                 true,
                 kNone,
                 kNone},
        Accepted{
            {"\\\\server\\share\\tess", "/verify", "/lang=es", "/quiet", "/log:/var/log/t.log"},
            A::Verify,
            kNone,
            1,
            true,
            "\\\\server\\share\\tess",
            "/var/log/t.log"},
        Accepted{{"/demodb"}, A::DemoDatabase, kNone, kNone, false, kNone, kNone},
        Accepted{{"/uninstall", "/quiet"}, A::Uninstall, kNone, kNone, true, kNone, kNone},
        Accepted{{"/reset-presets", "/lang=en"}, A::ResetPresets, kNone, 0, false, kNone, kNone},
        Accepted{{"/reset-anatomy", "/lang=es"}, A::ResetAnatomy, kNone, 1, false, kNone, kNone},
        Accepted{{"/scanner=svideo", "/lang=en"}, A::SelectScanner, 1, 0, false, kNone, kNone},
        Accepted{{"/scanner=composite", "/lang=en"}, A::SelectScanner, 0, 0, false, kNone, kNone},
        Accepted{{"/scanner=trainer", "/lang=en"}, A::SelectScanner, 3, 0, false, kNone, kNone},
        Accepted{{"/clinic=Main Street"}, A::EditClinicName, kNone, kNone, false, kNone, kNone},
        // Without /lang every action runs in English, the language question's first answer.
        Accepted{{"/install"}, A::Install, kNone, kNone, false, kNone, kNone},
        Accepted{{"/verify", "/quiet"}, A::Verify, kNone, kNone, true, kNone, kNone},
        Accepted{{"/scanner=keep"}, A::SelectScanner, 4, kNone, false, kNone, kNone},
        Accepted{{"/reset-presets"}, A::ResetPresets, kNone, kNone, false, kNone, kNone},
        // Without a switch a second plain argument is ignored, as it always was.
        Accepted{{"d:\\packages", "extra"}, A::None, kNone, kNone, false, "d:\\packages", kNone}));

struct Refused {
  Args args;
  // Only a part of the reason is matched, so the wording around it may change without touching the
  // table.
  const char* reasonHas;
};

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedCommandLine, SaysWhy) {
  CommandLine line;
  std::string reason;
  EXPECT_FALSE(ParseCommandLine(GetParam().args, {}, line, reason));
  EXPECT_NE(reason.find(GetParam().reasonHas), std::string::npos) << reason;
}

// A switch must match in full, so "/instal" is unknown, and only one leading dash is accepted.
// /clinic counts as an action and clashes with /verify, while a repeated /verify is reported as a
// repetition and not as two actions. /lang and /log are no actions, so /quiet beside them still
// lacks one. A second plain argument is refused as soon as any switch is present, wherever it
// stands. The three bytes E2 82 AC are one character, the euro sign, which code page 437 does not
// have.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedCommandLine,
    ::testing::Values(Refused{{"/instal"}, "unknown switch \"/instal\""},
                      Refused{{"--install"}, "unknown switch"},
                      Refused{{"/install", "/uninstall"}, "two actions: /install and /uninstall"},
                      Refused{{"/verify", "/demodb"}, "two actions"},
                      Refused{{"/clinic=A", "/verify"}, "two actions"},
                      Refused{{"/uninstall", "/scanner=keep"}, "/scanner goes alone or with"},
                      Refused{{"/verify", "/verify"}, "/verify is given twice"},
                      Refused{{"/lang=en", "/lang=es"}, "/lang is given twice"},
                      Refused{{"/lang"}, "/lang needs a value"},
                      Refused{{"/lang="}, "/lang needs a value"},
                      Refused{{"/lang=fr"}, "the language is en or es"},
                      Refused{{"/log"}, "/log needs a value"},
                      Refused{{"/clinic"}, "/clinic needs a value"},
                      Refused{{"/clinic="}, "/clinic needs a value"},
                      Refused{{"/scanner=color", "/lang=en"}, "composite, svideo"},
                      Refused{{"/install=yes", "/lang=en"}, "/install takes no value"},
                      Refused{{"/quiet"}, "/quiet needs an action"},
                      Refused{{"/quiet", "/lang=en", "/log=x"}, "/quiet needs an action"},
                      Refused{{"a", "b", "/verify"}, "two package directories"},
                      Refused{{"a", "/lang=en", "b"}, "two package directories"},
                      // 30 characters: one past the form's field.
                      Refused{{"/clinic=123456789012345678901234567890"}, "at most 29"},
                      Refused{{"/clinic=Clinic \xE2\x82\xAC"}, "cannot hold"},
                      Refused{{"/clinic=Two\nLines"}, "control character"}));

TEST(CommandLine, HelpAnywhereAsksForTheUsageAlone) {
  // Help must win over errors found elsewhere on the line: "/bogus" and the pair of actions would
  // each be refused without it. The parse succeeds, and the action stays None even though /install
  // was given.
  for (const Args& args :
       {Args{"/?"}, Args{"/HELP"}, Args{"-help", "/bogus"}, Args{"/install", "/uninstall", "/?"}}) {
    CommandLine line;
    std::string reason;
    ASSERT_TRUE(ParseCommandLine(args, {}, line, reason)) << reason;
    EXPECT_TRUE(line.help) << args.front();
    EXPECT_EQ(line.action, CommandAction::None);
  }
  // The usage text is searched for each switch, with its '=' where it takes a value, so renaming
  // one there fails here.
  const std::string usage = UsageText();
  for (const char* name :
       {"/install", "/demodb", "/verify", "/uninstall", "/reset-presets", "/reset-anatomy",
        "/scanner=", "/clinic=", "/lang=", "/log=", "/quiet", "/help"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
}

TEST(CommandLine, ClinicNameIsTakenFromTheUnicodeArgumentsInCodePage437) {
  // The system's own arguments stand in the ANSI code page on Windows: "é" is 0xE9 there. The
  // name comes from the UTF-8 ones, and ends up in the clinic file's code page.
  CommandLine line;
  std::string reason;
  // The two lists run in parallel and differ only in encoding. In the second, "é" is the two bytes
  // C3 A9, and it must come out as the single byte 0x82.
  ASSERT_TRUE(ParseCommandLine({"/clinic=Cl\xE9nica"}, {"/clinic=Cl\xC3\xA9nica"}, line, reason))
      << reason;
  EXPECT_EQ(line.clinicName, "Cl\x82nica");
  // Exactly 29 characters fit, the accented ones counted once.
  ASSERT_TRUE(
      ParseCommandLine({"/clinic=x"}, {"/clinic=\xC3\xA9" + std::string(28, 'a')}, line, reason))
      << reason;
  // One accented letter and 28 plain ones are 30 bytes in UTF-8 but 29 in the code page, so a
  // limit counted on the UTF-8 bytes would wrongly refuse this name.
  EXPECT_EQ(line.clinicName.size(), 29u);
}

TEST(CommandLine, SwitchesAreToldFromPaths) {
  // A slash or backslash after the separator belongs to the value and does not turn the switch
  // into a path.
  for (const char* yes : {"/install", "-install", "/log=c:\\x\\y", "/log:/tmp/x", "/?"}) {
    EXPECT_TRUE(IsSwitch(yes)) << yes;
  }
  // A lone '/' or '-' has no name, and "/tmp/packages" has a slash inside what would be its name.
  // A path of one part has the form of a switch, so it would be refused as unknown, just as
  // "/instal" is.
  for (const char* no : {"/", "-", "/tmp/packages", "c:\\packages", "\\\\server\\share", ""}) {
    EXPECT_FALSE(IsSwitch(no)) << no;
  }
}

}  // namespace
}  // namespace tess
