/*
 * Builds the module's single constant table of entry points at compile time and hands out its
 * address through the one exported function the loader looks up.
 */
#include "inspection/codecs/codec_entry_points.h"
#include "inspection/codecs/module/codec_functions.h"

namespace {

constexpr CodecEntryPoints kEntryPoints{
    .version = kCodecEntryPointsVersion,
    .size = static_cast<int>(sizeof(CodecEntryPoints)),
    .probeVideo = &CodecModule::probeVideo,
    .canExportVideo = &CodecModule::canExportVideo,
    .exportHevc = &CodecModule::exportHevc,
    .readPhotoHeader = &CodecModule::readPhotoHeader,
    .loadThumbnail = &CodecModule::loadThumbnail,
    .loadEmbeddedPreview = &CodecModule::loadEmbeddedPreview,
};

} // namespace

// The module's only exported symbol (everything else is hidden).
extern "C" __attribute__((visibility("default"))) const CodecEntryPoints* tovalin_codec_entry_points()
{
    return &kEntryPoints;
}
