# The two commands of README.md. Both install what is missing, configure and build; they are safe
# to run again. BUILD_DIR and JOBS may be set on the command line.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build deps configure clean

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
