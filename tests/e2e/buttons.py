"""Where the game draws its buttons: each a box (x1, y1, x2, y2) in window pixels, edges
inclusive, as the game's screens lay them out. Scenarios click them and look at their bevels."""

# The title screen.
PLAY_GAME = (145, 90, 285, 115)
TITLE_EXIT = (365, 90, 505, 115)

# The start-game menu.
START_GAME = (50, 140, 290, 170)
HIGH_SCORES = (350, 140, 590, 170)
CREDITS = (200, 200, 440, 230)
OPTIONS = (50, 260, 290, 290)
PREVIOUS_MENU = (350, 260, 590, 290)

# The options screen.
SOUND_TOGGLE = (80, 100, 290, 130)
MUSIC_TOGGLE = (350, 100, 560, 130)
SOUND_DOWN = (80, 200, 110, 230)
SOUND_VALUE = (111, 200, 259, 230)
SOUND_UP = (260, 200, 290, 230)
MUSIC_DOWN = (350, 200, 380, 230)
MUSIC_VALUE = (381, 200, 529, 230)
MUSIC_UP = (530, 200, 560, 230)
OPTIONS_EXIT = (215, 400, 425, 430)

# The high-score table.
TABLE_EXIT = (100, 420, 300, 450)
TABLE_RESET = (340, 420, 540, 450)


def centre(box):
    """The pixel in the middle of a box, where a click surely lands on its button."""
    x1, y1, x2, y2 = box
    return (x1 + x2) // 2, (y1 + y2) // 2
