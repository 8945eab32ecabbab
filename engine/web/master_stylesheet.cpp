/*
 * Holds the base CSS as one raw string literal and hands out a pointer to it. The text has static
 * storage, so the pointer stays valid for the whole run, must not be freed and can be shared by
 * several pages. Nothing is computed or read from disk, so the call cannot fail and gives the same
 * text each time.
 */
#include "engine/web/master_stylesheet.hpp"

namespace pw {

const char* webViewMasterStylesheet() {
  // Written for the pages we show: block structure, headings, lists, links,
  // simple tables and forms shown as text; nothing that would run or fetch.
  return R"css(
html { display: block; height: 100%; }
head, script, style, title, meta, link, noscript, template, base { display: none; }
body { display: block; margin: 8px; color: black; background-color: white; line-height: 1.25; }
div, section, article, header, footer, nav, main, aside, address, figure, figcaption,
blockquote, form, fieldset, details, summary, center, dl, dt, dd { display: block; }
p { display: block; margin-top: 1em; margin-bottom: 1em; }
h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }
blockquote, figure { margin: 1em 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
code, kbd, samp, tt { font-family: monospace; }
pre { display: block; white-space: pre; font-family: monospace; margin-top: 1em; margin-bottom: 1em; }
a { color: #0645ad; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
hr { display: block; height: 0; margin: 0.5em 0; border-top: 1px solid #999999; }
ul, ol, menu { display: block; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul, menu { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul { list-style-type: circle; }
li { display: list-item; }
table { display: table; border-spacing: 2px; border-collapse: separate; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
button, input, select, textarea { display: inline-block; }
)css";
}

}  // namespace pw
