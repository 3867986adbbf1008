#include "s3m_header_extras.h"

#include <mutex>
#include <new>
#include <unordered_map>

namespace {

// Loads, releases and play_mod may run on different threads.
std::mutex registry_lock;

std::unordered_map<const TRMOD *, S3mHeaderExtras> &registry() {
    static std::unordered_map<const TRMOD *, S3mHeaderExtras> extras;
    return extras;
}

} // namespace

const S3mHeaderExtras *s3m_header_extras_of(const TRMOD *j) {
    const std::lock_guard<std::mutex> hold(registry_lock);
    const auto found = registry().find(j);
    return found == registry().end() ? nullptr : &found->second;
}

bool keep_s3m_header_extras(const TRMOD *j, const S3mHeaderExtras &extras) {
    const std::lock_guard<std::mutex> hold(registry_lock);
    try {
        registry()[j] = extras;
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void forget_s3m_header_extras(const TRMOD *j) {
    const std::lock_guard<std::mutex> hold(registry_lock);
    registry().erase(j);
}
