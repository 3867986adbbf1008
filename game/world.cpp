// The world of one game and its fixed simulation step. The order of the rand() draws is part
// of the game: the first game of a run always starts with the same stars and rocks.
#include "gameplay.h"

#include "game.h"

#include <cstdlib>

int32_t pos;
int32_t xspeed;
int32_t yspeed;
int32_t ycounter;
int32_t ship_burn;

int32_t score;
int32_t wave;
int32_t health;

char msg[20];
char wavetxt[20];
char healthtxt[20];
char pausetxt[10];
char pausetxt2[30];

STAR star[star_count];
DUZE duze[max_duze];
int32_t duze_count;
int32_t new_duze_count;

int32_t bullet_flag;
int32_t x_bullet;
int32_t y_bullet;

int32_t dead;

namespace {

constexpr int steer_accel = 2;
constexpr int max_xspeed = 32;
constexpr int max_yspeed = 32;
constexpr int bullet_speed = 6;
constexpr int bullet_top = 8;
constexpr int bullet_reach = 19;
constexpr int ship_reach_x = 47;
constexpr int ship_reach_y = 31;
constexpr int rock_points = 15;
constexpr int rock_wrap_left = -60;
constexpr int explosion_first = 100;
constexpr int explosion_last = 163;
constexpr int new_rock_after = 600;
constexpr int min_pos = 256; // eighths of a pixel: the ship's centre at x 32

int ship_y() {
    return SCREEN_H - 42;
}
int max_pos() {
    return (SCREEN_W - 32) * 8;
}

// Controls: any input of an action turns it on. joy[0] is all zero when no stick is attached.
bool steer_left() {
    return key[KEY_LEFT] || joy[0].stick[0].axis[0].d1;
}
bool steer_right() {
    return key[KEY_RIGHT] || joy[0].stick[0].axis[0].d2;
}
bool thrust() {
    return key[KEY_UP] || joy[0].stick[0].axis[1].d1;
}
bool fire() {
    return key[KEY_SPACE] || joy[0].button[0].b || joy[0].button[1].b;
}

// A rock placed at the start of a game or after its explosion: x, then y, then the drift.
void place_rock(DUZE &d) {
    d.x = rand() % (SCREEN_W - 32) + 16;
    d.y = -60 - (rand() & 63);
    d.dx = (rand() & 1) ? 1 : -1;
}

void scroll_world() {
    while (ycounter > 7) {
        if (bullet_flag) y_bullet++;
        for (STAR &st : star) {
            if (++st.y >= SCREEN_H) st.y = 0;
        }
        for (int i = 0; i < duze_count; i++) duze[i].y++;
        ycounter -= 8;
    }
}

void destroy_by_bullet(DUZE &d) {
    d.hit = -1;
    d.state = explosion_first;
    bullet_flag = 0;
    y_bullet = SCREEN_H - 60;
    score += rock_points;
    play_sample(static_cast<SAMPLE *>(data[TARV2_ROCK_DESTROYED].dat), 255, (x_bullet * 256) / SCREEN_W, 1000,
                0);
}

// The bullet flies up; a hit moves it to SCREEN_H - 60, and the remaining rocks are tested
// against that new position, so one shot can take two rocks.
void fly_bullet() {
    if (!bullet_flag) return;
    y_bullet -= bullet_speed;
    if (y_bullet < bullet_top) {
        bullet_flag = 0;
        return;
    }
    for (int i = 0; i < duze_count; i++) {
        DUZE &d = duze[i];
        if (d.hit == 0 && std::abs(d.x - x_bullet) <= bullet_reach &&
            std::abs(d.y - y_bullet) <= bullet_reach)
            destroy_by_bullet(d);
    }
}

void fire_bullet() {
    if (!fire() || bullet_flag) return;
    x_bullet = (pos >> 3) - 2;
    y_bullet = SCREEN_H - 64;
    bullet_flag = -1;
    play_sample(static_cast<SAMPLE *>(data[TARV2_SHOT].dat), 100, (x_bullet * 256) / SCREEN_W, 1000, 0);
}

void move_rock(DUZE &d) {
    if (d.hit == 0) {
        d.x += d.dx;
        if (d.x < rock_wrap_left)
            d.x = SCREEN_W;
        else if (d.x > SCREEN_W)
            d.x = rock_wrap_left;
    } else if (d.state <= explosion_last - 1) {
        d.state++;
        if (d.state & 1) d.x += d.dx;
    } else {
        place_rock(d);
        d.hit = 0;
        d.state = -1;
    }

    d.y++;

    if (d.y > SCREEN_H + 30) {
        // An intact rock that falls out re-enters above the screen; an exploding one falls on
        // until its explosion ends.
        if (d.hit == 0) {
            d.x = rand() % (SCREEN_W - 32);
            d.y = -32 - (rand() & 63);
            d.dx = (rand() & 1) ? 1 : -1;
        }
    } else if (std::abs(d.x - (pos >> 3)) <= ship_reach_x && std::abs(d.y - ship_y()) <= ship_reach_y) {
        health--;
        if (d.hit == 0) {
            d.hit = -1;
            d.state = explosion_first;
        }
    }

    new_duze_count++;
    if (new_duze_count > new_rock_after && duze_count <= max_duze - 1) {
        duze_count++;
        new_duze_count = 0;
    }
}

} // namespace

void init_world() {
    pos = (SCREEN_W / 2) * 8;
    ycounter = yspeed = xspeed = ship_burn = 0;
    wave = 1;
    score = 0;
    health = 100;
    bullet_flag = 0;
    dead = 0;

    clear_bitmap(s);

    for (STAR &st : star) {
        st.x = rand() % SCREEN_W;
        st.y = rand() % SCREEN_H;
        st.shade = rand() & 7;
    }
    for (DUZE &d : duze) {
        place_rock(d);
        d.state = -1;
        d.hit = 0;
    }
    duze_count = 2;
    new_duze_count = 0;
}

void move_etc() {
    if (steer_left()) {
        if (xspeed > -max_xspeed) xspeed -= steer_accel;
    } else if (steer_right()) {
        if (xspeed < max_xspeed) xspeed += steer_accel;
    } else if (xspeed > 0) {
        xspeed -= steer_accel;
    } else if (xspeed < 0) {
        xspeed += steer_accel;
    }

    pos += xspeed;
    if (pos < min_pos) {
        pos = min_pos;
        xspeed = 0;
    } else if (pos >= max_pos()) {
        pos = max_pos();
        xspeed = 0;
    }

    if (thrust()) {
        if (yspeed < max_yspeed) yspeed++;
        ship_burn = -1;
    } else {
        if (yspeed > 0) yspeed--;
        ship_burn = 0;
    }

    if (yspeed != 0) {
        ycounter += yspeed;
        scroll_world();
    }

    fly_bullet();

    for (STAR &st : star) {
        if (++st.y >= SCREEN_H) st.y = 0;
    }

    fire_bullet();

    // The bound is read again after every rock: a rock made active here moves in this step.
    for (int i = 0; i < duze_count; i++) move_rock(duze[i]);
}
