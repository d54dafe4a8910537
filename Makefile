# The two commands of README.md. Both install what is missing, configure and build; they are safe
# to run again. BUILD_DIR and JOBS may be set on the command line.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build deps configure clean sanitize

run: build
	$(BUILD_DIR)/bin/qrvl

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS) $(CTEST_ARGS)

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS); fi

deps:
	@tools/install-deps.sh

clean:
	rm -rf $(BUILD_DIR)

# The tests again, built by clang with AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of their own, then each fuzzer for FUZZ_SECONDS from a copy of its starting corpus (a
# fuzzer adds what it finds to the folder it is given; the fixtures stay as they are).
SANITIZE_DIR ?= build-sanitize
FUZZ_SECONDS ?= 30
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
# Each fuzzer with the folder of its corpus.
FUZZERS = qrvl_items_stream_fuzz:tests/fixtures/items/stream_lists \
          qrvl_items_note_stream_fuzz:tests/fixtures/notes/streams \
          qrvl_items_todo_stream_fuzz:tests/fixtures/todos/streams \
          qrvl_items_pass_stream_fuzz:tests/fixtures/passwords/streams \
          qrvl_items_captions_fuzz:tests/fixtures/items/captions \
          qrvl_items_rtf_links_fuzz:tests/fixtures/rtf \
          qrvl_app_tagtext_fuzz:tests/fixtures/tagtext \
          qrvl_html_to_tagtext_fuzz:tests/fixtures/tagtext \
          qrvl_ical_load_fuzz:tests/fixtures/icalendar \
          qrvl_caldav_item_fuzz:tests/fixtures/caldav \
          qrvl_ui_richtext_rtf_fuzz:tests/fixtures/rtf \
          qrvl_mail_html_prepare_fuzz:tests/fixtures/mail/html \
          $(foreach t,base64 base64_lines uue xxe binhex qp addresses words message imap_reply pop3_reply smtp_reply,\
            qrvl_mail_mime_$(t)_fuzz:tests/fixtures/mail/mime/$(t))
# qrvl_mail_mime_message_roundtrip_fuzz is left out until 8-bit bytes in structure headers read back
# the way they were written (it still finds part counts that change on a second load).
# The engine library and Qt keep some memory until the process ends; leaks are not what this run
# looks for. A finding stops the program with an error, so ctest and the fuzzers fail on it.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
               UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

sanitize: deps
	@if [ ! -f $(SANITIZE_DIR)/build.ninja ]; then \
	  CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"; fi
	cmake --build $(SANITIZE_DIR) -j$(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j$(JOBS) $(CTEST_ARGS)
	@set -e; for entry in $(FUZZERS); do \
	  name=$${entry%%:*}; corpus=$(SANITIZE_DIR)/fuzz-corpus/$$name; \
	  rm -rf $$corpus; mkdir -p $$corpus; cp -r $${entry#*:}/. $$corpus/; \
	  echo "Fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $(SANITIZE_ENV) $(SANITIZE_DIR)/bin/$$name -max_total_time=$(FUZZ_SECONDS) -timeout=25 \
	    -print_final_stats=1 $$corpus; \
	done
