// The book's page and the site's pages are made from Mustache templates
// through this one engine: a template parsed once, its values written as the
// book writes text for HTML (htmlText). The data a template reads is built in
// template_data.h, which only the files that build it include.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "input/failure.h"

namespace quillorn::season {

// Text for HTML: the five markup characters as entities; valid UTF-8 kept,
// but for the invisible and bidirectional format characters (U+200B-U+200F,
// U+202A-U+202E, U+2066-U+2069, U+FEFF), shown as "<U+202E>"; every other
// byte of 0x80 or more as the Latin-1 character it is, and control bytes as
// their visible pictures (U+2400 onwards).
std::string htmlText(std::string_view text);

// A Mustache template, parsed: every {{name}} it renders written through
// htmlText. A copy is a template of its own (a thread that renders takes
// one: the engine may change a template as it renders it).
class PageTemplate {
  public:
    // Fails (Kind::Damaged, path name) for a text that is no template (a
    // section never closed, a tag never ended), with the engine's reason.
    static Result<PageTemplate> parse(std::string_view name, std::string_view text);

    PageTemplate(const PageTemplate& other);
    PageTemplate& operator=(const PageTemplate& other);
    PageTemplate(PageTemplate&&) noexcept;
    PageTemplate& operator=(PageTemplate&&) noexcept;
    ~PageTemplate();

    struct Parsed;
    // The parsed template, for template_data.h's render.
    Parsed& parsed() const { return *parsed_; }

  private:
    explicit PageTemplate(std::unique_ptr<Parsed> parsed);
    std::unique_ptr<Parsed> parsed_;
};

}  // namespace quillorn::season
