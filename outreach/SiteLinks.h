#pragma once

#include <string>
#include <string_view>

// The maker's site, fixed when the program is built (VARDELIN_SITE_ADDRESS):
// scheme and host name, no trailing slash.
std::string_view SiteAddress();

// The page the banner, the update button and the about page's address open:
// the version text is appended verbatim.
std::string SitePageAddress(std::string_view version_text);
// The site shortcut's target: no version text.
std::string SiteShortcutTarget();
// The about page's caption for the address.
std::string SiteCaption();
// The status bar's advertising text, ending in the site's host name.
std::string SiteStatusText();
// The host name of an address: what lies between "//" and the next "/".
std::string_view HostName(std::string_view address);
