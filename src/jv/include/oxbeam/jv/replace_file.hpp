#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace oxbeam::jv {

/// Takes a text piece by piece.
using PieceSink = std::function<void(std::string_view)>;

/// Writes over the file as `replaceFile` does, the text handed to the sink in
/// pieces as `produce` makes them: no piece need be kept once written. The file
/// is untouched when `produce` throws. Throws what `replaceFile` throws.
void replaceFileInPieces(const std::filesystem::path& path, const std::function<void(const PieceSink&)>& produce);

}  // namespace oxbeam::jv
