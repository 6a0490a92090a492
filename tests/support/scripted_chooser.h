// A FileChooser that gives scripted answers and records each question: the
// one the tests of the run and of both dialogs answer with.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "run/file_chooser.h"

namespace quillorn::test {

struct ChooserCall {
    enum Kind { Input, Output } kind;
    WindowHandle owner;
    std::string suggestedName;  // for Output
};

class ScriptedChooser final : public FileChooser {
  public:
    // Answered in order, input and output questions alike; a cancel once used up.
    std::deque<std::optional<std::string>> answers;
    std::vector<ChooserCall> calls;

    std::optional<std::string> chooseInput(WindowHandle owner) override {
        calls.push_back({ChooserCall::Input, owner, {}});
        return next();
    }
    std::optional<std::string> chooseOutput(WindowHandle owner,
                                            const std::string& suggestedName) override {
        calls.push_back({ChooserCall::Output, owner, suggestedName});
        return next();
    }

    // Each question in turn: "input", or the name an output file was offered.
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        for (const ChooserCall& call : calls)
            out.push_back(call.kind == ChooserCall::Input ? "input" : call.suggestedName);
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
