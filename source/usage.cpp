/*
 * Answers --help and --version before the game starts, printing the text below or the build's
 * version string.
 */
#include "source/usage.h"

#include <cstdio>
#include <cstring>

namespace vyr {

namespace {

// Printed with fputs, so it is written as it stands, with no format conversion.
constexpr const char* HELP = R"(Usage: vyr [OPTION]...
Fly the combat flight simulator. With no option, the game starts in its window.

  --help       print this help and exit
  --version    print the version and exit

The game's own options begin with - or /, the letter in either case, its value straight after
it. Those in the variable VORNGS are read first, then the command line's; the settings the game
keeps are applied after both. Other words are ignored.
  -Cn          screen layout n, 0 to 3
  -Jn          joystick range, n x 100 device units
  -Lx          language, kept for later runs: A US English, E English, F French, G German,
               I Italian
  -Qn          throttle reversed when n is odd

Environment:
  VYR_VIDEO          sdl (default) or headless, a test mode without a window
  VYR_FULLSCREEN     1 for a full-screen window
  VYR_AUDIO          sdl (default), null or off
  VYR_DATA           the game's data directory
  VYR_HOME           the player's directory
  VYR_NET            lan (default), loopback (several games on one machine) or off
  VYR_NET_PORT       UDP port of network channel 0 (default 4661)
  VYR_NET_PEERS      host[:port],... for machines broadcast does not reach
  VYR_COM1..VYR_COM4 what each serial port opens: a device, pty:PATH, tcp:HOST:PORT,
                     tcp-listen:[HOST:]PORT or modem:[HOST:]PORT
  VYR_MODEM_NUMBERS  number=host:port,... where a modem's dialled numbers ring
  VYR_SCRIPT, VYR_CLOCK, VYR_AUDIO_CAPTURE
                     a headless run's input script, its clock (real or virtual) and the
                     WAV file the null audio writes

Files:
  The player's directory, made on first use, holds the settings (prefs.cfg), the pilot logs
  (log/), saved missions and screen shots: $VYR_HOME (a relative one from the directory the
  game starts in), else $XDG_DATA_HOME/vyr, else ~/.local/share/vyr.
  The data are read from $VYR_DATA, else the first holding vyr.rop of data/ beside the
  program, ../share/games/vyr and ../share/vyr from it, /usr/share/games/vyr and
  /usr/share/vyr; the player's directory is never one of them, but a file found there is read
  ahead of the data's own.
)";

}  // namespace

bool answer_help_or_version(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Matching is exact and case-sensitive: "--Help" and "--help=x" are not answered.
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(HELP, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            // VYR_VERSION must expand to a C string for %s.
            std::printf("vyr %s\n", VYR_VERSION);
            return true;
        }
    }
    // False when neither word appears after the program's name, as when argc is 1.
    return false;
}

}  // namespace vyr
