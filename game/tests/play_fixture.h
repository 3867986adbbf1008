// Allegro without a window for the gameplay tests: the system driver "none", the game's own
// datafile from the working directory, a back buffer in memory, and a stand-in graphics driver
// that only reports a 640x480 screen, so SCREEN_W and SCREEN_H mean what they mean in play.
#pragma once

#include "game.h"
#include "gameplay.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

class PlayFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!system_driver) {
            ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, std::atexit), 0);
        }
        set_color_depth(8);
        std::memset(&screen_size_only, 0, sizeof screen_size_only);
        screen_size_only.w = 640;
        screen_size_only.h = 480;
        saved_driver = gfx_driver;
        gfx_driver = &screen_size_only;
        saved_data = data;
        data = load_datafile("tarv2.dat");
        ASSERT_NE(data, nullptr) << "tarv2.dat must be in the working directory";
        saved_s = s;
        s = create_bitmap(640, 480);
    }

    static void TearDownTestSuite() {
        destroy_bitmap(s);
        s = saved_s;
        unload_datafile(data);
        data = saved_data;
        gfx_driver = saved_driver;
    }

    void SetUp() override { release_controls(); }
    void TearDown() override { release_controls(); }

    static void release_controls() {
        for (int k = 0; k < KEY_MAX; k++) key[k] = 0;
        std::memset(&joy[0], 0, sizeof joy[0]);
    }

    static inline GFX_DRIVER screen_size_only;
    static inline GFX_DRIVER *saved_driver;
    static inline DATAFILE *saved_data;
    static inline BITMAP *saved_s;
};
