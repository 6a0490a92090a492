// The walkers of the single formats. Each fills the images it finds and
// returns an empty text, or the reason the file cannot be read.
#pragma once

#include <string>

#include "input/formats/byte_source.h"
#include "input/formats/memory_images.h"

namespace quillorn::formats {

std::string readNestopiaImages(ByteSource& source, MemoryImages& images);
std::string readVirtuaNesImages(ByteSource& source, MemoryImages& images);
std::string readFceuxImages(ByteSource& source, MemoryImages& images);
std::string readFceummImages(ByteSource& source, MemoryImages& images);
std::string readQuickNesImages(ByteSource& source, MemoryImages& images);
std::string readMesenImages(ByteSource& source, MemoryImages& images);
std::string readMesen2Images(ByteSource& source, MemoryImages& images);

}  // namespace quillorn::formats
