/*
 * Builds the About box and help window texts from the vendor and version constants. Paragraphs are
 * joined with CR LF, and an empty line is CR LF twice. The exact texts end up shown with plain
 * line feeds elsewhere.
 */
#include "util/AboutTexts.h"

#include "util/vendor.h"
#include "version.h"

namespace seatwatch::about {

namespace {
const QString crlf = QStringLiteral("\r\n");
// Two CR LFs end one paragraph and leave one blank line before the next.
const QString emptyLine = QStringLiteral("\r\n\r\n");

QString maker() { return QLatin1String(vendor::maker); }
QString appTitle() { return QLatin1String(vendor::appTitle); }
} // namespace

QString versionNumbers(int major, int minor, int revision)
{
    // For example, 2, 1 and 5 give "2.1.5".
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.')
        + QString::number(revision);
}

QString aboutCaption() { return QStringLiteral("About ") + appTitle(); }

QString titleText() { return appTitle(); }

// This takes explicit numbers; the overload without arguments uses the project's version
// constants.
QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("Version ") + versionNumbers(major, minor, revision);
}

// The third number of the project version is always 0; the revision is the fourth.
QString versionNumbers() { return versionNumbers(version::major, version::minor, version::revision); }

QString versionText() { return QStringLiteral("Version ") + versionNumbers(); }

QString copyrightText() { return QLatin1String(vendor::copyright); }

QString makerText() { return maker(); }

QString authorCredit() { return QStringLiteral("by ") + QLatin1String(vendor::author); }

QString infoText()
{
    // Each sentence ends with two spaces, so the pieces join into paragraphs without extra
    // separators.
    const QString disclaimer = QStringLiteral("This software is provided \"as is\", ")
        + QStringLiteral("with no warranties or support of any kind, expressed or implied.  ")
        + QStringLiteral("By using this software you agree to indemnify ") + maker()
        + QStringLiteral(" and the author(s) against all damages associated with its use.  ");
    const QString warning = QStringLiteral("Warning: this program is protected by copyright law.  ")
        + QStringLiteral("Copying or distributing it, in whole or in part, without the written permission of ")
        + maker() + QStringLiteral(" is not allowed.");
    const QString bugs = QStringLiteral("Email all bugs to: ") + QLatin1String(vendor::bugEmail);
    // The three paragraphs are separated by blank lines, and the text ends with one line break.
    return disclaimer + emptyLine + warning + emptyLine + bugs + crlf;
}

QString helpCaption() { return QStringLiteral("Getting Help From ") + maker(); }

QString helpTermsText()
{
    const QString terms = QStringLiteral("This version of the ") + appTitle()
        + QStringLiteral(" is provided as-is and free of charge ")
        + QStringLiteral("without warranty or support, expressed or implied.  ")
        + QStringLiteral("By using this software you agree to indemnify ") + maker()
        + QStringLiteral(" and the author(s) against any damages associated with its use");
    const QString offer = maker() + QStringLiteral(" can assist your organization ")
        + QStringLiteral("in configuring this software by providing on-site support and/or training.  ")
        + QStringLiteral("In addition, ") + maker()
        + QStringLiteral(" can customize, modify and/or enhance this tool ")
        + QStringLiteral("to better suite your organization.");
    // It ends with a blank line, unlike infoText, which ends with a single line break.
    return terms + emptyLine + offer + emptyLine;
}

QString helpContactText()
{
    // Email and phone are on two lines, with no line break after the last.
    return QStringLiteral("Email: ") + QLatin1String(vendor::supportEmail) + crlf + QStringLiteral("Phone: ")
        + QLatin1String(vendor::phone);
}

QString helpBugText() { return QStringLiteral("Submit bugs to: ") + QLatin1String(vendor::bugEmail); }

QString helpMoreInfoText()
{
    // The text ends with "contact: ", trailing space included, so the contact details can follow
    // it directly.
    return QStringLiteral("For more information on pricing, availability, end-user support and ")
        + QStringLiteral("upgrade information relating to product features and/or ") + maker()
        + QStringLiteral("'s support ") + QStringLiteral("services, contact: ");
}

QString bannerToolTip() { return QStringLiteral("Click to goto ") + QLatin1String(vendor::webAddress); }

} // namespace seatwatch::about
