// A stand-in client library for the binding tests: it exports the entry points the binding looks
// for, each doing nothing. Built in three variants that differ in which optional entry points exist.

#include "db/engine/gds_entry_points.h"

#define QRVL_STUB(name)                                                                                      \
    extern "C" __attribute__((visibility("default"))) long name(...)                                         \
    {                                                                                                        \
        return 0;                                                                                            \
    }

QRVL_GDS_MANDATORY_ENTRIES(QRVL_STUB)
#ifndef STUB_CLIENT_VERSION_5
QRVL_GDS_V6_ENTRIES(QRVL_STUB)
#endif

#ifdef STUB_CLIENT_VERSION_25
extern "C" __attribute__((visibility("default"))) int isc_get_client_version(...)
{
    return 0;
}
extern "C" __attribute__((visibility("default"))) int isc_get_client_major_version()
{
    return 2;
}
extern "C" __attribute__((visibility("default"))) int isc_get_client_minor_version()
{
    return 5;
}
#endif
