// kz_manpage <file>: writes the manual page kreuzvia(1) in troff's man format: the options as the
// command line declares them, the keys and exit statuses as --help lists them, and where the
// program finds its data.
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "app/options.h"
#include "app/usage.h"

namespace {

// Text as troff prints it literally: backslashes and minus signs escaped, no line starting with a
// control character.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out.front() == '.' || out.front() == '\''))
    out.insert(0, "\\&");
  return out;
}

// "-h,--help" as "-h, --help".
std::string Spaced(const std::string& names) {
  std::string out;
  for (const char c : names) {
    out += c;
    if (c == ',')
      out += ' ';
  }
  return out;
}

void Header(std::ostream& out) {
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
  for (const OptionHelp& option : DescribeOptions()) {
    out << ".TP\n.B " << Escaped(Spaced(option.names));
    if (!option.argument.empty())
      out << " \\fI" << Escaped(option.argument) << "\\fR";
    out << '\n' << Escaped(option.description) << '\n';
  }
}

void Keys(std::ostream& out) {
  out << ".SH KEYS\nKeys are read once per frame: a key held down repeats its action.\n";
  for (const usage::Key& key : usage::kKeys)
    out << ".TP\n.B " << Escaped(key.key) << '\n' << Escaped(key.action) << '\n';
}

void Files(std::ostream& out) {
  out << ".SH FILES\nThe program reads the scene's models from \\fImodels/\\fR and its textures "
         "from \\fItextures/\\fR of the first of these folders that holds both:\n";
  int n = 1;
  for (const char* place : usage::kDataPlaces)
    out << ".IP " << n++ << ".\n" << Escaped(place) << '\n';
  out << ".PP\nWhen none does, one line on standard error names the places looked at.\n";
  out << ".SH ENVIRONMENT\n.TP\n.B KREUZVIA_DATA\nA folder holding models/ and textures/; see "
         "FILES.\n";
}

void ExitStatuses(std::ostream& out) {
  out << ".SH EXIT STATUS\n";
  for (const usage::ExitStatus& exit : usage::kExitStatuses)
    out << ".TP\n.B " << exit.status << '\n' << Escaped(exit.meaning) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kz_manpage <file>\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::trunc);
  Header(out);
  Options(out);
  Keys(out);
  Files(out);
  ExitStatuses(out);
  out.close();
  if (!out) {
    std::fprintf(stderr, "kz_manpage: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
