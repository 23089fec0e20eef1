// Runs every file of a corpus folder through the fuzz entry point, as a plain test. The seeds
// (real save files, named *.save and *.save.bak) must also decode: a seed that stopped
// decoding means the format changed under the files players have.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "saving/BinaryFormatter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const tether::BinaryFormatter formatter;
    std::size_t count = 0, seeds = 0;
    int failures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++count;
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".save") || name.ends_with(".save.bak")) {
            ++seeds;
            tether::SaveValue value;
            tether::BinaryFormatter::DecodeError error;
            if (!formatter.Deserialize(bytes, value, error)) {
                std::fprintf(stderr, "seed %s no longer decodes: %s\n", name.c_str(), error.ToString().c_str());
                ++failures;
            }
        }
    }
    std::printf("replayed %zu inputs, %zu of them seeds\n", count, seeds);
    // An empty corpus means the seeds went missing: that is a failure, not a pass.
    return count > 0 && seeds > 0 && failures == 0 ? 0 : 1;
}
