#include "outreach/SiteLinks.h"

#ifndef VARDELIN_SITE_ADDRESS
#error "VARDELIN_SITE_ADDRESS comes from the build"
#endif

std::string_view SiteAddress() {
  return VARDELIN_SITE_ADDRESS;
}

std::string SitePageAddress(std::string_view version_text) {
  std::string page(SiteAddress());
  page += "/?qq=Vardelin";
  page += version_text;
  return page;
}

std::string SiteShortcutTarget() {
  return std::string(SiteAddress()) + "/?qq=VardelinD";
}

std::string SiteCaption() {
  return std::string(SiteAddress()) + "/";
}

std::string SiteStatusText() {
  return "Quillmere 为您提供综合免费服务 " + std::string(HostName(SiteAddress()));
}

std::string_view HostName(std::string_view address) {
  if (const auto scheme = address.find("//"); scheme != std::string_view::npos) {
    address.remove_prefix(scheme + 2);
  }
  return address.substr(0, address.find('/'));
}
