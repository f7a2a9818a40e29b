// Pictures the UI shows, named by content. A name is one of:
//   ""            no picture: the image is a plain (rounded) rectangle;
//   "model:NAME"  the icon of the content model "models/NAME.json", drawn from the model
//                 itself by the backend (a good on the shopping list, on its scan card);
//   "NAME"        the PNG file "pictures/NAME.png" ("icons/coin": "pictures/icons/coin.png").
// Headless runs draw nothing but check every name all the same: the file is there and is
// a whole PNG (its chunks and their checksums), or the model reads.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace sm {

class ModelLibrary;

enum class PictureKind { None, File, ModelIcon };

struct PictureRef {
  PictureKind kind = PictureKind::None;
  std::string file;   // content-relative PNG file, for File
  std::string model;  // model name, for ModelIcon
};

// What a picture name stands for; false with the reason for a name that cannot be one
// (a parent step, a leading or doubled "/", characters outside a-z 0-9 _ - /).
bool parsePictureName(const std::string& name, PictureRef* out, std::string* error);

struct PngHeader {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
};

// Checks the bytes as a PNG without decoding the pixels: the signature, every chunk's
// length and checksum, a header first with a size from 1 to 4096, data, and the end chunk.
// False with what is wrong ("cut off in chunk IDAT", "IHDR checksum does not match").
bool checkPng(const std::string& bytes, PngHeader* header, std::string* error);

// The names one content folder's pictures are checked against, each checked once.
class PictureCatalogue {
 public:
  explicit PictureCatalogue(std::filesystem::path contentDir);
  ~PictureCatalogue();
  PictureCatalogue(const PictureCatalogue&) = delete;
  PictureCatalogue& operator=(const PictureCatalogue&) = delete;

  // Empty when the named picture is there and sound; otherwise what is wrong, naming the
  // file ("picture \"icons/coin\": pictures/icons/coin.png: cannot read").
  const std::string& check(const std::string& name);

 private:
  std::filesystem::path dir_;
  std::unique_ptr<ModelLibrary> models_;
  std::map<std::string, std::string> checked_;
};

}  // namespace sm
