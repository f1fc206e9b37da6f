/*
 * Shows the user guide, an HTML page held as a Qt resource, in a text browser. Back and Contents
 * buttons move through the page, and a find bar searches it. Each search runs from the cursor and
 * wraps round the end once before it reports "Not found". Keyboard shortcuts for find, next,
 * previous and Esc call the same steps as the buttons.
 */
#include "about/UserGuideWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

// The guide lives in a static library: its resource must be registered by name, or the linker
// drops it as unreferenced.
static void registerGuideResource()
{
    Q_INIT_RESOURCE(guide);
}

namespace seatwatch {

namespace {
// Sets the object name and returns the same widget, so each child is created and named in one
// statement.
template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

UserGuideWindow::UserGuideWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Runs before setSource so the qrc URL below can be resolved.
    registerGuideResource();
    setObjectName(QStringLiteral("UserGuideWindow"));
    setWindowTitle(QStringLiteral("Seatwatch User Guide"));
    resize(720, 640);

    m_back = named(new QPushButton(QStringLiteral("Back"), this), "guideBack");
    m_contents = named(new QPushButton(QStringLiteral("Contents"), this), "guideContents");
    m_findEdit = named(new QLineEdit(this), "guideFind");
    m_findEdit->setPlaceholderText(QStringLiteral("Find in the guide"));
    m_findEdit->setClearButtonEnabled(true);
    m_findNext = named(new QPushButton(QStringLiteral("Next"), this), "guideFindNext");
    m_findPrevious = named(new QPushButton(QStringLiteral("Previous"), this), "guideFindPrevious");
    m_findStatus = named(new QLabel(this), "guideFindStatus");
    m_browser = named(new QTextBrowser(this), "guideBrowser");
    // External links open in the desktop's browser; links within the guide navigate inside the
    // browser.
    m_browser->setOpenExternalLinks(true);
    m_browser->setSource(guideUrl());
    // Disabled until there is history to go back to; the backwardAvailable connection keeps it in
    // step after that.
    m_back->setEnabled(false);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_contents);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Find:"), this));
    bar->addWidget(m_findEdit, 1);
    bar->addWidget(m_findPrevious);
    bar->addWidget(m_findNext);
    bar->addWidget(m_findStatus);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);

    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QPushButton::setEnabled);
    // Jumps to the anchor named "contents" in the guide page.
    connect(m_contents, &QPushButton::clicked, m_browser, [this] { m_browser->scrollToAnchor(QStringLiteral("contents")); });
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { find(m_findEdit->text()); });
    connect(m_findNext, &QPushButton::clicked, this, [this] { find(m_findEdit->text()); });
    connect(m_findPrevious, &QPushButton::clicked, this, [this] { find(m_findEdit->text(), true); });
    // Editing the search text clears any earlier "Not found".
    connect(m_findEdit, &QLineEdit::textChanged, m_findStatus, &QLabel::clear);
    auto *focusFind = new QShortcut(QKeySequence::Find, this);
    connect(focusFind, &QShortcut::activated, this, [this] {
        m_findEdit->setFocus();
        m_findEdit->selectAll();
    });
    auto *next = new QShortcut(QKeySequence::FindNext, this);
    connect(next, &QShortcut::activated, this, [this] { find(m_findEdit->text()); });
    auto *previous = new QShortcut(QKeySequence::FindPrevious, this);
    connect(previous, &QShortcut::activated, this, [this] { find(m_findEdit->text(), true); });
    // Esc closes the window, as a dialog's Esc would.
    auto *closing = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closing, &QShortcut::activated, this, &QWidget::close);
}

QUrl UserGuideWindow::guideUrl()
{
    return QUrl(QStringLiteral("qrc:/guide/userguide.html"));
}

// Returns true and selects the next match when one is found. Empty text returns false at once and
// shows no message.
bool UserGuideWindow::find(const QString &text, bool backwards)
{
    m_findStatus->clear();
    if (text.isEmpty())
        return false;
    // No flags means searching forward, case-insensitively.
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (m_browser->find(text, flags))
        return true;
    // Round the end: start again from the other side once.
    const QTextCursor keep = m_browser->textCursor();
    QTextCursor wrap(m_browser->document());
    // A backward search wraps to the end of the document, a forward one to its start.
    wrap.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
    m_browser->setTextCursor(wrap);
    if (m_browser->find(text, flags))
        return true;
    m_browser->setTextCursor(keep);
    m_findStatus->setText(QStringLiteral("Not found"));
    return false;
}

} // namespace seatwatch
