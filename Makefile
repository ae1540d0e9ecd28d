# make run   installs what is missing, builds and starts the editor.
# make test  installs what is missing, builds with sanitizers and runs ctest;
#            beside it builds the fuzz targets with clang and replays each
#            target's seeds and kept crashers.
JOBS ?= $(shell nproc)
BUILD_RUN ?= build
BUILD_TEST ?= build-test
BUILD_FUZZ ?= build-fuzz

.PHONY: run test deps build build-test build-fuzz bench clean install

deps:
	./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_TESTS=OFF
	cmake --build $(BUILD_RUN) -j $(JOBS)

run: build
	./$(BUILD_RUN)/korvane46

# make install [PREFIX=/usr/local] [DESTDIR=...]: the programs, their data,
# plug-ins, desktop entries, MIME types and icons under the prefix.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_RUN) --prefix $(PREFIX)

build-test: deps
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_TESTS=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)

build-fuzz: deps
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
		-DKORVANE_FUZZ=ON -DKORVANE_TESTS=OFF
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target korvane_fuzz

test: build-test build-fuzz
	cd $(BUILD_FUZZ) && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD_TEST) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_TESTS=OFF -DKORVANE_BENCH=ON
	cmake --build build-bench -j $(JOBS)

clean:
	rm -rf $(BUILD_RUN) $(BUILD_TEST) $(BUILD_FUZZ) build-bench
