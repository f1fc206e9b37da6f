#pragma once
// The texts of the About box and the help window, built from the program's title, its version
// numbers and the maker's details in vendor.h. Pure functions of their inputs; none can fail.
// Line breaks are CR LF, as the windows' texts have always been written.
#include <QString>

namespace seatwatch::about {

// "1.2.3": major, minor and revision in decimal, the form the main window's title uses too.
QString versionNumbers(int major, int minor, int revision);
QString versionNumbers(); // the same for this build's version; every --version prints it

QString aboutCaption();   // "About Seatwatch"
QString titleText();      // "Seatwatch"
QString versionText(int major, int minor, int revision); // "Version 1.2.3"
QString versionText();    // the same for this build's version
QString copyrightText();
QString makerText();      // "Zentrova"
QString authorCredit();

// Disclaimer, copyright warning and bug-report line, separated by empty lines, with a final CR LF.
QString infoText();

QString helpCaption();      // "Getting Help From Zentrova"
QString helpTermsText();    // terms and service offer, each paragraph followed by an empty line
QString helpContactText();  // support e-mail, CR LF, phone
QString helpBugText();      // "Submit bugs to: " and the bug address
QString helpMoreInfoText(); // ends with a blank, the contact lines follow it
QString bannerToolTip();    // "Click to goto " and the web address

} // namespace seatwatch::about
