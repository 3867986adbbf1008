// Test helpers around loaded modules and the player's switches.
#ifndef TRMOD_TESTS_LOADED_MODULE_H
#define TRMOD_TESTS_LOADED_MODULE_H

#include "trmod.h"

#include <memory>

struct ModuleDeleter {
    void operator()(TRMOD *j) const { destroy_mod(j); }
};
using Module = std::unique_ptr<TRMOD, ModuleDeleter>;

// Sets one of the player's switches for one scope.
class ScopedSwitch {
  public:
    ScopedSwitch(int &setting, int value) : setting_(setting), saved_(setting) { setting_ = value; }
    ~ScopedSwitch() { setting_ = saved_; }
    ScopedSwitch(const ScopedSwitch &) = delete;
    ScopedSwitch &operator=(const ScopedSwitch &) = delete;

  private:
    int &setting_;
    int saved_;
};

// 15-sample MOD detection (enable_m15) for one scope.
struct M15Detection : ScopedSwitch {
    explicit M15Detection(int on) : ScopedSwitch(enable_m15, on) {}
};

// Channel counting of the S3M loader (fast_loading) for one scope.
struct FastLoading : ScopedSwitch {
    explicit FastLoading(int on) : ScopedSwitch(fast_loading, on) {}
};

#endif
