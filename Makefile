# The two commands of README.md. Both install what is missing, configure and build; they are safe
# to run again. BUILD_DIR and JOBS may be set on the command line.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build deps configure clean sanitize clang-build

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
# folder of their own, then each fuzzer (the build's fuzzers.txt) for FUZZ_SECONDS from a copy of
# its starting corpus, FUZZ_JOBS at once (tools/fuzz-all).
SANITIZE_DIR ?= build-sanitize
FUZZ_SECONDS ?= 30
FUZZ_JOBS ?= $(JOBS)
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
# The engine library and Qt keep some memory until the process ends; leaks are not what this run
# looks for. A finding stops the program with an error, so ctest and the fuzzers fail on it.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
               UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

sanitize: deps
	@if [ ! -f $(SANITIZE_DIR)/build.ninja ]; then \
	  CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DQRVL_LIBFUZZER=ON \
	    -DCMAKE_C_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"; fi
	cmake --build $(SANITIZE_DIR) -j$(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j$(JOBS) $(CTEST_ARGS)
	$(SANITIZE_ENV) tools/fuzz-all $(SANITIZE_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# The whole project compiled and linked by clang as well, without sanitizers and without running
# anything, so that what only clang rejects shows (.ci/run does it on machines with 8 cores or more).
CLANG_DIR ?= build-clang
clang-build: deps
	@if [ ! -f $(CLANG_DIR)/build.ninja ]; then \
	  CC=clang CXX=clang++ cmake -S . -B $(CLANG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; fi
	cmake --build $(CLANG_DIR) -j$(JOBS)
