#pragma once
// The maker's contact details, defined once: the main window's caption, the error box's
// "Report bugs to:" line, the About box and the help window all read them from here.
namespace seatwatch::vendor {
constexpr const char *appTitle = "Seatwatch";
constexpr const char *maker = "Zentrova";
constexpr const char *webAddress = "www.zentrova.example";
constexpr const char *webUrl = "https://www.zentrova.example/";
constexpr const char *supportEmail = "support@zentrova.example";
constexpr const char *bugEmail = "bugs@zentrova.example";
constexpr const char *phone = "+1 555 0142 300";
constexpr const char *author = "Seatwatch developers";
constexpr const char *copyright = "Copyright (C) 2002-2026 Zentrova";
}
