// Records a module carries beside the module record, found by the record's address: the record's layout
// is fixed (TRM files, the game's datafiles and callers depend on it), so what a format adds hangs here.
// Loads, releases and play_mod may run on different threads, hence the lock; the tick reads what it needs
// through pointers play_mod looked up.
#ifndef TRMOD_MODULE_SIDE_TABLE_H
#define TRMOD_MODULE_SIDE_TABLE_H

#include "trmod.h"

#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

template <typename T> class ModuleSideTable {
  public:
    // What j carries, or null.
    const T *find(const TRMOD *j) const {
        const std::lock_guard<std::mutex> hold(lock_);
        const auto found = entries_.find(j);
        return found == entries_.end() ? nullptr : &found->second;
    }
    // Keeps value for j until forget(j); false when memory runs out.
    bool keep(const TRMOD *j, T value) {
        const std::lock_guard<std::mutex> hold(lock_);
        try {
            entries_[j] = std::move(value);
        } catch (const std::bad_alloc &) {
            return false;
        }
        return true;
    }
    void forget(const TRMOD *j) {
        const std::lock_guard<std::mutex> hold(lock_);
        entries_.erase(j);
    }

  private:
    mutable std::mutex lock_;
    std::unordered_map<const TRMOD *, T> entries_;
};

#endif
