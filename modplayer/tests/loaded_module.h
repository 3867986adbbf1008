// Test helpers around loaded modules and the player's switches.
#ifndef TRMOD_TESTS_LOADED_MODULE_H
#define TRMOD_TESTS_LOADED_MODULE_H

#include "trmod.h"

#include <memory>

struct ModuleDeleter {
    void operator()(TRMOD *j) const { destroy_mod(j); }
};
using Module = std::unique_ptr<TRMOD, ModuleDeleter>;

// Sets enable_m15 for one scope.
class M15Detection {
  public:
    explicit M15Detection(int on) : saved_(enable_m15) { enable_m15 = on; }
    ~M15Detection() { enable_m15 = saved_; }
    M15Detection(const M15Detection &) = delete;
    M15Detection &operator=(const M15Detection &) = delete;

  private:
    int saved_;
};

#endif
