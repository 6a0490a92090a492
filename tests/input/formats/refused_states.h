// What every refused save state must show, whatever table it comes from: the
// walk refuses it with the reason expected (no signature, damaged, or larger
// than any save state), leaves the path for the caller, and the same bytes
// in a file are refused the same way.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "input/formats/save_state_formats.h"
#include "input/save_state.h"
#include "support/test_support.h"

namespace quillorn::test {

inline void expectRefused(std::span<const std::uint8_t> file,
                          std::optional<formats::StateFormat> format, const std::string& reason) {
    const Result<formats::WalkedState> walked = formats::walkSaveState(file, format);
    ASSERT_FALSE(walked.ok());
    const Failure& failure = walked.failure();
    EXPECT_NE(failure.reason.find(reason), std::string::npos) << failure.reason;
    const bool noSignature = failure.reason.starts_with("has no known save-state signature");
    const bool tooLarge =
        failure.reason.find("more than any save state holds") != std::string::npos;
    EXPECT_EQ(failure.kind, noSignature ? Failure::Kind::NoSignature
                            : tooLarge  ? Failure::Kind::TooLarge
                                        : Failure::Kind::Damaged);
    EXPECT_EQ(failure.path, "");

    TempDir dir;
    writeFile(dir / "week07.state", std::string(file.begin(), file.end()));
    const Result<SaveState> onDisk =
        openSaveState((dir / "week07.state").string(), formatChoice(format));
    ASSERT_FALSE(onDisk.ok());
    // Under auto, a file of no signature is tried at the emulators' fixed
    // offsets too, which the reason goes on to tell of.
    if (noSignature && !format)
        EXPECT_TRUE(onDisk.failure().reason.starts_with(failure.reason + ", and its bytes make"))
            << onDisk.failure().reason;
    else
        EXPECT_EQ(onDisk.failure().reason, failure.reason);
    EXPECT_EQ(onDisk.failure().kind, failure.kind);
}

}  // namespace quillorn::test
