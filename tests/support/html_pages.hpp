#pragma once
// Pages built to cost the web view: deep nesting and long runs of elements.

#include <string>

namespace kavrolin::test {

/// A page whose body holds "x" inside levels of open ... close.
inline std::string nestedPage(int levels, const std::string& open, const std::string& close) {
  std::string html = "<html><body>";
  for (int i = 0; i < levels; ++i) {
    html += open;
  }
  html += "x";
  for (int i = 0; i < levels; ++i) {
    html += close;
  }
  return html + "</body></html>";
}

/// A page whose body is element count times over.
inline std::string repeatedPage(int count, const std::string& element) {
  std::string html = "<html><body>";
  for (int i = 0; i < count; ++i) {
    html += element;
  }
  return html + "</body></html>";
}

}  // namespace kavrolin::test
