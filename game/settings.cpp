// The game's settings, resource handles and small shared utilities.
#include "game.h"
#include "waiting.h"

#include <cstdio>
#include <cstdlib>

int sound_on = TRUE;
int music_on = TRUE;
int sound_volume = 200;
int music_volume = 120;

DATAFILE *data = nullptr;
DATAFILE *graphics = nullptr;
DATAFILE *sounds = nullptr;
BITMAP *s = nullptr;
TRMOD *XM = nullptr;
RLE_SPRITE *explosion[64] = {};
Button *btn_new_game = nullptr;
Button *btn_exit = nullptr;

char text[256];

std::atomic<int> game_time{0};
std::atomic<bool> close_requested{false};

// The C library's generator is never seeded: every run repeats the same sequence.
int Random(int n) {
    return std::rand() % n;
}

void game_timer() {
    ++game_time;
    wake_waits();
}

void Error(const char *message) {
    allegro_exit();
    std::printf("Error: %s\n", message);
    std::exit(1);
}

// Plain files only, read-only or not; directories and hidden files do not count.
int FileExist(const char *name) {
    return file_exists(name, FA_RDONLY | FA_ARCH, nullptr) ? TRUE : FALSE;
}

void PlaySoundA(int index) {
    play_sample(static_cast<SAMPLE *>(sounds[index].dat), sound_volume, 125, 1000, 0);
}
