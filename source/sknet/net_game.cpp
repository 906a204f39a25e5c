/*
 * Keeps one process-wide NetGame, handed out by reference and reset to defaults.
 */
#include "source/sknet/net_game.h"

namespace vyr {

namespace {

// Constinit makes it statically initialised, so calls made before dynamic initialisation still see
// it ready.
constinit NetGame game;

}  // namespace

NetGame& net_game() { return game; }

void reset_net_game() { game = NetGame{}; }

}  // namespace vyr
