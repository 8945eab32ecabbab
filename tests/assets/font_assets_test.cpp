// The two fonts of the asset root load with the engine's text library and draw the texts the game shows.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FontAssetsTest, BothFontsLoadAndDrawTheirTexts) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  struct Case {
    const char* file;
    int size;
    const char* text;
  };
  // The score labels show four digits; the splash status shows its one English line.
  const Case cases[] = {{"fonts/Dimbo.ttf", 50, "0123456789"},
                        {"splash/fonts/glenbold.ttf", 20, "Initializing..."}};
  for (const Case& c : cases) {
    const std::string path = std::string(KAVROLIN_ASSET_ROOT_DIR) + "/" + c.file;
    TTF_Font* font = TTF_OpenFont(path.c_str(), c.size);
    ASSERT_NE(font, nullptr) << path << ": " << TTF_GetError();
    EXPECT_EQ(TTF_FontFaceIsFixedWidth(font), 0) << c.file;
    EXPECT_STREQ(TTF_FontFaceStyleName(font), "Bold") << c.file;
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, c.text, SDL_Color{0, 0, 0, 255});
    ASSERT_NE(drawn, nullptr) << c.file << ": " << TTF_GetError();
    EXPECT_GT(drawn->w, c.size) << c.file;
    EXPECT_GE(drawn->h, c.size) << c.file;
    for (const char* ch = c.text; *ch != '\0'; ++ch) {
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(*ch)))
          << c.file << " lacks '" << *ch << "'";
    }
    SDL_FreeSurface(drawn);
    TTF_CloseFont(font);
  }
  TTF_Quit();
}

}  // namespace
