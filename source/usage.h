// The two words a player types to learn about the program rather than play it.
#pragma once

namespace vyr {

// When a word of the command line is --help or --version, prints the help or the version on
// stdout and returns true: the program then ends with status 0, having opened nothing. The first
// of the two on the line is answered.
bool answer_help_or_version(int argc, char** argv);

}  // namespace vyr
