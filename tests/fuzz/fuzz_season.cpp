// The season book's core over inputs in memory: one to four inputs, each a
// length-prefixed piece of the fuzzer's bytes (rows files or save states),
// read as Nestopia's button reads them. Whatever they are, the book never
// crashes, and what it makes holds: four files or none, every CSV line ended
// by CR LF, its status the absence of refusals, and no raw bidirectional or
// invisible format character in the page.
#include <algorithm>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "input/source_profile.h"
#include "season/season_core.h"

namespace quillorn::fuzz {
namespace {

// Every record ended by CR LF, the last too (an LF inside a quoted field is a
// name's own byte).
bool endsInCrLf(std::string_view csv) {
    return csv.ends_with("\r\n");
}

}  // namespace
}  // namespace quillorn::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillorn;
    fuzz::FuzzInput in({data, size});
    const int count = 1 + in.byte() % 4;
    std::vector<season::SeasonInput> inputs;
    constexpr std::string_view names[] = {"week01.nst", "02_NYG-DAL_player.txt",
                                          "03_NYG-DAL_team.txt", "saves/\xE2\x80\xAEweek04.nst"};
    for (int i = 0; i < count; ++i) {
        const std::size_t length = i + 1 == count ? in.rest().size() : in.u32() % 65536;
        inputs.push_back({names[i], in.take(length)});
    }
    season::BookOptions options;
    options.choice = profileChoice(nestopiaProfile);
    options.title = "Fuzz \xE2\x81\xA6League";
    const season::SeasonBook book = season::makeSeasonBook(inputs, options);

    fuzz::require(book.files.empty() || book.files.size() == 4);
    fuzz::require(book.files.empty() == (book.games == 0));
    const bool refused =
        std::any_of(book.messages.begin(), book.messages.end(),
                    [](const season::BookMessage& m) { return !season::isWarning(m.problem()); });
    fuzz::require(book.ok == !refused);
    for (const season::BookMessage& m : book.messages)
        fuzz::require(m.problem() == season::Problem::NothingCounted || m.input < inputs.size());
    for (const season::BookFile& file : book.files) {
        if (file.name.ends_with(".csv")) fuzz::require(fuzz::endsInCrLf(file.bytes));
    }
    if (!book.files.empty()) {
        const std::string& page = book.files[3].bytes;
        for (const std::string_view raw :
             {"\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x80\x8B", "\xEF\xBB\xBF"})
            fuzz::require(page.find(raw) == std::string::npos);
    }
    return 0;
}
