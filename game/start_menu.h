// The start-game menu and the screens it leads to.
#pragma once

class Button;

// Buttons of the start-game menu, valid only while StartGameMenu runs.
extern Button *btn_start_game;
extern Button *btn_options;
extern Button *btn_high_scores;
extern Button *btn_credits;
extern Button *btn_prev_menu;

// Draws the whole start-game menu on the screen with its five buttons up.
void DrawStartGameMenu();

// Runs the start-game menu until the player goes back to the title screen.
void StartGameMenu();

// The options screen: sound and music switches and volumes. Returns faded to black.
void Options();
// The high-score table with Exit and Reset; leaves the palette as it found it.
void ViewHighScores();
// The credits scrolling over their backdrop until a key. Returns faded to black.
void ViewCredits();
