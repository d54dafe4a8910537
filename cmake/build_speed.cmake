# Build speed: libraries and test programs compiled in unity batches, test code lightly optimised,
# and optional precompiled headers shared between targets. Most of a compile here went into parsing
# the same Qt, GoogleTest and standard headers again for every source (a source of a few hundred
# lines reads some 130,000 lines of them), and test sources repeat the same template code besides.
# tools/build-cost shows where the time goes.

# Off by default: measured on a clean build with eight jobs, loading the 140-190 MB header images
# cost GCC more system time than the parsing they save, and the product compiled slower with them.
option(QRVL_PRECOMPILED_HEADERS "Share precompiled Qt, GoogleTest and standard headers" OFF)
option(QRVL_UNITY_BUILD "Compile the sources of each test program in batches" ON)
set(QRVL_UNITY_BATCH_SIZE 8 CACHE STRING "Test sources per unity batch")
# Library batches are smaller, so touching one source recompiles only three others with it.
option(QRVL_UNITY_LIBRARIES "Compile the sources of each library in batches" ON)
set(QRVL_UNITY_LIBRARY_BATCH_SIZE 4 CACHE STRING "Library sources per unity batch")
# The code under test comes from the libraries, compiled as users get it. On the test sources -O2
# only costs time: a batch compiles in about 55 % of it with -Og (less than with -O0, which has
# more code to emit), and -Og keeps the flow warnings.
set(QRVL_TEST_OPTIMIZATION -Og CACHE STRING "Optimisation of the test sources in optimised builds")

# The LLVM linker links the large test programs in about a quarter of the default one's time.
option(QRVL_FAST_LINKER "Link with lld when the compiler can use it" ON)
if(QRVL_FAST_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" QRVL_HAVE_LLD)
  if(QRVL_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Only headers that rarely change and that many sources include: touching one rebuilds everything.
# QtTest stays out: its headers read macros that differ per test program.
set(QRVL_PCH_CORE
  <algorithm> <array> <atomic> <cstdint> <functional> <map> <memory> <optional> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap> <QObject>
  <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QVariant>)
set(QRVL_PCH_WIDGETS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QImage> <QLabel>
  <QLineEdit> <QMenu> <QPainter> <QPushButton> <QVBoxLayout> <QWidget>)
set(QRVL_PCH_TEST <gtest/gtest.h> <QBuffer> <QTemporaryDir>)

# A header precompiled by one compiler run can be used by another only when both have the same
# flags, and every macro defined for the first is defined alike for the second (more macros are
# fine). So each header set is compiled once, by a library that links no more than its users:
# the static libraries and the test programs (built position-independent alike, for the exported
# symbols) then reuse it. A user whose flags differ gets a -Winvalid-pch warning.
function(qrvl_pch_donor name)
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/qrvl_pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Holds the precompiled headers of ${name}.\n")
  add_library(${name} STATIC ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

if(QRVL_PRECOMPILED_HEADERS)
  qrvl_pch_donor(qrvl_pch_core LIBS Qt6::Core HEADERS ${QRVL_PCH_CORE})
  qrvl_pch_donor(qrvl_pch_widgets LIBS Qt6::Widgets HEADERS ${QRVL_PCH_CORE} ${QRVL_PCH_WIDGETS})
  qrvl_pch_donor(qrvl_pch_test_core LIBS Qt6::Core GTest::gtest
                 HEADERS ${QRVL_PCH_CORE} ${QRVL_PCH_TEST})
  qrvl_pch_donor(qrvl_pch_test_widgets LIBS Qt6::Widgets GTest::gtest
                 HEADERS ${QRVL_PCH_CORE} ${QRVL_PCH_WIDGETS} ${QRVL_PCH_TEST})
endif()

# Which Qt a target compiles against: "widgets", "core" or "" (no Qt, or flags the shared headers
# cannot serve), from the targets it links and what they pass on to it.
function(qrvl_qt_level target out_var)
  set(level "")
  set(queue ${target})
  set(seen "")
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen OR item MATCHES "^\\$<|^::@")
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "^Qt6?::Widgets$")
      set(level widgets)
    elseif(item MATCHES "^Qt6?::" AND NOT level)
      set(level core)
    endif()
    if(NOT TARGET ${item})
      # A package found by pkg-config in a folder is not visible here; its flags may define
      # macros (libcanberra's define _REENTRANT), so its users parse their headers themselves.
      if(item MATCHES "^PkgConfig::")
        set(${out_var} "" PARENT_SCOPE)
        return()
      endif()
      continue()
    endif()
    # A package whose flags define macros of its own (-pthread defines _REENTRANT) makes the
    # shared headers unusable; such a target parses its headers itself.
    get_target_property(options ${item} INTERFACE_COMPILE_OPTIONS)
    if(NOT item MATCHES "^(Qt6?|GTest)::" AND options MATCHES "(^|;)(-D|-pthread)")
      set(${out_var} "" PARENT_SCOPE)
      return()
    endif()
    get_target_property(deps ${item} INTERFACE_LINK_LIBRARIES)
    if(item STREQUAL target)
      get_target_property(own ${item} LINK_LIBRARIES)
      list(APPEND deps ${own})
    endif()
    foreach(dep IN LISTS deps)
      if(dep AND NOT dep MATCHES "-NOTFOUND$")
        list(APPEND queue ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out_var} ${level} PARENT_SCOPE)
endfunction()

# Run once every folder has added its targets and their libraries.
function(qrvl_apply_precompiled_headers)
  if(NOT QRVL_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(users GLOBAL PROPERTY QRVL_PCH_USERS)
  foreach(target IN LISTS users)
    qrvl_qt_level(${target} level)
    if(NOT level)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_precompile_headers(${target} REUSE_FROM qrvl_pch_test_${level})
    else()
      target_precompile_headers(${target} REUSE_FROM qrvl_pch_${level})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qrvl_apply_precompiled_headers)

# Sources that cannot share a batch, relative to the repository root: they define a file-local name
# (a constant, a helper, a fixture) that another source of the same target defines too, or include
# headers that clash with another source's (the X11 headers define True, False and None; two of
# our headers each have their own font-style constants). Giving the name a distinct spelling lets a
# source join the batches again.
set(QRVL_UNITY_ALONE
  modules/contacts/field_grid_dates.cpp
  app/widgets/mail_handoff.cpp
  app/widgets/menu_builders.cpp
  controls/planner/day_planner_paint.cpp
  controls/planner/month_planner.cpp
  controls/planner/month_planner_paint.cpp
  controls/planner/planner_draw.cpp
  controls/planner/planner_types.cpp
  controls/planner/year_planner_paint.cpp
  db/cipher/square.cpp
  db/cipher/twofish.cpp
  exchange/importexport/commands/list_export_commands.cpp
  exchange/importexport/dialogs/container_source.cpp
  exchange/importexport/dialogs/csv_import_dialog.cpp
  exchange/importexport/dialogs/event_period_dialogs.cpp
  exchange/importexport/dialogs/file_name_dialog.cpp
  exchange/importexport/dialogs/imp_notes_dialog.cpp
  exchange/importexport/dialogs/impical_dialog.cpp
  exchange/importexport/dialogs/notes_select_dialog.cpp
  exchange/importexport/dialogs/select_dialogs.cpp
  exchange/importexport/icalendar/ical_import.cpp
  exchange/importexport/icalendar/ical_import_run.cpp
  exchange/importexport/notes_html/docx_writer.cpp
  exchange/importexport/notes_html/html_writer.cpp
  exchange/importexport/notes_html/note_export.cpp
  exchange/importexport/notes_html/note_import.cpp
  items/modules/note_pages.cpp
  items/modules/todo_repeat.cpp
  items/views/item_view_texts.cpp
  items/views/schedule_view.cpp
  items/views/task_view.cpp
  items/views/todo_view.cpp
  items/views/trash_views.cpp
  mail/engine/graph_worker.cpp
  modules/contacts/contact_list_delegate.cpp
  modules/contacts/contacts_form_cells.cpp
  modules/contacts/contacts_form_groups.cpp
  modules/mailsetup/account_wizard.cpp
  modules/mailsetup/accounts_dialog.cpp
  modules/mailsetup/imap_folders_dialog.cpp
  modules/mailsetup/mail_sign_in.cpp
  modules/message/att_man_form_lists.cpp
  modules/message/tags_frame_chips.cpp
  modules/pgp/pgp_keys_form.cpp
  modules/pgp/pgp_keys_logic.cpp
  modules/pgp/pgp_new_key.cpp
  ui/common/contact_for_address.cpp
  tests/app/core/xml_document_test.cpp
  tests/app/start/startup_test.cpp
  tests/app/utils/html_text_test.cpp
  tests/app/utils/internet_test.cpp
  tests/app/vcard/vcard_test.cpp
  tests/controls/planner/day_planner_test.cpp
  tests/controls/planner/display_items_test.cpp
  tests/controls/planner/planner_base_test.cpp
  tests/controls/planner/planner_interaction_test.cpp
  tests/controls/planner/planner_layout_test.cpp
  tests/controls/planner/year_planner_test.cpp
  tests/db/cipher/cipher_mode_test.cpp
  tests/e2e/pop3_smtp_road_test.cpp
  tests/exchange/importexport/icalendar/ical_import_test.cpp
  tests/exchange/importexport/icalendar/ical_objects_test.cpp
  tests/exchange/importexport/icalendar/rrule_text_test.cpp
  tests/exchange/importexport/outlook/outlook_mail_test.cpp
  tests/exchange/importexport/outlook/outlook_pst_file_test.cpp
  tests/items/data/blob_store_test.cpp
  tests/items/modules/category_deletion_test.cpp
  tests/items/modules/day_layout_test.cpp
  tests/items/modules/event_delete_test.cpp
  tests/items/modules/event_list_test.cpp
  tests/items/modules/item_icons_test.cpp
  tests/items/modules/reminders_test.cpp
  tests/items/modules/schedule_database_test.cpp
  tests/mail/engine/imap4_commands_test.cpp
  tests/mail/engine/imap4_dovecot_test.cpp
  tests/mail/engine/imap_worker_test.cpp
  tests/mail/engine/mail_check_test.cpp
  tests/mail/engine/mail_send_test.cpp
  tests/mail/mime/hostile_servers_test.cpp
  tests/mail/mime/message_reader_test.cpp
  tests/mail/pgp/pgp_reader_test.cpp
  tests/mail/pgp/pgp_store_test.cpp
  tests/modules/message/tags_frame_test.cpp
  tests/platform/desktop/global_hotkeys_test.cpp
  tests/platform/line_connection_tls_test.cpp
  tests/sync/cloud/cloud_event_copy_test.cpp
  tests/ui/common/attachments_frame_test.cpp
  tests/ui/common/attachments_xdrag_test.cpp
  tests/ui/common/rem_before_dialog_test.cpp
  tests/ui/main/main_form_keys_view_test.cpp
  tests/ui/main/navigation_panel_test.cpp
  tests/ui/richtext/editor/page_tab_commands_test.cpp
  tests/ui/richtext/editor/selection_title_test.cpp
  tests/ui/richtext/spelling/spell_test_support.cpp
  tests/ui/tabs/tab_layout_test.cpp
  ui/common/calendar_reminder_list.cpp
  ui/common/category_picker.cpp
  ui/common/password_dialog.cpp
  ui/common/repeat_task_dialog.cpp
  ui/common/tagedit/tag_edit_logic.cpp
  ui/main/auto_update_form.cpp
  ui/main/languages_dialog.cpp
  ui/main/main_form_dialogs.cpp
  ui/main/main_form_idle.cpp
  ui/main/main_form_keys.cpp
  ui/main/main_form_update.cpp
  ui/main/main_window_logic.cpp
  ui/main/navigation_panel.cpp
  ui/main/new_pass_dialog.cpp
  ui/main/tag_menu_colors.cpp
  ui/richtext/dialogs/style_dialog_keys.cpp
)

# A type in an anonymous namespace is fine in its own source; GCC only warns about a member of
# such a type because the batch includes that source like a header.
function(qrvl_unity_quiet_subobject_linkage target)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Marks the target's sources listed in QRVL_UNITY_ALONE so that they compile alone.
function(qrvl_unity_skip_alone target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(relative IN_LIST QRVL_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# qrvl_unity_library(<target>): called for each library of qrvl_add_library.
function(qrvl_unity_library target)
  if(NOT QRVL_UNITY_LIBRARIES)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                        UNITY_BUILD_BATCH_SIZE ${QRVL_UNITY_LIBRARY_BATCH_SIZE})
  qrvl_unity_quiet_subobject_linkage(${target})
  qrvl_unity_skip_alone(${target})
endfunction()

# qrvl_unity_test_program(<target>): called from the folder that adds the test program. Errors
# still name the source file and line, since a batch only includes the sources.
function(qrvl_unity_test_program target)
  if(QRVL_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:${QRVL_TEST_OPTIMIZATION}>)
  endif()
  if(NOT QRVL_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                        UNITY_BUILD_BATCH_SIZE ${QRVL_UNITY_BATCH_SIZE})
  qrvl_unity_quiet_subobject_linkage(${target})
  qrvl_unity_skip_alone(${target})
endfunction()
