// trmplay --render DIR/ FILE...: each module rendered to a file of its own in a directory.
#ifndef TRMPLAY_RENDER_INTO_H
#define TRMPLAY_RENDER_INTO_H

#include <string>
#include <vector>

// True when --render's OUT names a directory: it ends in '/' or is one already.
bool names_a_directory(const std::string &out);

// DIR/N-NAME.wav: N the file's place in the list from 1, zero-padded to the width of the count so
// that the outputs sort in the list's order, NAME the file's name without its folders. The place
// keeps the outputs of equally named files (or one file listed twice) apart.
std::string rendered_name(const std::string &dir, const std::string &file, int place, int count);

// Renders each file into `dir` (created when missing); a file that fails, or whose output would
// be one of the listed files, is reported and skipped. Returns 1 when any failed, else 0.
int render_into(const std::string &dir, const std::vector<const char *> &files, double max_seconds);

#endif
