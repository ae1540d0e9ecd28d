# make run   installs what is missing, builds and starts the editor.
# make test  installs what is missing, builds with sanitizers and runs ctest.
JOBS ?= $(shell nproc)
BUILD_RUN ?= build
BUILD_TEST ?= build-test

.PHONY: run test deps build build-test bench clean

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF
	cmake --build $(BUILD_RUN) -j $(JOBS)

run: build
	./$(BUILD_RUN)/korvane46

build-test: deps
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_TESTS=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)

test: build-test
	cd $(BUILD_TEST) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF -DKORVANE_BENCH=ON
	cmake --build build-bench -j $(JOBS)

clean:
	rm -rf $(BUILD_RUN) $(BUILD_TEST) build-bench
