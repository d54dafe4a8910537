#pragma once

// The entry points of the client library that the engine layer binds, as lists for X-macros.
// Free of includes so that a stand-in library for tests can use the same lists.

// Entry points the client library must export (a missing one fails the load), in binding order.
// fb_interpret is the bounded form of isc_interprete that error texts are read with.
#define QRVL_GDS_MANDATORY_ENTRIES(X)                                                                        \
    X(BLOB_get)                                                                                              \
    X(BLOB_put)                                                                                              \
    X(isc_sqlcode)                                                                                           \
    X(isc_sql_interprete)                                                                                    \
    X(isc_interprete)                                                                                        \
    X(isc_vax_integer)                                                                                       \
    X(isc_blob_info) X(isc_open_blob2) X(isc_close_blob) X(isc_get_segment) X(isc_put_segment)               \
        X(isc_create_blob2) X(isc_cancel_blob) X(isc_array_gen_sdl) X(isc_array_get_slice)                   \
            X(isc_array_lookup_bounds) X(isc_array_lookup_desc) X(isc_array_set_desc) X(isc_array_put_slice) \
                X(isc_blob_default_desc) X(isc_blob_gen_bpb) X(isc_blob_lookup_desc) X(isc_blob_set_desc)    \
                    X(isc_decode_date) X(isc_encode_date) X(isc_dsql_free_statement) X(isc_dsql_execute2)    \
                        X(isc_dsql_execute) X(isc_dsql_set_cursor_name) X(isc_dsql_fetch)                    \
                            X(isc_dsql_sql_info) X(isc_dsql_alloc_statement2) X(isc_dsql_prepare)            \
                                X(isc_dsql_describe_bind) X(isc_dsql_describe) X(isc_dsql_execute_immediate) \
                                    X(isc_drop_database) X(isc_detach_database) X(isc_attach_database)       \
                                        X(isc_database_info) X(isc_start_multiple) X(isc_commit_transaction) \
                                            X(isc_commit_retaining) X(isc_rollback_transaction)              \
                                                X(isc_cancel_events) X(isc_que_events) X(isc_event_counts)   \
                                                    X(isc_event_block) X(isc_free) X(isc_add_user)           \
                                                        X(isc_delete_user) X(isc_modify_user)                \
                                                            X(isc_prepare_transaction)                       \
                                                                X(isc_prepare_transaction2)                  \
                                                                    X(isc_transaction_info) X(fb_interpret)

// Present from client version 6 on; isc_rollback_retaining is the probe.
#define QRVL_GDS_V6_ENTRIES(X)                                                                               \
    X(isc_rollback_retaining)                                                                                \
    X(isc_service_attach)                                                                                    \
    X(isc_service_detach)                                                                                    \
    X(isc_service_query)                                                                                     \
    X(isc_service_start)                                                                                     \
    X(isc_decode_sql_date)                                                                                   \
    X(isc_decode_sql_time) X(isc_decode_timestamp) X(isc_encode_sql_date) X(isc_encode_sql_time)             \
        X(isc_encode_timestamp)

// The client's own version numbers; isc_get_client_version is the probe.
#define QRVL_GDS_VERSION_ENTRIES(X)                                                                          \
    X(isc_get_client_version) X(isc_get_client_major_version) X(isc_get_client_minor_version)

// Entry points gated by the client version. The Firebird client exports none of them, so they are
// declared here with a generic shape and answer with their substitute texts.
#define QRVL_GDS_GATED70_ENTRIES(X)                                                                          \
    X(isc_array_gen_sdl2)                                                                                    \
    X(isc_array_get_slice2)                                                                                  \
    X(isc_array_lookup_bounds2)                                                                              \
    X(isc_array_lookup_desc2)                                                                                \
    X(isc_array_set_desc2)                                                                                   \
    X(isc_array_put_slice2)                                                                                  \
    X(isc_blob_default_desc2) X(isc_blob_gen_bpb2) X(isc_blob_lookup_desc2) X(isc_blob_set_desc2)
#define QRVL_GDS_GATED71_ENTRIES(X) X(isc_release_savepoint) X(isc_rollback_savepoint) X(isc_start_savepoint)
#define QRVL_GDS_GATED80_ENTRIES(X) X(isc_dsql_batch_execute_immed) X(isc_dsql_batch_execute)

#define QRVL_GDS_TYPED_ENTRIES(X)                                                                            \
    QRVL_GDS_MANDATORY_ENTRIES(X) QRVL_GDS_V6_ENTRIES(X) QRVL_GDS_VERSION_ENTRIES(X)
#define QRVL_GDS_GATED_ENTRIES(X)                                                                            \
    QRVL_GDS_GATED70_ENTRIES(X) QRVL_GDS_GATED71_ENTRIES(X) QRVL_GDS_GATED80_ENTRIES(X)
