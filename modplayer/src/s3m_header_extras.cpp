/*
 * Stores each module's S3M header extras in one side table keyed by the module record's pointer,
 * which finding, keeping and forgetting all share.
 */
#include "s3m_header_extras.h"

#include "module_side_table.h"

namespace {

// A function-local static, so the table is built on its first use.
ModuleSideTable<S3mHeaderExtras> &table() {
    static ModuleSideTable<S3mHeaderExtras> extras;
    return extras;
}

} // namespace

const S3mHeaderExtras *s3m_header_extras_of(const TRMOD *j) {
    return table().find(j);
}

bool keep_s3m_header_extras(const TRMOD *j, const S3mHeaderExtras &extras) {
    return table().keep(j, extras);
}

void forget_s3m_header_extras(const TRMOD *j) {
    table().forget(j);
}
