#pragma once

namespace sorvel::shell {

// The whole program: decides the single instance first, then runs the start-up sequence, shows the main window
// and the menu-bar item, and runs the event loop. Returns the process's exit code.
int runSorvel(int argc, char **argv);

} // namespace sorvel::shell
