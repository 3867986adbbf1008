// Builds MOD files byte by byte for the loader tests.
#ifndef TRMOD_TESTS_MOD_WRITER_H
#define TRMOD_TESTS_MOD_WRITER_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ModSampleSpec {
    std::string name;
    int length_words = 0;
    int finetune = 0; // the stored byte
    int volume = 64;
    int loop_start_words = 0;
    int loop_length_words = 1;
    std::vector<std::int8_t> data; // written as given, after the patterns
};

struct ModCellSpec {
    int sample = 0;
    int period = 0;
    int effect = 0;
    int param = 0;
};

struct ModSpec {
    std::string title;
    int no_inst = 31;
    std::vector<ModSampleSpec> samples; // padded with empty headers to no_inst
    int song_length = 1;
    int restart = 0;
    std::array<std::uint8_t, 128> orders{};
    std::string signature = "M.K.";            // 31-sample files only
    std::vector<std::uint8_t> after_signature; // written between the signature and the patterns
    int channels = 4;
    int patterns = 1; // written, each 64 rows x channels cells
    // Startrekker's 8-channel form: each pattern written as two of half the channels, the first
    // half's channels then the second's (the orders, as given, count those halves).
    bool in_halves = false;
    // (pattern, row, channel) -> cell; the others stay empty.
    struct Placed {
        int pattern, row, channel;
        ModCellSpec cell;
    };
    std::vector<Placed> cells;

    std::vector<std::uint8_t> bytes() const;
};

// A sample's bytes: a ramp that tells each position apart.
std::vector<std::int8_t> ramp(int length);

// A file in the temporary folder, removed when the object goes.
class TempFile {
  public:
    explicit TempFile(const std::vector<std::uint8_t> &contents, const std::string &suffix = ".mod");
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    const char *path() const { return path_.c_str(); }

  private:
    std::string path_;
};

#endif
