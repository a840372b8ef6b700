// The Sc image exports and the bitmap-handle functions driven by a fuzzed sequence of calls: images
// created, copied, destroyed and created again, bitmaps and device contexts created, selected,
// released, used after release or never created, null pointers, sizes and depths of any value.
//
// Input: a sequence of calls, one operation byte followed by its argument bytes; slots name the
// images, bitmaps and device contexts the sequence made. Whatever a call sequence does, the library
// must neither touch freed memory nor leak: every slot still holding something is released at the
// end.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/gdi.h"
#include "lumobar_dmreader.h"

namespace {

namespace gdi = dmreader::gdi;

constexpr std::size_t kSlots = 4;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return next_ >= size_; }
  std::uint8_t Byte() { return next_ < size_ ? data_[next_++] : 0; }
  std::size_t Slot() { return Byte() % kSlots; }
  // 0..255, or the largest 32-bit value, which every size check must refuse.
  std::uint32_t Side() {
    const std::uint32_t low = Byte();
    const std::uint32_t high = Byte();
    return low == 255 && high == 255 ? 0xFFFFFFFFu : (low | high << 8) & 255u;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

struct World {
  std::array<ScImage, kSlots> images{};
  std::array<void*, kSlots> bitmaps{};   // live, released or never made: any value may be passed
  std::array<void*, kSlots> contexts{};  // device contexts, the same
  std::array<std::vector<std::uint8_t>, kSlots> dibs;  // packed DIBs for ScCreateImageFromHandle
  // Every handle made, so that the end releases each one even after its slot moved on.
  std::vector<void*> madeBitmaps;
  std::vector<void*> madeContexts;

  void* Bitmap(void* handle) {
    if (handle != nullptr) madeBitmaps.push_back(handle);
    return handle;
  }
  void* Context(void* handle) {
    if (handle != nullptr) madeContexts.push_back(handle);
    return handle;
  }

  ~World() {
    for (ScImage& image : images) ScDestroyImage(&image);
    // A device context gives up its bitmap when deleted; only then can the bitmap be deleted.
    for (void* context : madeContexts) gdi::DeleteDC(static_cast<gdi::HDC>(context));
    for (void* bitmap : madeBitmaps) gdi::DeleteObject(bitmap);
  }
};

std::uint16_t Depth(std::uint8_t byte) {
  static constexpr std::uint16_t kDepths[] = {0, 1, 4, 8, 16, 24, 32, 2};
  return kDepths[byte % 8];
}

// A packed DIB whose header the sequence chooses and whose buffer holds every row it describes.
std::vector<std::uint8_t> MakeDib(Input& in) {
  const std::uint32_t width = in.Side() % 300;
  const std::uint32_t height = in.Side() % 300;
  const std::uint16_t depth = Depth(in.Byte());
  const bool topDown = in.Byte() & 1u;
  std::vector<std::uint8_t> dib(40 + 1024 + static_cast<std::size_t>(width) * 4 * height, 0);
  gdi::BITMAPINFOHEADER header{};
  header.biSize = 40;
  header.biWidth = static_cast<std::int32_t>(width);
  header.biHeight = topDown ? -static_cast<std::int32_t>(height) : static_cast<std::int32_t>(height);
  header.biPlanes = 1;
  header.biBitCount = depth;
  static_assert(sizeof header == 40);
  std::memcpy(dib.data(), &header, sizeof header);
  for (std::size_t i = 40; i < dib.size() && !in.Empty(); i += 7) dib[i] = in.Byte();
  return dib;
}

gdi::HBITMAP MakeSection(Input& in, gdi::HDC context) {
  std::vector<std::uint8_t> info(sizeof(gdi::BITMAPINFOHEADER) + 256 * sizeof(gdi::RGBQUAD), 0);
  auto* header = reinterpret_cast<gdi::BITMAPINFOHEADER*>(info.data());
  header->biSize = 40;
  header->biWidth = static_cast<std::int32_t>(in.Side());
  header->biHeight = static_cast<std::int32_t>(in.Side());
  header->biPlanes = 1;
  header->biBitCount = Depth(in.Byte());
  header->biClrUsed = in.Byte();
  for (std::size_t i = sizeof(gdi::BITMAPINFOHEADER); i < info.size(); i += 5) info[i] = in.Byte();
  void* bits = nullptr;
  return gdi::CreateDIBSection(context, reinterpret_cast<const gdi::BITMAPINFO*>(info.data()), gdi::kRgbColours,
                               &bits, nullptr, 0);
}

void Call(World& world, Input& in) {
  const std::uint8_t operation = in.Byte();
  switch (operation % 16) {
    case 0: {
      ScImage& image = world.images[in.Slot()];
      image.width = in.Side();
      image.height = in.Side();
      image.bitDepth = Depth(in.Byte());
      image.polarity = in.Byte();
      image.xResolution = static_cast<std::int8_t>(in.Byte()) * 10;
      image.yResolution = image.xResolution;
      ScCreateImage(&image);
      break;
    }
    case 1:
      ScDestroyImage(&world.images[in.Slot()]);
      break;
    case 2:
      std::free(ScCopyImageToHandle(&world.images[in.Slot()]));
      break;
    case 3: {
      const ScImage& image = world.images[in.Slot()];
      void* context = in.Byte() & 1u ? world.contexts[in.Slot()] : nullptr;
      void*& bitmap = world.bitmaps[in.Slot()];
      gdi::DeleteObject(bitmap);  // refused while selected; the slot moves on anyway
      bitmap = world.Bitmap(ScCopyImageToHBITMAP(&image, context));
      break;
    }
    case 4:
      ScCreateImageFromHBITMAP(&world.images[in.Slot()], world.bitmaps[in.Slot()]);
      break;
    case 5:
      gdi::DeleteObject(world.bitmaps[in.Slot()]);  // the slot keeps the handle, now released
      break;
    case 6: {
      void*& context = world.contexts[in.Slot()];
      gdi::DeleteDC(static_cast<gdi::HDC>(context));
      context = world.Context(in.Byte() & 1u ? static_cast<void*>(gdi::GetDC(nullptr))
                                             : static_cast<void*>(gdi::CreateCompatibleDC(
                                                   static_cast<gdi::HDC>(world.contexts[in.Slot()]))));
      break;
    }
    case 7:
      gdi::DeleteDC(static_cast<gdi::HDC>(world.contexts[in.Slot()]));  // the slot keeps the handle
      break;
    case 8:
      gdi::SelectObject(static_cast<gdi::HDC>(world.contexts[in.Slot()]), world.bitmaps[in.Slot()]);
      break;
    case 9: {
      const std::size_t slot = in.Slot();
      world.dibs[slot] = MakeDib(in);
      ScCreateImageFromHandle(&world.images[in.Slot()], world.dibs[slot].data());
      break;
    }
    case 10: {
      void*& bitmap = world.bitmaps[in.Slot()];
      gdi::DeleteObject(bitmap);
      bitmap = world.Bitmap(MakeSection(in, static_cast<gdi::HDC>(world.contexts[in.Slot()])));
      break;
    }
    case 11: {
      gdi::BITMAP description{};
      gdi::GetObjectA(world.bitmaps[in.Slot()], static_cast<int>(in.Byte()), &description);
      break;
    }
    case 12:
      // Handles that were never made.
      world.bitmaps[in.Slot()] = reinterpret_cast<void*>(static_cast<std::uintptr_t>(in.Byte()) * 16 + 8);
      break;
    case 13:
      ScCreateImage(nullptr);
      ScDestroyImage(nullptr);
      ScCopyImageToHandle(nullptr);
      ScCopyImageToHBITMAP(nullptr, world.contexts[in.Slot()]);
      ScCreateImageFromHBITMAP(nullptr, world.bitmaps[in.Slot()]);
      ScCreateImageFromHBITMAP(&world.images[in.Slot()], nullptr);
      ScCreateImageFromHandle(nullptr, nullptr);
      ScCreateImageFromHandle(&world.images[in.Slot()], nullptr);
      break;
    case 14:
      ScChangeContrast(&world.images[in.Slot()], static_cast<std::int8_t>(in.Byte()));
      ScReadBMP(&world.images[in.Slot()], nullptr);
      ScWriteTIF(nullptr, nullptr);
      ScCountTIFPages(nullptr);
      if (ScGetImgVersion() <= 0) std::abort();
      break;
    default: {
      ScImage& image = world.images[in.Slot()];
      ScDestroyImage(&image);
      image = ScImage{};
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  World world;
  for (int calls = 0; calls < 32 && !in.Empty(); ++calls) Call(world, in);
  return 0;
}
