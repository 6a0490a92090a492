// The data a PageTemplate renders (kainjow's mustache data), and how it is
// built: for the files that make a page's data (season_page.cpp,
// site_pages.cpp), the only ones that see the engine's header.
#pragma once

#include <deque>
#include <functional>
#include <kainjow/mustache.hpp>
#include <memory>
#include <span>
#include <string>

#include "season/page_template.h"

namespace quillorn::season::templates {

using Data = kainjow::mustache::data;

// A name of a page's tree: an empty text is false, so that {{#note}}...{{/note}}
// shows nothing for a game without one. A text put in place of another is
// written into its room.
void put(Data& d, const std::string& name, const std::string& text);
void put(Data& d, const std::string& name, bool value);
// Each value is moved into the place made for it: kainjow's data takes a
// child by copy (set, push_back), which copies its whole subtree, so that a
// page's tree is built once and never copied.
void put(Data& d, const std::string& name, Data&& value);
void append(Data& list, Data&& value);

// A list with room for size items, so that appending never moves it: kainjow's
// data has no move that cannot throw, so a vector of them copies every item
// (and its subtree) each time it grows.
Data listWithRoom(std::size_t size);
// A list of texts, each {{.}} in its section.
Data listOf(std::span<const std::string> texts);

// A tree used again for the next page of its kind: each place keeps what it
// had where it can, so a page costs few allocations. The list at place made
// size items long (those it had kept); its item i; the object of name in d
// (made one where it is none); the list of texts at place, each written into
// the room of the text before it (an empty one a text too, as in listOf).
Data& listTo(Data& place, std::size_t size);
Data& itemAt(Data& list, std::size_t i);
Data& objectAt(Data& d, const std::string& name);
void putTexts(Data& place, std::span<const std::string> texts);

// What page renders from data, appended to out (which the caller may have
// made room in). A template is rendered by one thread at a time: kainjow may
// change it (its error), so each thread that renders has a copy.
void render(const PageTemplate& page, const Data& data, std::string& out);

// The lists of a page whose items are made one at a time as the template
// reaches them, so that a list of thousands of games never has all its
// items' data at once, nor anything of each item before a section reaches
// the list. Such a list is a real list to the engine (empty or not,
// {{^name}} and every rule of whitespace as for any list): the page's data
// holds an empty list in its place, and where the template names it the
// engine is handed a list of as many small stand-ins, made then and dropped
// once no section is in it (when the next made list is reached, or the
// page ends). An item's data is made when its section begins and dropped
// when it ends; a list made while an item is made (the games of a week)
// lasts as long as that item.
class MadeLists {
  public:
    // make(i, data) puts the i-th item's names into data: a new object, or
    // the data of an item of the list that has ended (its room used again),
    // so every item of a list puts the same names.
    using Make = std::function<void(std::size_t, Data&)>;
    // A list of size items, made by make.
    Data list(std::size_t size, Make make);

    struct Made {
        const kainjow::mustache::list* held = nullptr;  // the empty list the page's data holds
        std::size_t size = 0;
        Make make;
        std::unique_ptr<Data> standIns;  // while the template is in it
        std::unique_ptr<Data> spare;     // the data of its last item ended
        std::size_t itemsBegun = 0;      // of its items' sections, those begun and not ended
    };
    // For render: what the engine is handed for value, found in the page's
    // data: the stand-ins of a made list (made now), or value itself.
    const Data* shown(const Data* value);
    // The made list a stand-in is an item of, or null.
    Made* listOf(const Data* item);
    std::size_t count() const { return lists_.size(); }
    void forgetFrom(std::size_t at) {
        lists_.erase(lists_.begin() + static_cast<std::ptrdiff_t>(at), lists_.end());
    }

  private:
    std::deque<Made> lists_;  // a deque: an item's make may make lists as it runs
};

// render, the items of lists made as they are reached.
void render(const PageTemplate& page, const Data& data, MadeLists& lists, std::string& out);

}  // namespace quillorn::season::templates
