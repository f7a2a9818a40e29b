/*
 * Loads content as raw bytes or as a checked JSON object, writing each refusal to the caller's
 * error string as the file name and the reason. readContentJson chains the two halves:
 * readContentText vets the path, resolves links, checks type and size and only then reads, and
 * parseContentJson checks nesting, syntax, the top-level type and number range in that order.
 * Nothing is kept between calls, and the output is assigned only once the last check has passed.
 */
#include "platform/ContentFiles.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/JsonText.h"

namespace sm {

namespace fs = std::filesystem;

namespace {

// Gives back false so a caller can report and refuse in one return statement. The message is
// written without a null check, so error must point to a string.
bool fail(std::string* error, const std::string& name, const std::string& why) {
  *error = name + ": " + why;
  return false;
}

// Compares whole path components, not characters: with root /data/content, the path
// /data/content2/a differs at the root's last component and is outside. Both paths must already be
// canonical for the comparison to mean anything.
bool inside(const fs::path& root, const fs::path& p) {
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  return r == root.end();
}

const char* typeName(fs::file_type t) {
  switch (t) {
    case fs::file_type::directory:
      return "a directory";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device";
    case fs::file_type::fifo:
      return "a pipe";
    case fs::file_type::socket:
      return "a socket";
    default:
      return "not a regular file";
  }
}

// Where a value sits, for a message: the innermost named object, then the keys and indices
// from it ("object \"Player\": components[0].speed").
struct Place {
  std::string object;
  std::string path;
  std::string text() const {
    std::string out = object.empty() ? std::string() : "object \"" + object + "\"";
    if (!path.empty()) out += (out.empty() ? "" : ": ") + path;
    return out;
  }
};

// Integers pass unchecked, since even the largest 64-bit one is far below FLT_MAX; 1e39 is a valid
// double but is refused. The recursion has no depth limit of its own and relies on the nesting
// check made before parsing.
bool numbersFit(const nlohmann::json& v, const Place& at, const std::string& name,
                std::string* error) {
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (std::isfinite(d) && std::fabs(d) <= FLT_MAX) return true;
    const std::string where = at.text();
    return fail(error, name,
                (where.empty() ? std::string() : where + ": ") +
                    "a number beyond single precision (the game's numbers are floats)");
  }
  if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) {
      Place inner = at;
      inner.path += "[" + std::to_string(i) + "]";
      if (!numbersFit(v[i], inner, name, error)) return false;
    }
  } else if (v.is_object()) {
    Place here = at;
    // A named object starts the place afresh, so a message gives the path from the nearest name
    // and not from the top of the document.
    if (auto n = v.find("name"); n != v.end() && n->is_string()) here = {n->get<std::string>(), ""};
    for (const auto& [key, value] : v.items()) {
      Place inner = here;
      inner.path += (inner.path.empty() ? "" : ".") + key;
      if (!numbersFit(value, inner, name, error)) return false;
    }
  }
  return true;
}

}  // namespace

bool contentPathAllowed(const fs::path& file, std::string* error) {
  const std::string name = file.generic_string();
  if (file.empty()) return fail(error, "\"\"", "an empty content path");
  // On Windows neither "C:x" nor "/x" counts as absolute, yet joining either to the content folder
  // would replace some of it.
  if (file.is_absolute() || file.has_root_name() || file.has_root_directory())
    return fail(error, name, "content paths are relative to the content folder");
  // Whole parts are compared, so "a..b" passes, while "a/../b" is refused although it would stay
  // inside.
  for (const fs::path& part : file)
    if (part == "..") return fail(error, name, "a content path may not step out with \"..\"");
  return true;
}

bool readContentText(const fs::path& contentDir, const fs::path& file, std::string* out,
                     std::string* error) {
  const std::string name = file.generic_string();
  if (!contentPathAllowed(file, error)) return false;
  std::error_code ec;
  const fs::path root = fs::canonical(contentDir, ec);
  if (ec)
    return fail(error, name, "cannot read the content folder \"" + contentDir.string() + "\"");
  const fs::path real = fs::canonical(root / file, ec);
  if (ec) return fail(error, name, "cannot read the file (" + ec.message() + ")");
  // A link may point anywhere; what it reaches must still be content.
  if (!inside(root, real)) return fail(error, name, "leads outside the content folder");
  // Checked before opening, because opening a pipe can block and a device may have no end.
  const fs::file_type type = fs::status(real, ec).type();
  if (ec || type != fs::file_type::regular)
    return fail(error, name, std::string("cannot read the file (") + typeName(type) + ")");
  // The limit is tested before the buffer is allocated; a file of exactly 64 MiB still passes.
  const uintmax_t size = fs::file_size(real, ec);
  if (ec || size > kLargestContentFile)
    return fail(error, name,
                "larger than " + std::to_string(kLargestContentFile >> 20) + " MiB of content");
  std::ifstream in(real, std::ios::binary);
  if (!in)
    return fail(error, name, std::string("cannot read the file (") + std::strerror(errno) + ")");
  std::string bytes(size, '\0');
  in.read(bytes.data(), std::streamsize(size));
  // A file that shrank after its size was taken gives a short count and is refused, not padded
  // with zeros.
  if (in.bad() || size_t(in.gcount()) != size)
    return fail(error, name, "cannot read the file (a read error)");
  *out = std::move(bytes);
  return true;
}

bool parseContentJson(std::string_view text, const std::string& name, nlohmann::json* out,
                      std::string* error) {
  if (std::optional<size_t> at = nestedBeyond(text, kDeepestContentNesting))
    return fail(error, name,
                "nested deeper than " + std::to_string(kDeepestContentNesting) +
                    " arrays and objects (at byte " + std::to_string(*at) + ")");
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    // Again with exceptions on, for the message with the byte position.
    try {
      nlohmann::json again = nlohmann::json::parse(text);
      (void)again;
    } catch (const nlohmann::json::exception& e) {
      return fail(error, name, std::string("not valid JSON (") + e.what() + ")");
    }
    return fail(error, name, "not valid JSON");
  }
  if (!doc.is_object()) return fail(error, name, "expected a JSON object");
  if (!numbersFit(doc, {}, name, error)) return false;
  *out = std::move(doc);
  return true;
}

bool readContentJson(const fs::path& contentDir, const fs::path& file, nlohmann::json* out,
                     std::string* error) {
  std::string text;
  if (!readContentText(contentDir, file, &text, error)) return false;
  return parseContentJson(text, file.generic_string(), out, error);
}

}  // namespace sm
