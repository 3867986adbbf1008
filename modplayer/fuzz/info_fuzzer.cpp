// Any byte string through get_mod_info: a record or a failure, never a read out of bounds.
#include "fuzz_input.h"
#include "trmod.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const char *path = input_as_file(data, size);
    enable_m15 = 1;
    TRMOD_INFO info{};
    get_mod_info(path, &info);
    return 0;
}
