#pragma once
// The game's entry into the engine: scenes, templates and start-up options.

#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"

namespace tq {

// Declares the game's own command-line options.
void AddGameOptions(CommandLine& cli);
// Registers every scene and template of the game and applies the options.
void RegisterGame(Engine& engine, const CommandLine& cli);
// Runs a report asked for on the command line (--handling-report, --balance-report) in place
// of the game, before any engine exists; returns its exit code, or -1 when
// no report was asked for.
int RunReport(const CommandLine& cli);
// Refuses options that cannot work together with a message on stderr:
// returns 2 then, else -1.
int CheckGameOptions(const CommandLine& cli);
// Name of the first scene of the build.
const char* FirstSceneName();

}  // namespace tq
