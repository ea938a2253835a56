// kz_manpage <file>: writes the manual page kreuzvia(1) in troff's man format: the options as the
// command line declares them, the keys and exit statuses as --help lists them, and where the
// program finds its data.
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "app/options.h"
#include "app/usage.h"
#include "programs/Norms.h"
#include "programs/ProgramFile.h"

namespace {

// Text as troff prints it literally: backslashes and minus signs escaped, no line starting with a
// control character.
std::string Escaped(const std::string& text) {
  // Each character is copied or replaced: a backslash becomes \e and a minus becomes \-, so "a-b"
  // comes out as "a\-b" and prints as a minus rather than a hyphen.
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // Only the first character is checked: \& is troff's zero-width character, so ".config" becomes
  // "\&.config" and is printed instead of being read as a request.
  if (!out.empty() && (out.front() == '.' || out.front() == '\''))
    out.insert(0, "\\&");
  return out;
}

// "-h,--help" as "-h, --help".
std::string Spaced(const std::string& names) {
  // A space follows every comma and nothing else changes; the result goes through Escaped
  // afterwards, so the minus signs of the names are escaped only once.
  std::string out;
  for (const char c : names) {
    out += c;
    if (c == ',')
      out += ' ';
  }
  return out;
}

void Header(std::ostream& out) {
  // The .TH fields are the page name, section 1, an empty date, the source with the program's
  // version, and the manual's title.
  out << ".TH KREUZVIA 1 \"\" \"kreuzvia " << ProgramVersion() << "\" \"User Commands\"\n"
      << ".SH NAME\nkreuzvia \\- traffic lights of a pedestrian crossing and a crossroads at "
         "night\n"
      << ".SH SYNOPSIS\n.B kreuzvia\n[\\fIOPTIONS\\fR]\n"
      << ".SH DESCRIPTION\n"
      << Escaped(usage::kSummary) << "\n.PP\n"
      << "It starts full screen at 1024x768 with the crossroads; a help text in the upper left "
         "lists the keys of the current system.\n";
}

void Options(std::ostream& out) {
  out << ".SH OPTIONS\n";
  // Each option is a .TP tagged paragraph: its names in bold, then its argument, if it has one, in
  // italic (\fI, back to roman with \fR), and its description as the body.
  for (const OptionHelp& option : DescribeOptions()) {
    out << ".TP\n.B " << Escaped(Spaced(option.names));
    if (!option.argument.empty())
      out << " \\fI" << Escaped(option.argument) << "\\fR";
    out << '\n' << Escaped(option.description) << '\n';
  }
}

void Keys(std::ostream& out) {
  out << ".SH KEYS\nKeys are read once per frame: a key held down repeats its action.\n";
  // One tagged paragraph per key, in the order of usage::kKeys.
  for (const usage::Key& key : usage::kKeys)
    out << ".TP\n.B " << Escaped(key.key) << '\n' << Escaped(key.action) << '\n';
}

void Files(std::ostream& out) {
  out << ".SH FILES\nThe program reads the scene's models from \\fImodels/\\fR and its textures "
         "from \\fItextures/\\fR of the first of these folders that holds both, and the "
         "presets \\fB\\-\\-program\\fR names from its \\fIpresets/\\fR:\n";
  // The places become an .IP list numbered from 1 in the order of usage::kDataPlaces, which is the
  // order the text above says they are searched in.
  int n = 1;
  for (const char* place : usage::kDataPlaces)
    out << ".IP " << n++ << ".\n" << Escaped(place) << '\n';
  out << ".PP\nA folder given with \\fB\\-\\-data\\fR or in KREUZVIA_DATA that does not hold "
         "both is named on standard error, with what it lacks, before the search goes on. When "
         "none does, one line on standard error names the places looked at.\n";
  out << ".SH ENVIRONMENT\n.TP\n.B KREUZVIA_DATA\nA folder holding models/ and textures/; see "
         "FILES.\n";
}

// The format of a signal program file, key by key, and the norms a program is checked against.
void ProgramFiles(std::ostream& out) {
  // The literals here are written raw, not through Escaped, so their minus signs carry \- by hand;
  // the size is an integer division, so a limit that is not whole KiB prints rounded down.
  out << ".SH SIGNAL PROGRAM FILES\n"
         "A signal program (\\fB\\-\\-program\\fR) is a TOML file of at most "
      << programs::kMostProgramBytes / 1024
      << " KiB with a section for the crossing, for the crossroads or both. Each section has one "
         "group per signal head, named by the head. Durations are seconds, whole or decimal, "
         "from 0 to "
      << programs::Seconds(programs::kLongestDuration)
      << " in whole milliseconds: 0.001 is the shortest phase, and a duration such as 2.9995 "
         "or 1e\\-50 is refused; the phases a junction cannot do without must last longer than "
         "0. At the crossroads "
         "east\\-west takes the first turn. Any other key, a "
         "missing group or field, or a value out of range stops the program with one line "
         "naming the file, line and column, and exit status 2. The presets classic, de\\-50, uk "
         "and us\\-50 lie in presets/ beside models/ and textures/ (see FILES).\n";
  // One tagged paragraph per key of a program file, in the order DescribeProgramFields gives them.
  for (const programs::ProgramField& field : programs::DescribeProgramFields())
    out << ".TP\n.B " << Escaped(field.key) << '\n' << Escaped(field.meaning) << '\n';
  out << ".SH NORMS\n\\fB\\-\\-verify\\fR holds a program's timing against the norm it claims, "
         "or the one \\fB\\-\\-norm\\fR names: the shortest amber for its speed limit, the "
         "red\\-amber the norm asks, the shortest greens, and for every pair of heads whose road "
         "users' paths cross the intergreen t_z = t_\\(:u + (s_r + l)/v_r \\- s_e/v_e from the "
         "junction's geometry against what the program gives.\n";
  // Each norm is a tagged paragraph with its id in bold and its title as the body.
  for (const programs::Norm& norm : programs::Norms())
    out << ".TP\n.B " << norm.id << '\n' << Escaped(norm.title) << '\n';
}

void ExitStatuses(std::ostream& out) {
  out << ".SH EXIT STATUS\n";
  // The status is printed as a number in bold, its meaning as the paragraph's body.
  for (const usage::ExitStatus& exit : usage::kExitStatuses)
    out << ".TP\n.B " << exit.status << '\n' << Escaped(exit.meaning) << '\n';
}

void Signals(std::ostream& out) {
  out << ".SH SIGNALS\nSIGINT, SIGTERM and SIGHUP end the program as closing its window does. The "
         "recorder (\\fB\\-\\-headless\\fR) stops between two frames, says when on standard "
         "error and writes every output for the time it ran; its exit status is the run's own. "
         "Where standard error is a terminal, a recorder run that lasts more than two seconds "
         "shows its progress there on one line.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kz_manpage <file>\n");
    return 2;
  }
  // A failed open is not reported here: it leaves the stream failed, every write then does
  // nothing, and the check after close reports it.
  std::ofstream out(argv[1], std::ios::trunc);
  Header(out);
  Options(out);
  Keys(out);
  // The sections come out in the order of these calls, so SIGNAL PROGRAM FILES and NORMS stand
  // before FILES.
  ProgramFiles(out);
  Files(out);
  ExitStatuses(out);
  Signals(out);
  // Closing flushes the buffer, so a write that fails only on the flush still shows in the state
  // checked next.
  out.close();
  if (!out) {
    std::fprintf(stderr, "kz_manpage: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
