#include "season/page_template.h"

#include <functional>
#include <memory>

#include "output/utf8.h"
#include "season/template_data.h"

namespace quillorn::season {
namespace {

// The invisible and bidirectional format characters, which a page must not
// hold raw: they hide or reverse the text around them.
bool isFormatCharacter(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// A character shown as it is: printable ASCII but for the markup characters.
bool isPlain(char c) {
    return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
}

}  // namespace

std::string htmlText(std::string_view text) {
    // Most values are plain (numbers, abbreviations, a chart's path): those
    // are copied whole.
    std::size_t plain = 0;
    while (plain < text.size() && isPlain(text[plain])) ++plain;
    std::string out(text.substr(0, plain));
    if (plain == text.size()) return out;
    out.reserve(text.size());
    for (std::size_t i = plain; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            case '\'':
                out += "&#39;";
                continue;
            default:
                break;
        }
        if (c < 0x20 || c == 0x7F) {
            out += "&#" + std::to_string(c == 0x7F ? 0x2421 : 0x2400 + c) + ";";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::optional<Utf8Character> ch = decodeUtf8(text.substr(i)); ch) {
            const std::size_t n = ch->length;
            const char32_t point = ch->code;
            if (isFormatCharacter(point)) {
                static constexpr char hex[] = "0123456789ABCDEF";
                out += "&lt;U+";
                for (int shift = 12; shift >= 0; shift -= 4) out += hex[point >> shift & 0xF];
                out += "&gt;";
            } else {
                out.append(text.substr(i, n));
            }
            i += n - 1;
        } else {
            out += "&#" + std::to_string(c) + ";";
        }
    }
    return out;
}

struct PageTemplate::Parsed {
    kainjow::mustache::mustache view;
};

PageTemplate::PageTemplate(std::unique_ptr<Parsed> parsed) : parsed_(std::move(parsed)) {}
PageTemplate::PageTemplate(const PageTemplate& other)
    : parsed_(std::make_unique<Parsed>(*other.parsed_)) {}
PageTemplate& PageTemplate::operator=(const PageTemplate& other) {
    if (this != &other) parsed_ = std::make_unique<Parsed>(*other.parsed_);
    return *this;
}
PageTemplate::PageTemplate(PageTemplate&&) noexcept = default;
PageTemplate& PageTemplate::operator=(PageTemplate&&) noexcept = default;
PageTemplate::~PageTemplate() = default;

Result<PageTemplate> PageTemplate::parse(std::string_view name, std::string_view text) {
    auto parsed = std::make_unique<Parsed>(Parsed{kainjow::mustache::mustache(std::string(text))});
    if (!parsed->view.is_valid())
        return Failure{Failure::Kind::Damaged, std::string(name), parsed->view.error_message(), {}};
    // Values as the book shows text: markup characters as entities, the
    // bidirectional and invisible controls as their names.
    parsed->view.set_custom_escape([](const std::string& value) { return htmlText(value); });
    return PageTemplate(std::move(parsed));
}

namespace templates {

namespace {

using Items = kainjow::mustache::list;

// value made the text, written into its room where it is a text already.
void writeText(Data& value, const std::string& text) {
    if (value.is_string())
        const_cast<std::string&>(value.string_value()) = text;
    else
        value = Data(text);
}

}  // namespace

void put(Data& d, const std::string& name, const std::string& text) {
    Data& value = d[name];
    if (text.empty())
        value = Data(false);
    else
        writeText(value, text);
}

void put(Data& d, const std::string& name, bool value) {
    // Copied in, as copying a truth value costs nothing, where the place made
    // for a new name (operator[]) is an empty object made only to be dropped.
    d.set(name, Data(value));
}

void put(Data& d, const std::string& name, Data&& value) {
    d[name] = std::move(value);
}

void append(Data& list, Data&& value) {
    const_cast<Items&>(list.list_value()).push_back(std::move(value));
}

Data listWithRoom(std::size_t size) {
    Data list(Data::type::list);
    const_cast<Items&>(list.list_value()).reserve(size);
    return list;
}

Data listOf(std::span<const std::string> texts) {
    Data list = listWithRoom(texts.size());
    for (const std::string& text : texts) append(list, Data(text));
    return list;
}

Data& listTo(Data& place, std::size_t size) {
    if (!place.is_list()) place = Data(Data::type::list);
    Items& items = const_cast<Items&>(place.list_value());
    if (items.size() > size)
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(size), items.end());
    items.reserve(size);
    while (items.size() < size) items.emplace_back();
    return place;
}

Data& itemAt(Data& list, std::size_t i) {
    return const_cast<Items&>(list.list_value())[i];
}

Data& objectAt(Data& d, const std::string& name) {
    Data& place = d[name];
    if (!place.is_object()) place = Data();
    return place;
}

void putTexts(Data& place, std::span<const std::string> texts) {
    listTo(place, texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) writeText(itemAt(place, i), texts[i]);
}

void render(const PageTemplate& page, const Data& data, std::string& out) {
    page.parsed().view.render(data, [&out](const std::string& text) { out += text; });
}

Data MadeLists::list(std::size_t size, Make make) {
    // An empty list in the page's data, known by the address of its vector,
    // which stays where it is when the list is moved (it is held by pointer).
    Data list(Data::type::list);
    if (size > 0)
        lists_.push_back({&list.list_value(), size, std::move(make), nullptr, nullptr, 0});
    return list;
}

const Data* MadeLists::shown(const Data* value) {
    if (value == nullptr || !value->is_list()) return value;
    Made* found = nullptr;
    for (Made& made : lists_) {
        if (made.held == &value->list_value()) found = &made;
    }
    if (found == nullptr) return value;
    if (!found->standIns) {
        // The stand-ins of a list no section is in are no longer looked at:
        // the engine walks a list right where it is handed it.
        for (Made& made : lists_) {
            if (made.itemsBegun == 0) made.standIns.reset();
        }
        found->standIns = std::make_unique<Data>(Data::type::list);
        auto& items = const_cast<Items&>(found->standIns->list_value());
        items.reserve(found->size);
        for (std::size_t i = 0; i < found->size; ++i) items.emplace_back(true);
    }
    return found->standIns.get();
}

MadeLists::Made* MadeLists::listOf(const Data* item) {
    const std::less<const Data*> before;
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it) {
        if (!it->standIns) continue;
        const Data* first = it->standIns->list_value().data();
        if (!before(item, first) && before(item, first + it->size)) return &*it;
    }
    return nullptr;
}

namespace {

// The engine's context, where a made list is named and where an item of one
// begins: the list's stand-ins handed over in its place, the item's data made
// and looked in in the item's place, kept until the item's section ends.
class MadeContext : public kainjow::mustache::context<std::string> {
  public:
    MadeContext(const Data* page, MadeLists& lists) : context(page), lists_(lists) {}

    void push(const Data* data) override {
        Frame frame{nullptr, nullptr, lists_.count()};
        if (MadeLists::Made* list = lists_.listOf(data)) {
            const auto index = static_cast<std::size_t>(data - list->standIns->list_value().data());
            ++list->itemsBegun;
            frame.list = list;
            frame.made = list->spare ? std::move(list->spare) : std::make_unique<Data>();
            list->make(index, *frame.made);
            data = frame.made.get();
        }
        frames_.push_back(std::move(frame));
        context::push(data);
    }

    void pop() override {
        context::pop();
        if (Frame& frame = frames_.back(); frame.list) {
            --frame.list->itemsBegun;
            lists_.forgetFrom(frame.listsBefore);
            frame.list->spare = std::move(frame.made);
        }
        frames_.pop_back();
    }

    const Data* get(const std::string& name) const override {
        return lists_.shown(context::get(name));
    }

  private:
    struct Frame {
        std::unique_ptr<Data> made;  // the item's data; null: no made list's item
        MadeLists::Made* list;       // the list it is an item of
        std::size_t listsBefore;     // the lists made with it end with it
    };
    MadeLists& lists_;
    std::vector<Frame> frames_;
};

// The engine's output stream, appending to a string.
struct Appending {
    std::string& out;
    Appending& operator<<(const std::string& text) {
        out += text;
        return *this;
    }
};

}  // namespace

void render(const PageTemplate& page, const Data& data, MadeLists& lists, std::string& out) {
    MadeContext context(&data, lists);
    Appending stream{out};
    page.parsed().view.render(context, stream);
}

}  // namespace templates
}  // namespace quillorn::season
