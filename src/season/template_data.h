// The data a PageTemplate renders (kainjow's mustache data), and how it is
// built: for the files that make a page's data (season_page.cpp,
// site_pages.cpp), the only ones that see the engine's header.
#pragma once

#include <kainjow/mustache.hpp>
#include <string>
#include <vector>

#include "season/page_template.h"

namespace quillorn::season::templates {

using Data = kainjow::mustache::data;

// A name of a page's tree: an empty text is false, so that {{#note}}...{{/note}}
// shows nothing for a game without one.
void put(Data& d, const std::string& name, const std::string& text);
void put(Data& d, const std::string& name, bool value);
// kainjow's data takes a child by copy, which copies its whole subtree: each
// child is moved into a place made for it instead, so that a page's tree is
// built once and never copied (d and list are the caller's own).
void put(Data& d, const std::string& name, Data&& value);
void append(Data& list, Data&& value);

// An empty list with room for size items: appended to, it never copies
// them (kainjow's data is copied, not moved, when its list grows).
Data list(std::size_t size);
// A list of texts, each {{.}} in its section.
Data listOf(const std::vector<std::string>& texts);

// What page renders from data, appended to out (which the caller may have
// made room in).
void render(const PageTemplate& page, const Data& data, std::string& out);

}  // namespace quillorn::season::templates
