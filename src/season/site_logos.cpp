/*
 * Checks the logo files a league names and pairs each with its team. readSiteLogos reads the
 * distinct paths that logoPaths lists and hands the bytes to siteLogos, which a caller already
 * holding the bytes can use directly. siteLogos finds each team's file, tests its size and then
 * its content through logoProblem; the first failure ends the run and no logos are returned. An
 * SVG is checked by scanning its text, without an XML parser.
 */
#include "season/site_logos.h"

#include <algorithm>

#include "input/read_only_file.h"
#include "output/utf8.h"

namespace quillorn::season {
namespace {

constexpr std::string_view pngSignature = "\x89PNG\r\n\x1A\n";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// Changes A to Z only and keeps the length, so the bytes of other UTF-8 characters stay as they
// are.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Where the first element of an XML text begins: past a byte order mark,
// white space, the XML declaration, comments and a document type.
std::size_t firstElement(std::string_view text) {
    std::size_t at = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        while (at < text.size() && isSpace(text[at])) ++at;
        const std::string_view rest = text.substr(at);
        std::string_view close;
        if (rest.starts_with("<?"))
            close = "?>";
        else if (rest.starts_with("<!--"))
            close = "-->";
        else if (rest.starts_with("<!DOCTYPE"))
            close = ">";
        else
            return at;
        // The search starts past the two opening characters, so the "?" of "<?>" does not serve as
        // part of its own close.
        const std::size_t end = text.find(close, at + 2);
        // An unclosed construct leaves no first element: svgProblem then gets an empty view and
        // refuses the file.
        if (end == std::string_view::npos) return text.size();
        at = end + close.size();
    }
}

// Whether a tag of the (lowered) text has an event attribute: one whose
// name begins with "on", as onload= and onclick= do (text between tags,
// and quoted values, may hold "on" as they like).
bool hasEventAttribute(std::string_view low) {
    std::size_t i = 0;
    auto nameEnd = [&](char c) { return isSpace(c) || c == '=' || c == '>' || c == '/'; };
    while ((i = low.find('<', i)) != std::string_view::npos) {
        ++i;
        if (i >= low.size() || !isLetter(low[i])) continue;  // a closing tag, a comment
        while (i < low.size() && !nameEnd(low[i])) ++i;      // the element's name
        for (;;) {
            while (i < low.size() && (isSpace(low[i]) || low[i] == '/')) ++i;
            if (i >= low.size() || low[i] == '>') break;
            const std::size_t name = i;
            while (i < low.size() && !nameEnd(low[i])) ++i;
            // The prefix alone decides, with or without a value, so an attribute named "one"
            // counts too.
            if (low.substr(name, i - name).starts_with("on")) return true;
            while (i < low.size() && isSpace(low[i])) ++i;
            if (i >= low.size() || low[i] != '=') continue;
            ++i;
            while (i < low.size() && isSpace(low[i])) ++i;
            // A quoted value is skipped whole: with a="x > y" onload="f()" the inner ">" does not
            // end the tag, and onload is still reached.
            if (i < low.size() && (low[i] == '"' || low[i] == '\'')) {
                const std::size_t close = low.find(low[i], i + 1);
                i = close == std::string_view::npos ? low.size() : close + 1;
            } else {
                while (i < low.size() && !isSpace(low[i]) && low[i] != '>') ++i;
            }
        }
    }
    return false;
}

std::string svgProblem(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = utf8Length(bytes, i);
        // A length of 0 has to return here, as i would never move on.
        if (n == 0 || bytes[i] == '\0') return "is no SVG file (not UTF-8 text)";
        i += n;
    }
    const std::string low = lowered(bytes);
    // These are looked for anywhere in the lowered text, so one inside a comment refuses the file
    // too.
    for (const auto& [text, what] : {
             std::pair<std::string_view, std::string_view>{"<script", "a <script> element"},
             {"<foreignobject", "a <foreignObject> element"},
             {"javascript:", "a javascript: link"},
             {"<!entity", "an <!ENTITY> declaration"},
             {"&#", "a character reference (&#...;), which could spell a script's name"},
         }) {
        if (low.find(text) != std::string::npos)
            return "is refused as a logo: it holds " + std::string(what) +
                   ", and a logo is to have no script";
    }
    if (hasEventAttribute(low))
        return "is refused as a logo: it holds an event attribute (on...=), and a logo is to "
               "have no script";
    // Taken from bytes, not from low: an element name in upper case is refused.
    const std::string_view first = bytes.substr(firstElement(bytes));
    // The character after the name must end it, or "<svgx" would pass; the size test comes first
    // so that first[4] exists.
    if (!first.starts_with("<svg") || first.size() < 5 ||
        !(isSpace(first[4]) || first[4] == '>' || first[4] == '/'))
        return "is no SVG file (its first element is not <svg>)";
    return {};
}

}  // namespace

std::vector<std::string> logoPaths(const League& league) {
    std::vector<std::string> paths;
    for (const LeagueTeam& team : league.teams) {
        if (!team.logo.empty() && std::find(paths.begin(), paths.end(), team.logo) == paths.end())
            paths.push_back(team.logo);
    }
    return paths;
}

std::string logoProblem(std::string_view path, std::string_view bytes) {
    // The path's kind picks the check, and whatever is not ".svg" has to begin as a PNG.
    if (logoKind(path) == ".svg") return svgProblem(bytes);
    if (!bytes.starts_with(pngSignature)) return "is no PNG file (it does not begin as one)";
    return {};
}

Result<std::vector<SiteLogo>> siteLogos(const League& league, std::span<const BookFile> files) {
    std::vector<SiteLogo> logos;
    for (const LeagueTeam& team : league.teams) {
        if (team.logo.empty()) continue;
        const auto file = std::find_if(files.begin(), files.end(),
                                       [&](const BookFile& f) { return f.name == team.logo; });
        if (file == files.end())
            return Failure{Failure::Kind::Open, team.logo, "the logo was not given", {}};
        // Tested here as well as in the reader, because a caller may hand over bytes that never
        // went through readSmallText.
        if (file->bytes.size() > static_cast<std::size_t>(largestLogo))
            return Failure{Failure::Kind::TooLarge, team.logo, std::string(logoTooLarge), {}};
        if (const std::string why = logoProblem(team.logo, file->bytes); !why.empty())
            return Failure{Failure::Kind::Damaged, team.logo, why, {}};
        logos.push_back({team.abbreviation, std::string(logoKind(team.logo)), file->bytes});
    }
    return logos;
}

Result<std::vector<SiteLogo>> readSiteLogos(std::string_view leaguePath, const League& league) {
    // The league file's folder as its path spells it, its separator kept.
#ifdef _WIN32
    const std::size_t cut = leaguePath.find_last_of("/\\");
#else
    const std::size_t cut = leaguePath.rfind('/');
#endif
    // "leagues/a.txt" gives "leagues/"; a bare file name gives an empty folder, so its logos are
    // looked for from the current directory.
    const std::string folder(cut == std::string_view::npos ? std::string_view{}
                                                           : leaguePath.substr(0, cut + 1));
    std::vector<BookFile> files;
    for (const std::string& logo : logoPaths(league)) {
        Result<std::string> bytes = readSmallText(folder + logo, largestLogo, logoTooLarge);
        if (!bytes) {
            Failure failure = bytes.failure();
            failure.path = folder + logo;
            return failure;
        }
        files.push_back({logo, std::move(*bytes)});
    }
    Result<std::vector<SiteLogo>> logos = siteLogos(league, files);
    if (!logos) {
        Failure failure = logos.failure();
        // siteLogos reports the path as the league file gives it, so the folder is put in front
        // here.
        failure.path = folder + failure.path;
        return failure;
    }
    return logos;
}

}  // namespace quillorn::season
