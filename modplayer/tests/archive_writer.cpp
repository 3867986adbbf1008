/*
 * Builds a compressed file or zip in memory with libarchive: archive_bytes sets the filter and
 * format, opens the archive onto a callback that appends each block to a vector, writes every file
 * in order, and closes it to flush the rest. Failures throw std::runtime_error with libarchive's
 * message.
 */
#include "archive_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// The write callback gets the vector as client data from archive_write_open and returns the whole
// length, so every block counts as written.
la_ssize_t append(archive *, void *out, const void *buffer, std::size_t length) {
    auto &bytes = *static_cast<std::vector<std::uint8_t> *>(out);
    const auto *p = static_cast<const std::uint8_t *>(buffer);
    bytes.insert(bytes.end(), p, p + length);
    return static_cast<la_ssize_t>(length);
}

// Warnings pass; only statuses below ARCHIVE_WARN, failed or fatal, throw.
void check(archive *a, int status) {
    if (status < ARCHIVE_WARN) throw std::runtime_error(archive_error_string(a));
}

void write_bytes(archive *a, const void *bytes, std::size_t size) {
    if (archive_write_data(a, bytes, size) < 0) throw std::runtime_error(archive_error_string(a));
}

void write_file(archive *a, const ArchivedFile &file) {
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(),
                                                                        archive_entry_free);
    archive_entry_set_pathname(entry.get(), file.name.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    // The size declared here covers the bytes and the zeros, so both must then be written in full.
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(file.bytes.size() + file.zeros_after));
    check(a, archive_write_header(a, entry.get()));
    if (!file.bytes.empty()) write_bytes(a, file.bytes.data(), file.bytes.size());
    // One 1 MB block of zeros is reused for every write: for 2.5 MB of zeros_after the loop writes
    // 1 MB, 1 MB, then 0.5 MB.
    const std::vector<std::uint8_t> zeros(1 << 20, 0);
    for (std::size_t left = file.zeros_after; left > 0;) {
        const std::size_t n = std::min(left, zeros.size());
        write_bytes(a, zeros.data(), n);
        left -= n;
    }
}

} // namespace

std::vector<std::uint8_t> archive_bytes(Wrap wrap, const std::vector<ArchivedFile> &files) {
    std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), archive_write_free);
    switch (wrap) {
    case Wrap::gzip:
        check(a.get(), archive_write_add_filter_gzip(a.get()));
        break;
    case Wrap::bzip2:
        check(a.get(), archive_write_add_filter_bzip2(a.get()));
        break;
    case Wrap::xz:
        check(a.get(), archive_write_add_filter_xz(a.get()));
        break;
    case Wrap::zip:
        break;
    }
    // The raw format writes a single entry's data with no archive structure around it; zip has no
    // filter added.
    check(a.get(),
          wrap == Wrap::zip ? archive_write_set_format_zip(a.get()) : archive_write_set_format_raw(a.get()));
    // No padding after the compressed stream, as gzip, bzip2 and xz themselves write it.
    check(a.get(), archive_write_set_bytes_in_last_block(a.get(), 1));
    std::vector<std::uint8_t> out;
    check(a.get(), archive_write_open(a.get(), &out, nullptr, append, nullptr));
    for (const ArchivedFile &file : files) write_file(a.get(), file);
    check(a.get(), archive_write_close(a.get()));
    return out;
}

const char *wrap_suffix(Wrap wrap) {
    switch (wrap) {
    case Wrap::gzip:
        return ".gz";
    case Wrap::bzip2:
        return ".bz2";
    case Wrap::xz:
        return ".xz";
    case Wrap::zip:
        break;
    }
    // Wrap::zip breaks out of the switch and reaches this return.
    return ".zip";
}
