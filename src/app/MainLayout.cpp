/*
 * Builds the main window's widgets from a table of design places in twips, with their colours and
 * fonts, and returns the pointers in MainControls for the window to wire up. Every control sits in
 * one tab strip frame inside a private ClientArea. Once the controls are placed, ClientArea
 * records the design geometry of the chart, the no-data label, the banner and the header. On each
 * resize it moves or stretches only those, measured from that record. showTitleWarning can switch
 * the title strip between its two palettes at any time after the build.
 */
#include "app/MainLayout.h"

#include "ui/FormLook.h"
#include "app/Artwork.h"
#include "app/ChartPicture.h"
#include "chart/LicChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace seatwatch {

namespace {

// Converts the twip rectangle to pixels through formlook and names the widget. It returns the
// widget with its own type so the caller can keep configuring it in one expression; the parent
// comes from the caller's constructor argument.
template <typename W> W *place(W *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(formlook::twipsRect(left, top, width, height));
    return widget;
}

// Sets both the label role (WindowText) and the edit role (Text), so one call serves labels and
// text boxes. An invalid background, the default, leaves the background to the style and does not
// turn on auto fill.
void setColours(QWidget *w, const QColor &text, const QColor &background = QColor())
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    if (background.isValid()) {
        pal.setColor(QPalette::Window, background);
        pal.setColor(QPalette::Base, background);
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, int l, int t, int w, int h)
{
    return place(new QGroupBox(caption, parent), name, l, t, w, h);
}

// The client area: it opens at the design's size and cannot be smaller; what the window grows
// by goes to the chart (and its legend) and to the no-data label in its place, while the
// controls above keep theirs.
class ClientArea : public QWidget {
public:
    // The design size is both the floor and the preferred size, so the window opens exactly at it
    // and stops shrinking there.
    explicit ClientArea(QWidget *parent) : QWidget(parent) { setMinimumSize(kDesignSize); }
    QSize sizeHint() const override { return kDesignSize; }

    // The widgets that take the extra room, at their design geometry.
    void setGrowing(QWidget *strip, QWidget *chart, QWidget *noData)
    {
        // The no-data label is a caption at the top of the chart's place: it only widens.
        m_growing = {{strip, strip->geometry(), true}, {chart, chart->geometry(), true}, {noData, noData->geometry(), false}};
    }
    // The banner spans the window however wide it is (drawn afresh for its width, never
    // stretched), and the header stays in the top right corner.
    void setBanner(QLabel *banner, QWidget *header)
    {
        m_banner = banner;
        m_bannerDesign = banner->geometry();
        m_header = header;
        m_headerDesign = header->geometry();
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        // The extra room is clamped at zero, so no widget shrinks below its recorded design
        // geometry. Example: a client of 1013 x 548 gives extra 200 x 100; the strip and chart
        // grow 200 wider and 100 taller, and the no-data label only 200 wider.
        const QSize extra = (size() - kDesignSize).expandedTo(QSize(0, 0));
        for (const Growing &g : m_growing)
            g.widget->setGeometry(g.design.adjusted(0, 0, extra.width(), g.taller ? extra.height() : 0));
        if (m_banner) {
            // The banner runs from its design left to the client's right edge but is never
            // narrower than its design width. It therefore stays at its first 1183 px until the
            // client itself is wider than that.
            const int span = std::max(m_bannerDesign.width(), width() - m_bannerDesign.left());
            // The pixmap is redrawn only when the span changes, so a resize that adds only height
            // costs no new artwork.
            if (m_banner->width() != span) {
                m_banner->setGeometry(QRect(m_bannerDesign.topLeft(), QSize(span, m_bannerDesign.height())));
                m_banner->setPixmap(Artwork::banner(QSize(span, m_bannerDesign.height())));
            }
            // setBanner sets the header together with the banner, so the m_banner test covers
            // both. The header moves right by exactly the added width and keeps its size.
            m_header->move(m_headerDesign.topLeft() + QPoint(extra.width(), 0));
        }
        QWidget::resizeEvent(e);
    }

private:
    static constexpr QSize kDesignSize{813, 448};
    struct Growing {
        QWidget *widget;
        QRect design;
        bool taller; // grows in height as well as in width
    };
    // This list is filled once by setGrowing and is empty until then, so a resize before that call
    // moves nothing.
    QList<Growing> m_growing;
    QLabel *m_banner = nullptr;
    QRect m_bannerDesign;
    QWidget *m_header = nullptr;
    QRect m_headerDesign;
};

} // namespace

// The tool tip carries the reason only while warning; the plain look clears it so an old reason
// does not linger.
void showTitleWarning(QLabel *title, bool warning, const QString &why)
{
    // Black on amber keeps the text far above the contrast white on grey has.
    if (warning)
        setColours(title, QColor(0x00, 0x00, 0x00), QColor(0xFF, 0xC0, 0x00));
    else
        setColours(title, QColor(0xFF, 0xFF, 0xFF), QColor(0x80, 0x80, 0x80));
    title->setToolTip(warning ? why : QString());
}

MainControls buildMainControls(QMainWindow *window)
{
    MainControls c;
    auto *client = new ClientArea(window);
    client->setObjectName(QStringLiteral("client"));
    window->setCentralWidget(client);
    window->setFont(formlook::sansSerifFont(8.25, false));

    // The two timers differ in owner (window versus strip); neither is given an interval or
    // started here.
    c.licDataTimer = new QTimer(window);
    c.licDataTimer->setObjectName(QStringLiteral("licDataTimer"));

    QWidget *strip = c.frameMainTabStrip = place(new QFrame(client), "frameMainTabStrip", 0, 0, 12252, 6732);
    c.workingTimer = new QTimer(strip);
    c.workingTimer->setObjectName(QStringLiteral("workingTimer"));

    // The design rectangle is 17745 x 255 twips, which is 1183 x 17 px at 15 twips a pixel. The
    // first pixmap is drawn at that size so it fits before any resize.
    c.Image2 = place(new QLabel(strip), "Image2", 0, 0, 17745, 255);
    c.Image2->setPixmap(Artwork::banner(QSize(1183, 17)));
    c.headerLbl = place(new QLabel(QStringLiteral("Seatwatch"), strip), "headerLbl", 9600, 0, 2412, 372);
    c.headerLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    c.headerLbl->setFont(formlook::arialFont(12, true));
    c.headerLbl->setAttribute(Qt::WA_TranslucentBackground);
    setColours(c.headerLbl, QColor(0xFF, 0xFF, 0x00));

    c.licFrm0 = frame(strip, "licFrm_0", QString(), 120, 360, 4212, 1452);
    c.cbTurnOnLicense = place(new QCheckBox(QStringLiteral("Turn Auto License Montoring On"), c.licFrm0),
                              "cbTurnOnLicense", 120, 480, 2892, 252);
    c.lblQueryPeriod = place(new QLabel(QStringLiteral("Query Every                         Minutes"), c.licFrm0),
                             "lblQueryPeriod", 360, 960, 3015, 255);
    // The combo sits at 1440 twips, inside the label's run of blanks, so the label's two words
    // read around it; the raise below keeps it on top.
    c.cmQueryMin = place(new QComboBox(c.licFrm0), "cmQueryMin", 1440, 960, 855, 315);
    c.timeLeftLbl = place(new QLabel(QStringLiteral("Time Left:"), c.licFrm0), "timeLeftLbl", 3000, 720, 1092, 492);
    c.timeLeftLbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.timeLeftLbl->hide();
    c.butLicStatus = place(new QLabel(c.licFrm0), "butLicStatus", 3120, 240, 480, 480);
    c.butLicStatus->setPixmap(QPixmap::fromImage(Artwork::statusLight(false, 32)));
    c.butLicStatus->hide();

    c.licFrm1 = frame(strip, "licFrm_1", QStringLiteral("Historical Data"), 4440, 360, 3252, 1452);
    c.swHistoricalCombo = place(new QComboBox(c.licFrm1), "swHistoricalCombo", 240, 480, 1815, 288);
    c.butViewHD = place(new QPushButton(QStringLiteral("View"), c.licFrm1), "butViewHD", 2160, 480, 735, 255);

    c.txtDetail = place(new QPlainTextEdit(strip), "txtDetail", 7800, 480, 4332, 1332);
    c.txtDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c.txtDetail->setTabChangesFocus(true); // Tab leaves the box like every other control
    // The hint is stored as the dynamic property "tag" so it can be read back by name; only the
    // property is set here, not the text.
    c.txtDetail->setProperty("tag", QLatin1String(detailHint()));
    setColours(c.txtDetail, QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0xFF, 0xFF));

    c.swTitleLbl = place(new QLabel(strip), "swTitleLbl", 0, 1920, 4692, 252);
    styleTitleStrip(c.swTitleLbl); // shared with the chart's exported picture
    showTitleWarning(c.swTitleLbl, false, QString());
    c.lblDebug = place(new QLabel(QStringLiteral("Debug Mode"), strip), "lblDebug", 5520, 1920, 1092, 252);
    setColours(c.lblDebug, QColor(0x80, 0x80, 0x80));
    c.lblDebug->hide();
    c.butGetData = place(new QPushButton(QStringLiteral("Get Data Now"), strip), "butGetData", 7440, 1920, 1452, 255);
    c.swResetBut = place(new QPushButton(QStringLiteral("Reset Graph"), strip), "swResetBut", 9120, 1920, 1212, 255);
    c.cbShowLegend = place(new QCheckBox(QStringLiteral("Show Legend"), strip), "cbShowLegend", 10560, 1920, 1452, 252);
    c.cbShowLegend->setChecked(true);

    // This label starts 120 twips below the chart's top and lies over the chart's place. It stays
    // visible while the chart is hidden; both are handed to ClientArea so either fills a grown
    // window.
    c.loadDataLabel = place(new QLabel(QStringLiteral("Turn Auto License Monitoring or Get Data Now.  No Data."), strip),
                            "loadDataLabel", 120, 2280, 11892, 1812);
    c.loadDataLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    c.loadDataLabel->setFont(formlook::sansSerifFont(13.5, false));
    c.loadDataLabel->setFrameShape(QFrame::Box);
    setColours(c.loadDataLabel, QColor(0x00, 0x00, 0xFF), window->palette().color(QPalette::Base));
    c.MSChart1 = place(new LicChart(strip), "MSChart1", 0, 2160, 12252, 4572);
    c.MSChart1->hide();
    // This is called only after every growing widget is placed, so the geometry it records is the
    // design one.
    client->setGrowing(strip, c.MSChart1, c.loadDataLabel);
    client->setBanner(c.Image2, c.headerLbl);

    // The banner lies under the header text; the combo box over the label's blanks.
    c.Image2->lower();
    c.headerLbl->raise();
    c.cmQueryMin->raise();

    QMenu *file = window->menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File"));
    // The exports stay disabled until there is a chart to export.
    c.ExportChart = file->addAction(QStringLiteral("Export Chart as PNG..."));
    c.ExportChart->setObjectName(QStringLiteral("ExportChart"));
    c.ExportChart->setEnabled(false);
    c.ExportSamples = file->addAction(QStringLiteral("Export Samples as CSV..."));
    c.ExportSamples->setObjectName(QStringLiteral("ExportSamples"));
    c.ExportSamples->setEnabled(false);
    file->setSeparatorsCollapsible(false); // the line above Exit is part of the design
    file->addSeparator()->setObjectName(QStringLiteral("sep1"));
    c.Exit = file->addAction(QStringLiteral("Exit"));
    c.Exit->setObjectName(QStringLiteral("Exit"));
    QMenu *view = window->menuBar()->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("view"));
    c.usageExplorer = view->addAction(QStringLiteral("Usage Explorer..."));
    c.usageExplorer->setObjectName(QStringLiteral("usageExplorer"));
    c.usageExplorer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QMenu *help = window->menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("help"));
    c.GettingHelp = help->addAction(QStringLiteral("Getting Help from Zentrova"));
    c.GettingHelp->setObjectName(QStringLiteral("GettingHelp"));
    help->addSeparator()->setObjectName(QStringLiteral("sep7"));
    c.content = help->addAction(QStringLiteral("Content"));
    c.content->setObjectName(QStringLiteral("content"));
    c.content->setShortcut(QKeySequence::HelpContents); // F1
    help->addSeparator()->setObjectName(QStringLiteral("sep2"));
    c.about = help->addAction(QStringLiteral("About"));
    c.about->setObjectName(QStringLiteral("about"));

    // The chained calls fix the Tab order: check box, minutes, history combo, View, chart, Get
    // Data Now, Reset Graph, legend, detail box.
    QWidget::setTabOrder(c.cbTurnOnLicense, c.cmQueryMin);
    QWidget::setTabOrder(c.cmQueryMin, c.swHistoricalCombo);
    QWidget::setTabOrder(c.swHistoricalCombo, c.butViewHD);
    QWidget::setTabOrder(c.butViewHD, c.MSChart1);
    QWidget::setTabOrder(c.MSChart1, c.butGetData);
    QWidget::setTabOrder(c.butGetData, c.swResetBut);
    QWidget::setTabOrder(c.swResetBut, c.cbShowLegend);
    QWidget::setTabOrder(c.cbShowLegend, c.txtDetail);
    return c;
}

} // namespace seatwatch
