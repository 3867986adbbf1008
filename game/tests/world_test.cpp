// The world set-up and the simulation step, driven through key[] and joy[0] with seeded rand().
#include "play_fixture.h"

#include <cstdlib>

namespace {

constexpr int ship_row = 438; // SCREEN_H - 42
constexpr int centre_pos = 320 * 8;

class WorldTest : public PlayFixture {
  protected:
    // A calm world: the ship in the middle at rest, no bullet, two rocks parked high above the
    // screen and far to the left, so nothing touches anything unless a test puts it there.
    void SetUp() override {
        PlayFixture::SetUp();
        std::srand(1);
        init_world();
        for (DUZE &d : duze) d = DUZE{100, -300, 1, -1, 0};
    }

    static void steps(int n) {
        for (int i = 0; i < n; i++) move_etc();
    }
};

enum Input { none = 0, left = 1, right = 2, stick_left = 4, stick_right = 8 };

void press(int inputs) {
    key[KEY_LEFT] = (inputs & left) != 0;
    key[KEY_RIGHT] = (inputs & right) != 0;
    joy[0].stick[0].axis[0].d1 = (inputs & stick_left) != 0;
    joy[0].stick[0].axis[0].d2 = (inputs & stick_right) != 0;
}

struct SteerCase {
    const char *what;
    int pos, xspeed, inputs, steps;
    int want_pos, want_xspeed;
};

const SteerCase steer_cases[] = {
    {"left from rest", centre_pos, 0, left, 1, centre_pos - 2, -2},
    {"right from rest", centre_pos, 0, right, 1, centre_pos + 2, 2},
    {"left wins over right", centre_pos, 0, left | right, 1, centre_pos - 2, -2},
    {"stick left", centre_pos, 0, stick_left, 1, centre_pos - 2, -2},
    {"stick right", centre_pos, 0, stick_right, 1, centre_pos + 2, 2},
    {"left speed limit", centre_pos, -32, left, 1, centre_pos - 32, -32},
    {"right speed limit", centre_pos, 32, right, 1, centre_pos + 32, 32},
    {"coasting from full speed stops after 16 steps", centre_pos, 32, none, 16, centre_pos + 240, 0},
    {"coasting left slows by 2", centre_pos, -6, none, 1, centre_pos - 4, -4},
    {"left edge holds at 256", 260, -8, left, 1, 256, 0},
    {"exactly 256 is inside", 264, -6, left, 1, 256, -8},
    {"right edge holds at 4864", 4860, 8, right, 1, 4864, 0},
    {"reaching 4864 exactly stops", 4856, 6, right, 1, 4864, 0},
    {"pushing against the left edge", 256, 0, left, 5, 256, 0},
};

TEST_F(WorldTest, SteeringBrakingAndEdges) {
    for (const SteerCase &c : steer_cases) {
        SCOPED_TRACE(c.what);
        pos = c.pos;
        xspeed = c.xspeed;
        press(c.inputs);
        steps(c.steps);
        EXPECT_EQ(pos, c.want_pos);
        EXPECT_EQ(xspeed, c.want_xspeed);
    }
}

struct ThrustCase {
    const char *what;
    int yspeed, ycounter;
    bool thrust, by_stick;
    int want_yspeed, want_ycounter, want_scroll, want_burn;
};

const ThrustCase thrust_cases[] = {
    {"thrust from rest", 0, 0, true, false, 1, 1, 0, -1},
    {"thrust by stick", 0, 0, true, true, 1, 1, 0, -1},
    {"reaching full speed keeps the remainder", 31, 5, true, false, 32, 5, 4, -1},
    {"full speed is the limit", 32, 7, true, false, 32, 7, 4, -1},
    {"coasting scrolls and slows", 10, 3, false, false, 9, 4, 1, 0},
    {"at rest the remainder stays", 0, 5, false, false, 0, 5, 0, 0},
    {"slowing to rest adds nothing", 1, 7, false, false, 0, 7, 0, 0},
};

TEST_F(WorldTest, ThrustScrollsStarsRocksAndBullet) {
    for (const ThrustCase &c : thrust_cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        yspeed = c.yspeed;
        ycounter = c.ycounter;
        key[KEY_UP] = c.thrust && !c.by_stick;
        joy[0].stick[0].axis[1].d1 = c.thrust && c.by_stick;
        star[0].y = 100;
        star[1].y = 479;
        bullet_flag = -1;
        x_bullet = 50;
        y_bullet = 300;
        duze[5].y = -200; // not active: stays put

        move_etc();

        EXPECT_EQ(yspeed, c.want_yspeed);
        EXPECT_EQ(ycounter, c.want_ycounter);
        EXPECT_EQ(ship_burn, c.want_burn);
        EXPECT_EQ(star[0].y, 100 + c.want_scroll + 1);
        EXPECT_EQ(star[1].y, c.want_scroll); // wrapped to 0 on the way
        EXPECT_EQ(duze[0].y, -300 + c.want_scroll + 1);
        EXPECT_EQ(y_bullet, 300 + c.want_scroll - 6);
        EXPECT_EQ(duze[5].y, -200);
    }
}

TEST_F(WorldTest, BulletFliesSixtyEightStepsAndEnds) {
    key[KEY_SPACE] = 1;
    move_etc();
    EXPECT_EQ(bullet_flag, -1);
    EXPECT_EQ(x_bullet, 320 - 2);
    EXPECT_EQ(y_bullet, 416); // not moved in the step that fired it
    key[KEY_SPACE] = 0;

    steps(68);
    EXPECT_EQ(bullet_flag, -1);
    EXPECT_EQ(y_bullet, 8); // last position tested
    move_etc();
    EXPECT_EQ(bullet_flag, 0);
}

TEST_F(WorldTest, ScrollingBeforeTheFlightLengthensIt) {
    bullet_flag = -1;
    y_bullet = 13;
    key[KEY_UP] = 1;
    yspeed = 7; // 8 after this step's thrust: one pixel of scroll
    move_etc();
    EXPECT_EQ(bullet_flag, -1); // scrolled to 14, then up to 8: still in flight
    EXPECT_EQ(y_bullet, 8);
}

TEST_F(WorldTest, HeldFireShootsAgainWhenTheBulletEnds) {
    joy[0].button[1].b = 1;
    move_etc();
    steps(68);
    EXPECT_EQ(y_bullet, 8);
    pos = centre_pos + 80; // the new shot starts from where the ship is now
    move_etc();
    EXPECT_EQ(bullet_flag, -1);
    EXPECT_EQ(y_bullet, 416);
    EXPECT_EQ(x_bullet, 330 - 2);
}

TEST_F(WorldTest, OneBulletDestroysTwoRocks) {
    bullet_flag = -1;
    x_bullet = 100;
    y_bullet = 206;
    duze[0] = DUZE{119, 181, 1, -1, 0};  // 19 from the bullet at (100, 200) on both axes
    duze[1] = DUZE{110, 430, -1, -1, 0}; // near (100, SCREEN_H - 60), where a hit moves it
    duze[2] = DUZE{100, 420, 1, -1, 0};  // not active
    score = 30;

    move_etc();

    EXPECT_EQ(score, 60);
    EXPECT_EQ(bullet_flag, 0);
    EXPECT_EQ(y_bullet, 420);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(duze[i].hit, -1);
        EXPECT_EQ(duze[i].state, 101); // advanced once in the rock loop of the same step
    }
    EXPECT_EQ(duze[2].state, -1);
    EXPECT_EQ(health, 100); // the ship is far to the right
}

TEST_F(WorldTest, BulletMissesJustOutsideAndPassesExplodingRocks) {
    bullet_flag = -1;
    x_bullet = 100;
    y_bullet = 206;
    duze[0] = DUZE{120, 200, 1, -1, 0};   // 20 pixels away sideways
    duze[1] = DUZE{100, 200, 1, 130, -1}; // right on it, but already exploding

    move_etc();

    EXPECT_EQ(bullet_flag, -1);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(duze[0].state, -1);
    EXPECT_EQ(duze[1].state, 131);
}

struct WrapCase {
    int x, dx, want_x;
};

TEST_F(WorldTest, IntactRocksWrapBetweenMinus60AndScreenWidth) {
    const WrapCase cases[] = {{-59, -1, -60}, {-60, -1, 640}, {639, 1, 640}, {640, 1, -60}};
    for (const WrapCase &c : cases) {
        SCOPED_TRACE(c.x);
        duze[0] = DUZE{c.x, 100, c.dx, -1, 0};
        move_etc();
        EXPECT_EQ(duze[0].x, c.want_x);
    }
}

TEST_F(WorldTest, IntactRockFallingOutReentersAboveWithoutOffset) {
    duze[0] = DUZE{300, 509, 1, -1, 0};
    move_etc();
    EXPECT_EQ(duze[0].y, 510); // at SCREEN_H + 30 it is still in play

    std::srand(77);
    const int want_x = std::rand() % 608;
    const int want_y = -32 - (std::rand() & 63);
    const int want_dx = (std::rand() & 1) ? 1 : -1;
    std::srand(77);
    move_etc();
    EXPECT_EQ(duze[0].x, want_x);
    EXPECT_EQ(duze[0].y, want_y);
    EXPECT_EQ(duze[0].dx, want_dx);
    EXPECT_EQ(duze[0].state, -1);
    EXPECT_EQ(duze[0].hit, 0);
}

TEST_F(WorldTest, ExplodingRockFallsOutOnlyWhenItsExplosionEnds) {
    duze[0] = DUZE{300, 520, 1, 150, -1};
    move_etc();
    EXPECT_EQ(duze[0].y, 521);
    EXPECT_EQ(duze[0].state, 151);
    EXPECT_EQ(duze[0].x, 301); // odd state: drifts
    move_etc();
    EXPECT_EQ(duze[0].x, 301); // even state: does not
}

// Runs steps until rock 0 is intact again; returns how many it took.
int steps_until_replaced() {
    int n = 0;
    while (duze[0].hit != 0 && n < 200) {
        move_etc();
        n++;
    }
    return n;
}

TEST_F(WorldTest, ShotRockIsPlacedAnewInThe63rdStep) {
    bullet_flag = -1;
    x_bullet = 100;
    y_bullet = 206;
    duze[0] = DUZE{100, 200, 1, -1, 0};
    move_etc();
    ASSERT_EQ(duze[0].state, 101);

    steps(61);
    EXPECT_EQ(duze[0].state, 162);
    std::srand(5);
    const int want_x = std::rand() % 608 + 16;
    const int want_y = -60 - (std::rand() & 63);
    std::srand(5);
    EXPECT_EQ(steps_until_replaced(), 2);
    EXPECT_EQ(duze[0].state, -1);
    EXPECT_EQ(duze[0].x, want_x);
    EXPECT_EQ(duze[0].y, want_y + 1); // placed, then falls one pixel in the same step
}

TEST_F(WorldTest, TouchedRockExplodesForSixtyFourStepsAndCostsHealthWhileOverlapping) {
    duze[0] = DUZE{320, ship_row - 32, 1, -1, 0};
    move_etc(); // the touch: y is now 31 above the ship
    EXPECT_EQ(duze[0].state, 100);
    EXPECT_EQ(health, 99);

    const int n = steps_until_replaced();
    EXPECT_EQ(n, 64);
    // Overlapping from y 407 to y 469: 63 steps of one point each.
    EXPECT_EQ(health, 100 - 63);
}

TEST_F(WorldTest, EveryOverlappingRockCostsHealthEveryStep) {
    duze[0] = DUZE{320 + 46, ship_row, 1, 120, -1}; // exploding rocks still hurt
    duze[1] = DUZE{320 - 40, ship_row - 20, 1, -1, 0};
    move_etc();
    EXPECT_EQ(health, 98);
    EXPECT_EQ(duze[1].state, 100);
    move_etc();
    EXPECT_EQ(health, 96);
}

TEST_F(WorldTest, HealthRunsOutButTheStepFinishesEveryRock) {
    health = 1;
    duze[0] = DUZE{320, ship_row, 1, -1, 0};
    duze[1] = DUZE{100, -300, 1, -1, 0};
    move_etc();
    EXPECT_EQ(health, 0);
    EXPECT_EQ(duze[1].y, -299);
    EXPECT_EQ(duze[1].x, 101);
}

TEST_F(WorldTest, RockJustOutsideTheShipBoxCostsNothing) {
    const DUZE outside[] = {{320 + 48, ship_row - 1, 0, -1, 0},
                            {320 - 48, ship_row - 1, 0, -1, 0},
                            {320, ship_row - 33, 0, -1, 0},
                            {320, ship_row + 31, 0, -1, 0}};
    for (const DUZE &d : outside) {
        SCOPED_TRACE(d.x * 1000 + d.y);
        SetUp();
        duze[0] = d;
        duze[0].dx = 0;
        move_etc();
        EXPECT_EQ(health, 100);
        EXPECT_EQ(duze[0].hit, 0);
    }
}

struct GrowthCase {
    int count, counter;
    int want_count, want_counter;
};

TEST_F(WorldTest, RockCountGrowsAfter601Updates) {
    const GrowthCase cases[] = {
        {2, 598, 2, 600}, // 600 is not above the threshold
        {2, 599, 3, 1},   // the second rock's update is the 601st; the new rock moves at once
        {2, 600, 3, 2},   {5, 600, 6, 5}, {6, 600, 6, 606}, // never more than six
    };
    for (const GrowthCase &c : cases) {
        SCOPED_TRACE(c.count * 1000 + c.counter);
        SetUp();
        duze_count = c.count;
        new_duze_count = c.counter;
        move_etc();
        EXPECT_EQ(duze_count, c.want_count);
        EXPECT_EQ(new_duze_count, c.want_counter);
        EXPECT_EQ(duze[c.want_count - 1].y, -299);
    }
}

TEST_F(WorldTest, AFreshGameGetsItsThirdRockInStep301) {
    std::srand(3);
    init_world();
    for (DUZE &d : duze) d.x = 100; // keep them away from the ship while they fall
    steps(300);
    EXPECT_EQ(duze_count, 2);
    EXPECT_EQ(new_duze_count, 600);
    move_etc();
    EXPECT_EQ(duze_count, 3);
}

TEST_F(WorldTest, SetUpDrawsStarsThenRocksAndResetsTheGame) {
    pos = 300;
    xspeed = -8;
    yspeed = 20;
    ycounter = 6;
    ship_burn = -1;
    score = 4000;
    wave = 17;
    health = -3;
    bullet_flag = -1;
    x_bullet = 123;
    y_bullet = 45;
    dead = -1;
    duze_count = 6;
    new_duze_count = 77;
    clear_to_color(s, 9);

    std::srand(42);
    STAR want_star[star_count];
    for (STAR &st : want_star) {
        st.x = std::rand() % 640;
        st.y = std::rand() % 480;
        st.shade = std::rand() & 7;
    }
    DUZE want_duze[max_duze];
    for (DUZE &d : want_duze) {
        d.x = std::rand() % 608 + 16;
        d.y = -60 - (std::rand() & 63);
        d.dx = (std::rand() & 1) ? 1 : -1;
    }

    std::srand(42);
    init_world();

    EXPECT_EQ(pos, centre_pos);
    EXPECT_EQ(xspeed, 0);
    EXPECT_EQ(yspeed, 0);
    EXPECT_EQ(ycounter, 0);
    EXPECT_EQ(ship_burn, 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(wave, 1);
    EXPECT_EQ(health, 100);
    EXPECT_EQ(bullet_flag, 0);
    EXPECT_EQ(dead, 0);
    EXPECT_EQ(duze_count, 2);
    EXPECT_EQ(new_duze_count, 0);
    EXPECT_EQ(x_bullet, 123); // the bullet's last position is kept
    EXPECT_EQ(y_bullet, 45);
    EXPECT_EQ(getpixel(s, 320, 240), 0);
    for (int i = 0; i < star_count; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(star[i].x, want_star[i].x);
        EXPECT_EQ(star[i].y, want_star[i].y);
        EXPECT_EQ(star[i].shade, want_star[i].shade);
    }
    for (int i = 0; i < max_duze; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(duze[i].x, want_duze[i].x);
        EXPECT_EQ(duze[i].y, want_duze[i].y);
        EXPECT_EQ(duze[i].dx, want_duze[i].dx);
        EXPECT_EQ(duze[i].state, -1);
        EXPECT_EQ(duze[i].hit, 0);
    }
}

} // namespace
