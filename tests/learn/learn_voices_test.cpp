// Every voice of the learn screens, decoded from the built asset root, is spoken within the time its screen
// waits for it: a check's or an item's freeze, or the opening that the title is said over. The times are
// the design's own numbers, not the screens' tables.
#include <gtest/gtest.h>
#include <stb_vorbis.h>

#include <cstdlib>
#include <string>

namespace {

struct VoiceSlot {
  const char* name;
  double seconds;
};

constexpr VoiceSlot kSlots[] = {
    // The learn selection's 1.0 s opening.
    {"title_pilih_belajar", 1.0},
    // The car check: its 2.4 s opening and each check's freeze.
    {"title_check_mobil", 2.4},
    {"check_mobil_ban", 3.1},
    {"check_mobil_mesin", 3.1},
    {"check_mobil_obat", 2.35},
    {"check_mobil_perkakas", 2.55},
    {"check_mobil_sabuk_pengaman", 1.75},
    {"check_mobil_waspada", 2.75},
    // The motorbike gear: its 2.6 s opening and each item's freeze.
    {"title_check_motor", 2.6},
    {"check_motor_sarung_tangan", 1.85},
    {"check_motor_helm", 3.55},
    {"check_motor_jaket", 1.75},
    {"check_motor_alas_kaki", 2.25},
    {"check_motor_lampu", 3.4},
    {"check_motor_spion", 1.4},
};

TEST(LearnVoicesTest, EachVoiceEndsBeforeItsScreenStopsWaiting) {
  for (const VoiceSlot& slot : kSlots) {
    SCOPED_TRACE(slot.name);
    const std::string path = std::string(KAVROLIN_ASSET_ROOT_DIR) + "/sfx/voices_id/" + slot.name + ".ogg";
    int channels = 0;
    int rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
    ASSERT_GT(frames, 0) << path << " does not decode";
    std::free(samples);
    const double seconds = static_cast<double>(frames) / rate;
    EXPECT_LE(seconds, slot.seconds);
    // Something is said: not a stub of silence.
    EXPECT_GE(seconds, 0.5);
  }
}

}  // namespace
