// Every text the window draws reads against what it is drawn on (4.5:1 or more) in the
// light palette and in a dark one: the window is drawn in each, tab by tab, and the
// colours in each text's place are measured.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionButton>
#include <QTabBar>

#include "panel/contrast.h"
#include "panel/drift_plot.h"
#include "tests/dark_palette.h"
#include "tests/window/panel_fixture.h"

using Contrast = PanelTest;

namespace {


// The contrast of the text drawn in rect: its most common colour is the background; the
// colour that differs most from it is the text's (a glyph's core is drawn in its colour
// whole). 0 where only one colour is drawn.
double drawn_contrast(const QImage& image, const QRect& rect) {
    const QRect r = rect.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
    if (counts.size() < 2) return 0;
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) most = it.value(), background = it.key();
    double best = 1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        best = std::max(best, contrast::ratio(QColor(it.key()), QColor(background)));
    return best;
}

// Where the texts of the window are drawn now, each with what it says, in the window's
// coordinates: the visible, enabled labels, buttons, group titles, tabs, menus and the
// drift plot's own texts.
QList<QPair<QString, QRect>> text_places(zelv& z) {
    QList<QPair<QString, QRect>> places;
    auto add = [&](const QWidget* w, const QString& text, const QRect& local) {
        if (!text.trimmed().isEmpty())
            places.append({w->objectName() + " '" + text + "'", QRect(w->mapTo(&z, local.topLeft()), local.size())});
    };
    auto shown = [&](const QWidget* w) { return w->isVisible() && w->isEnabled() && !w->visibleRegion().isEmpty(); };
    for (QLabel* label : z.findChildren<QLabel*>())
        if (shown(label)) add(label, label->text(), label->contentsRect());
    for (QAbstractButton* button : z.findChildren<QAbstractButton*>()) {
        if (!shown(button) || qobject_cast<QTabBar*>(button->parentWidget())) continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QStyle::SubElement contents = qobject_cast<QRadioButton*>(button)  ? QStyle::SE_RadioButtonContents
                                            : qobject_cast<QCheckBox*>(button)   ? QStyle::SE_CheckBoxContents
                                            : qobject_cast<QPushButton*>(button) ? QStyle::SE_PushButtonContents
                                                                                  : QStyle::SE_PushButtonContents;
        add(button, button->text(), button->style()->subElementRect(contents, &option, button));
    }
    for (QGroupBox* group : z.findChildren<QGroupBox*>()) {
        if (!shown(group)) continue;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        add(group, group->title(),
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group));
    }
    QTabBar* tabs = zelvar_test::main_of(z).tab_view()->tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabEnabled(i)) add(tabs, tabs->tabText(i), tabs->tabRect(i));
    for (QAction* menu : z.menuBar()->actions()) add(z.menuBar(), menu->text(), z.menuBar()->actionGeometry(menu));
    DriftPlot* plot = zelvar_test::timecode_of(z).plot("drift_plot");
    if (shown(plot))
        for (QGraphicsItem* item : plot->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                add(plot, text->toPlainText(), plot->mapFromScene(text->sceneBoundingRect()).boundingRect());
    return places;
}

}  // namespace

TEST_F(Contrast, EveryTextReadsInTheLightPaletteAndADarkOne) {
    const QPalette original = QApplication::palette();
    connect_unit();
    identify();
    timers->advance(1.0);
    receive(status_report({{6, 2}, {14, 3}}));  // PAL; audio on word clock 1:1
    receive(hex("F0 2C 5A 56 61 04 F7"));  // video: lost lock (red)
    receive(hex("F0 2C 5A 56 61 05 F7"));  // audio: locked (green)
    // The plot with a line, a jam and a point beyond its axis: all three in its legend.
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    for (int s = 0; s < 120; ++s) {
        timecode::DriftEntry e;
        e.time_ms = now - (120 - s) * 1000;
        e.error_ms = s == 60 ? 900 : 1.5;
        zelvar_test::timecode_of(*z).plot("drift_plot")->add(e);
    }
    timecode::DriftEntry jam;
    jam.kind = timecode::DriftEntry::kJam;
    jam.time_ms = now - 30000;
    zelvar_test::timecode_of(*z).plot("drift_plot")->add(jam);
    z->resize(1150, 740);
    z->show();

    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"light", QApplication::style()->standardPalette()}, {"dark", zelvar_test::dark_palette()}};
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        QApplication::setPalette(p.palette);
        QApplication::processEvents();
        ASSERT_EQ(zelvar_test::main_of(*z).label("video_lock_text")->text(), "Video: lost lock to External PAL");
        ASSERT_EQ(zelvar_test::main_of(*z).label("audio_lock_text")->text(), "Audio: locked to word clock");
        int measured = 0;
        for (int tab = 0; tab < zelvar_test::main_of(*z).tab_view()->count(); ++tab) {
            if (!zelvar_test::main_of(*z).tab_view()->isTabEnabled(tab)) continue;
            z->select_tab(tab);
            QApplication::processEvents();
            // Drawn as on the screen: on the window's background, which the window system
            // gives a top-level window.
            QImage image(z->size(), QImage::Format_RGB32);
            image.fill(z->palette().color(QPalette::Window));
            z->render(&image);
            for (const auto& [what, rect] : text_places(*z)) {
                const double ratio = drawn_contrast(image, rect);
                if (ratio == 0) continue;  // nothing drawn there (a text scrolled out of view)
                ++measured;
                EXPECT_GE(ratio, contrast::kText) << "tab " << tab << ": " << what.toStdString();
            }
        }
        EXPECT_GT(measured, 100);
    }
    QApplication::setPalette(original);
    QApplication::processEvents();
}
