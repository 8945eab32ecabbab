#pragma once
// The bridge between litehtml and the engine: litehtml lays the page out and
// asks this container to measure text, size pictures, import stylesheets and
// draw; the container answers with SDL_ttf fonts, what the view has fetched
// and renderer quads. A page is parsed and laid out on the layout thread with
// the stylesheets and picture sizes known then; it then moves to the main
// thread, which draws it and passes it the reader's taps.
// Private to the web view (only engine/web includes it).

#include <litehtml/litehtml.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ref.hpp"
#include "engine/core/renderer.hpp"
#include "engine/core/types.hpp"
#include "engine/render/texture.hpp"
#include "engine/web/layout_budget.hpp"

namespace pw {

/// Where one frame of the page is drawn: litehtml's page pixels (y down, the
/// scroll already taken off) map to design units in the node's world space.
struct PageCanvas {
  Renderer* renderer = nullptr;
  AffineTransform world;
  float scale = 1;       ///< design units per page pixel
  float viewHeight = 0;  ///< the view's height in design units
  uint8_t opacity = 255;
  int clipDepth = 0;
};

/// One thing a draw of the document paints, in page pixels (y down, the scroll taken off).
struct PagePaint {
  enum class Kind : uint8_t { Fill, Picture, PushClip, PopClip };
  Kind kind = Kind::Fill;
  float x = 0, y = 0, w = 0, h = 0;
  litehtml::web_color color;
  RefPtr<Texture> texture;  // held: the text cache may drop it while the page still shows it
};

/// The font files the page's families map to.
struct PageFontFiles {
  std::string sans;
  std::string sansBold;
  std::string sansItalic;
  std::string sansBoldItalic;
  std::string serif;
  std::string serifBold;
  std::string mono;
  std::string monoBold;
};

class PageContainer final : public litehtml::document_container {
 public:
  PageContainer();
  ~PageContainer();
  PageContainer(const PageContainer&) = delete;
  PageContainer& operator=(const PageContainer&) = delete;

  /// The page's own address: relative links and pictures resolve against it.
  void setPageAddress(const std::string& address);
  [[nodiscard]] const std::string& getBaseAddress() const { return _base; }
  /// The width the page is laid out at and the height of its window, in page pixels.
  void setClientSize(int width, int height);

  /// Called for a link the reader tapped (already resolved to a whole address).
  std::function<void(const std::string& address)> onLinkTapped;

  /// Stylesheets: what the page has asked for that is not here yet, and the arrivals.
  [[nodiscard]] const std::set<std::string>& getMissingStylesheets() const { return _missingCss; }
  void clearMissingStylesheets() { _missingCss.clear(); }
  void putStylesheet(const std::string& address, std::string text);
  [[nodiscard]] size_t getStylesheetCount() const { return _css.size(); }

  /// Pictures the layout knows the size of (one that failed has size 0 x 0).
  void setPictureSizes(std::map<std::string, litehtml::size> sizes) { _pictureSizes = std::move(sizes); }
  /// Pictures the page names whose size the layout did not know, in the order it asked.
  [[nodiscard]] const std::vector<std::string>& getWantedPictures() const { return _wantedPictures; }
  /// What the pictures are drawn from (main thread; an address missing here draws nothing).
  void setPictures(const std::map<std::string, RefPtr<Texture>>* pictures) { _pictures = pictures; }
  /// Every stylesheet the page may import, by address (an empty text for one that failed).
  void setStylesheets(std::map<std::string, std::string> sheets) { _css = std::move(sheets); }

  /// What the page's layout may spend; its elements ask it.
  [[nodiscard]] LayoutBudget& getBudget() { return _budget; }

  [[nodiscard]] const std::string& getCaption() const { return _caption; }

  // litehtml::document_container
  litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr hFont) override;
  int text_width(const char* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const char* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override;
  void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                    const litehtml::position& draw_pos, bool root) override;
  void set_caption(const char* caption) override;
  void set_base_url(const char* base_url) override;
  void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
  void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
  void set_cursor(const char* cursor) override;
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const char* tag_name,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

  /// Brackets one draw of the document: what it paints is recorded, not
  /// drawn. litehtml walks the whole tree and builds strings on every draw,
  /// so the page is drawn from the recording until it changes.
  void beginRecording();
  void endRecording();
  /// Draws the recording; clips left open are closed at the end.
  void replay(PageCanvas& canvas) const;

 private:
  struct Font;
  [[nodiscard]] std::string resolve(const char* src, const char* baseurl) const;
  [[nodiscard]] RefPtr<Texture> picture(const std::string& address) const;
  [[nodiscard]] Vec2 toWorld(const PageCanvas& canvas, float x, float y) const;
  [[nodiscard]] Rect toWorldRect(const PageCanvas& canvas, const litehtml::position& pos) const;
  void fillRect(float x, float y, float w, float h, const litehtml::web_color& color);
  void drawTexture(Texture* texture, float x, float y, float w, float h);
  void pushClip(const litehtml::position& pos);
  void popClip();
  [[nodiscard]] Texture* textTexture(Font& font, const char* text, const litehtml::web_color& color);

  bool _recording = false;
  std::vector<PagePaint> _paints;  // the last recording; its storage is reused by the next
  std::string _page;
  std::string _base;
  std::string _caption;
  int _clientWidth = 0;
  int _clientHeight = 0;
  PageFontFiles _fontFiles;
  std::map<std::string, std::string> _css;
  std::set<std::string> _missingCss;
  std::map<std::string, litehtml::size> _pictureSizes;
  std::vector<std::string> _wantedPictures;
  const std::map<std::string, RefPtr<Texture>>* _pictures = nullptr;
  LayoutBudget _budget;
  std::map<std::string, RefPtr<Texture>> _textCache;
};

}  // namespace pw
