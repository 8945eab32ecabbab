/*
 * Gives litehtml elements of its own kinds that spend a step of the shared layout budget before
 * each costly recursive call. Once step() says no, the calls return without going further down, so
 * a layout under way unwinds quickly. What is left is then only partly laid out; layOutPage asks
 * the budget afterwards and does not mark such a page complete.
 */
#include "engine/web/page_elements.hpp"

#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>

#include <cstring>

namespace pw {
namespace {

// One of litehtml's element kinds with the budget's checks in front of the
// calls that recurse into the page: a spent budget makes each return at once.
template <class Element>
class Budgeted final : public Element {
 public:
  // The budget is a bare pointer that the element does not own, so it must outlive the element.
  Budgeted(const std::shared_ptr<litehtml::document>& document, LayoutBudget* budget)
      : Element(document), _budget(budget) {}

  int render(int x, int y, int max_width, bool second_pass) override {
    if (!_budget->step()) {
      return 0;
    }
    // Named through Element to reach litehtml's own version: a plain render(...) would call this
    // override again and again until the budget ran out.
    return Element::render(x, y, max_width, second_pass);
  }
  int render_inline(const litehtml::element::ptr& container, int max_width) override {
    if (!_budget->step()) {
      return 0;
    }
    return Element::render_inline(container, max_width);
  }
  int place_element(const litehtml::element::ptr& el, int max_width) override {
    if (!_budget->step()) {
      return 0;
    }
    return Element::place_element(el, max_width);
  }
  void apply_stylesheet(const litehtml::css& stylesheet) override {
    // With no steps left the stylesheet is not applied to this element, nor to the children the
    // base call would have reached.
    if (_budget->step()) {
      Element::apply_stylesheet(stylesheet);
    }
  }
  void parse_styles(bool is_reparse) override {
    if (_budget->step()) {
      Element::parse_styles(is_reparse);
    }
  }

 private:
  LayoutBudget* _budget;
};

template <class Element>
std::shared_ptr<litehtml::element> make(const std::shared_ptr<litehtml::document>& document,
                                        LayoutBudget* budget) {
  // The element comes from make_shared, so a shared_ptr owns it from the start, and it is handed
  // back as the common base type.
  return std::make_shared<Budgeted<Element>>(document, budget);
}

// Exact and case-sensitive: "DIV" would match no name below and end as a plain html_tag.
bool is(const char* tag, const char* name) { return std::strcmp(tag, name) == 0; }

}  // namespace

std::shared_ptr<litehtml::element> createBudgetedElement(const char* tagName,
                                                         const std::shared_ptr<litehtml::document>& document,
                                                         LayoutBudget* budget) {
  // Checked first because strcmp cannot take a null name and each override uses the budget without
  // a check of its own.
  if (tagName == nullptr || budget == nullptr) {
    return nullptr;
  }
  // The same kinds litehtml would choose. <li> (its own kind is not public),
  // <style> and <script> (they hold text, not boxes) stay litehtml's.
  const char* t = tagName;
  // These must be sorted out before the last line, which would otherwise make them plain html_tag
  // elements.
  if (is(t, "li") || is(t, "style") || is(t, "script")) {
    return nullptr;
  }
  if (is(t, "br")) {
    return make<litehtml::el_break>(document, budget);
  }
  if (is(t, "p")) {
    return make<litehtml::el_para>(document, budget);
  }
  if (is(t, "a")) {
    return make<litehtml::el_anchor>(document, budget);
  }
  // Header and data cells share one element kind.
  if (is(t, "td") || is(t, "th")) {
    return make<litehtml::el_td>(document, budget);
  }
  if (is(t, "tr")) {
    return make<litehtml::el_tr>(document, budget);
  }
  if (is(t, "table")) {
    return make<litehtml::el_table>(document, budget);
  }
  if (is(t, "img")) {
    return make<litehtml::el_image>(document, budget);
  }
  if (is(t, "link")) {
    return make<litehtml::el_link>(document, budget);
  }
  if (is(t, "title")) {
    return make<litehtml::el_title>(document, budget);
  }
  if (is(t, "body")) {
    return make<litehtml::el_body>(document, budget);
  }
  if (is(t, "base")) {
    return make<litehtml::el_base>(document, budget);
  }
  if (is(t, "div")) {
    return make<litehtml::el_div>(document, budget);
  }
  if (is(t, "font")) {
    return make<litehtml::el_font>(document, budget);
  }
  // Any other tag, such as span or h1, gets the general kind, still with the budget's checks.
  return make<litehtml::html_tag>(document, budget);
}

}  // namespace pw
