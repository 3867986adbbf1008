// Every test binary starts Allegro without drivers: packed files and datafiles need its system.
#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class AllegroEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, std::atexit), 0) << allegro_error;
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new AllegroEnvironment);

} // namespace
