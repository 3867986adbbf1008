// Screens that other parts of the front end provide; until they land, each returns at once so
// that the start-game menu can be walked end to end.
#include "gameplay.h"
#include "start_menu.h"

void ViewHighScores() {}
void GotHighScore() {}
