/*
 * Sorts picture names into none, model icon or PNG file, and checks that what a name refers to can
 * be used. A catalogue lookup parses the name first, then either gets the model or reads the file
 * and walks its PNG chunks. Each stage hands its reason for failing back as a string, which the
 * catalogue prefixes with the name. Results, good or bad, stay for the catalogue's lifetime, so a
 * file changed later is not read again.
 */
#include "platform/Pictures.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/ContentFiles.h"
#include "platform/Models.h"

namespace sm {

namespace {

constexpr std::string_view kModelPrefix = "model:";
constexpr int kMaxSide = 4096;

// Entry n is byte n put through eight shifts of the reflected CRC-32 polynomial, so crc32 handles
// a whole byte per lookup.
const std::array<uint32_t, 256>& crcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

uint32_t crc32(const unsigned char* data, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) c = crcTable()[(c ^ data[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

uint32_t be32(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

bool parsePictureName(const std::string& name, PictureRef* out, std::string* error) {
  *out = PictureRef{};
  if (name.empty()) return true;
  if (name.rfind(kModelPrefix, 0) == 0) {
    std::string model = name.substr(kModelPrefix.size());
    if (model.empty()) {
      *error = "\"model:\" names no model";
      return false;
    }
    out->kind = PictureKind::ModelIcon;
    out->model = model;
    return true;
  }
  // Folders, but never out of pictures/: each step is a plain name.
  size_t start = 0;
  while (true) {
    size_t end = name.find('/', start);
    std::string step =
        name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Catches a leading, doubled or trailing slash: "icons/" leaves start at 6, the name's length,
    // where substr gives an empty step.
    if (step.empty()) {
      *error = "picture name \"" + name + "\" has an empty step";
      return false;
    }
    // The dot is refused too, so neither ".." nor a typed extension gets through.
    for (char c : step)
      if (!nameChar(c)) {
        *error = "picture name \"" + name + "\": use a-z, 0-9, _ and - (and / for folders)";
        return false;
      }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  out->kind = PictureKind::File;
  out->file = "pictures/" + name + ".png";
  return true;
}

bool checkPng(const std::string& bytes, PngHeader* header, std::string* error) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  if (n < 8 || !std::equal(kSignature, kSignature + 8, p)) {
    *error = "not a PNG file";
    return false;
  }
  size_t at = 8;
  bool sawHeader = false, sawData = false;
  while (true) {
    if (at + 8 > n) {
      *error = sawHeader ? "cut off before its end chunk" : "cut off before its header";
      return false;
    }
    const uint32_t length = be32(p + at);
    const std::string type(reinterpret_cast<const char*>(p + at + 4), 4);
    // The 12 is length, type and checksum, four bytes each. Comparing length with n first keeps a
    // 32-bit sum from wrapping: 0xfffffff8 + 12 would come to 4.
    if (length > n || at + 12 + size_t(length) > n) {
      *error = "cut off in chunk " + type;
      return false;
    }
    // The checksum covers the type and the data but not the length field.
    if (crc32(p + at + 4, 4 + size_t(length)) != be32(p + at + 8 + length)) {
      *error = type + " checksum does not match";
      return false;
    }
    const unsigned char* data = p + at + 8;
    if (!sawHeader) {
      if (type != "IHDR" || length != 13) {
        *error = "the first chunk is not its header";
        return false;
      }
      // Clamped to 4097 before the cast, so a huge unsigned size cannot turn negative as an int
      // and still fails the range test.
      header->width = int(std::min<uint32_t>(be32(data), kMaxSide + 1));
      header->height = int(std::min<uint32_t>(be32(data + 4), kMaxSide + 1));
      header->bitDepth = data[8];
      header->colourType = data[9];
      if (header->width < 1 || header->height < 1 || header->width > kMaxSide ||
          header->height > kMaxSide) {
        *error = "size out of range (1 to " + std::to_string(kMaxSide) + " a side)";
        return false;
      }
      sawHeader = true;
    } else if (type == "IDAT") {
      sawData = true;
    } else if (type == "IEND") {
      if (!sawData) {
        *error = "holds no picture data";
        return false;
      }
      // Bytes after the end chunk are not looked at.
      return true;
    }
    at += 12 + size_t(length);
  }
}

PictureCatalogue::PictureCatalogue(std::filesystem::path contentDir)
    : dir_(std::move(contentDir)), models_(std::make_unique<ModelLibrary>(dir_)) {}

// Defined here because the header only forward-declares ModelLibrary, and unique_ptr needs the
// full type to delete it.
PictureCatalogue::~PictureCatalogue() = default;

const std::string& PictureCatalogue::check(const std::string& name) {
  if (auto it = checked_.find(name); it != checked_.end()) return it->second;
  // The entry starts empty, which means no fault, so the empty name passes untouched. Map
  // references survive later insertions, so the returned one stays valid.
  std::string& why = checked_[name];
  PictureRef ref;
  std::string error;
  const std::string quoted = "picture \"" + name + "\": ";
  if (!parsePictureName(name, &ref, &error)) {
    why = quoted + error;
  } else if (ref.kind == PictureKind::ModelIcon) {
    if (!models_->get(ref.model, &error)) why = quoted + error;
  } else if (ref.kind == PictureKind::File) {
    std::string bytes;
    PngHeader header;
    if (!readContentText(dir_, ref.file, &bytes, &error))
      why = quoted + error;
    else if (!checkPng(bytes, &header, &error))
      why = quoted + ref.file + ": " + error;
  }
  return why;
}

}  // namespace sm
