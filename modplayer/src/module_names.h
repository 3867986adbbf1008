// The instrument and sample names that the loaders read, handed to the caller of
// load_mod_with_names while it loads; outside that call they go nowhere.
#ifndef TRMOD_MODULE_NAMES_H
#define TRMOD_MODULE_NAMES_H

// kind: TRMOD_INSTRUMENT_NAME or TRMOD_SAMPLE_NAME; number from 1 within the kind.
void report_name(int kind, int number, const unsigned char *bytes, int size);

#endif
