# Front door for people: every target installs what is missing, configures and builds first.
BUILD        ?= build
BUILD_TYPE   ?= RelWithDebInfo
CMAKE_FLAGS  ?=
JOBS         ?= $(shell nproc)
TEST_ENV      = QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
FUZZ_SECONDS ?= 60

.PHONY: all deps build run test test-sanitize fuzz bench gallery screenshots install package clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/varnosk

test: build
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

test-sanitize:
	$(MAKE) test BUILD=build-sanitize BUILD_TYPE=Debug \
		CMAKE_FLAGS="$(CMAKE_FLAGS) -DVARNOSK_SANITIZE=ON"

# Each fuzz target runs FUZZ_SECONDS from its seeds, in a clang build of its own.
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_COMPILER=clang++ -DVARNOSK_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	tests/fuzz/run-fuzzers build-fuzz $(FUZZ_SECONDS)

bench:
	$(MAKE) build BUILD=build-release BUILD_TYPE=Release CMAKE_FLAGS="$(CMAKE_FLAGS) -DBUILD_TESTING=OFF"
	cmake --build build-release --target bench

gallery: build
	cmake --build $(BUILD) --target gallery

screenshots: build
	cmake --build $(BUILD) --target screenshots

install: build
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# The Debian package, $(BUILD)/varnosk_VERSION-REVISION_ARCH.deb.
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf build build-sanitize build-release build-fuzz
