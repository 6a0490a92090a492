// A chooser that gives scripted answers and records each question: the one
// the tests of the run and of both dialogs answer with.
#pragma once

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "run/file_chooser.h"

namespace quillorn::test {

struct ChooserCall {
    enum Kind { Input, Output, Inputs, Details, Emulator, Folder, Replace } kind;
    WindowHandle owner;
    std::string suggestedName;              // for Output
    std::vector<std::string> paths;         // for Replace: those that exist
    std::size_t count = 0;                  // for Emulator: the inputs without a signature
    std::optional<SourceKind> suggested{};  // for Emulator: the one suggested first
};

class ScriptedChooser final : public BookChooser {
  public:
    // Answered in order, input, output and folder questions alike; a cancel
    // once used up.
    std::deque<std::optional<std::string>> answers;
    // The season book's inputs, in order; an empty set cancels, as does
    // the question once they are used up.
    std::deque<std::vector<std::string>> inputSets;
    // The title and labels file of each book, in order; the book's own title
    // and no labels once used up (a cancel: nothing in the deque's place).
    std::deque<std::optional<BookDetails>> details;
    // The emulators of the inputs without a signature, in order; a cancel
    // once used up.
    std::deque<std::optional<SourceProfile>> emulators;
    // Whether existing files may be replaced, asked only when one of the paths
    // names something; No once used up.
    std::deque<bool> replaceAnswers;
    std::vector<ChooserCall> calls;

    std::optional<std::string> chooseInput(WindowHandle owner) override {
        calls.push_back({ChooserCall::Input, owner, {}, {}, 0});
        return next();
    }
    std::optional<std::string> chooseOutput(WindowHandle owner,
                                            const std::string& suggestedName) override {
        calls.push_back({ChooserCall::Output, owner, suggestedName, {}});
        return next();
    }

    std::optional<std::vector<std::string>> chooseInputs(WindowHandle owner) override {
        calls.push_back({ChooserCall::Inputs, owner, {}, {}, 0});
        if (inputSets.empty()) return std::nullopt;
        std::vector<std::string> answer = std::move(inputSets.front());
        inputSets.pop_front();
        if (answer.empty()) return std::nullopt;
        return answer;
    }
    std::optional<BookDetails> chooseDetails(WindowHandle owner) override {
        calls.push_back({ChooserCall::Details, owner, {}, {}, 0});
        if (details.empty()) return BookDetails{};
        const std::optional<BookDetails> answer = details.front();
        details.pop_front();
        return answer;
    }
    std::optional<SourceProfile> chooseEmulator(WindowHandle owner, std::size_t count,
                                                std::optional<SourceKind> suggested) override {
        calls.push_back({ChooserCall::Emulator, owner, {}, {}, count, suggested});
        if (emulators.empty()) return std::nullopt;
        const std::optional<SourceProfile> answer = emulators.front();
        emulators.pop_front();
        return answer;
    }
    std::optional<std::string> chooseFolder(WindowHandle owner) override {
        calls.push_back({ChooserCall::Folder, owner, {}, {}, 0});
        return next();
    }
    bool mayReplace(WindowHandle owner, const std::vector<std::string>& paths) override {
        std::vector<std::string> existing;
        for (const std::string& path : paths) {
            std::error_code error;
            if (std::filesystem::exists(std::filesystem::symlink_status(path, error)))
                existing.push_back(path);
        }
        if (existing.empty()) return true;
        calls.push_back({ChooserCall::Replace, owner, {}, existing, 0});
        if (replaceAnswers.empty()) return false;
        const bool answer = replaceAnswers.front();
        replaceAnswers.pop_front();
        return answer;
    }

    // Each question in turn: "input", the name an output file was offered,
    // or "inputs", "details", "emulator", "folder", "replace".
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        for (const ChooserCall& call : calls) {
            switch (call.kind) {
                case ChooserCall::Input:
                    out.push_back("input");
                    break;
                case ChooserCall::Output:
                    out.push_back(call.suggestedName);
                    break;
                case ChooserCall::Inputs:
                    out.push_back("inputs");
                    break;
                case ChooserCall::Details:
                    out.push_back("details");
                    break;
                case ChooserCall::Emulator:
                    out.push_back("emulator");
                    break;
                case ChooserCall::Folder:
                    out.push_back("folder");
                    break;
                case ChooserCall::Replace:
                    out.push_back("replace");
                    break;
            }
        }
        return out;
    }
    // The owner of each question in turn.
    std::vector<WindowHandle> owners() const {
        std::vector<WindowHandle> out;
        for (const ChooserCall& call : calls) out.push_back(call.owner);
        return out;
    }

  private:
    std::optional<std::string> next() {
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

}  // namespace quillorn::test
