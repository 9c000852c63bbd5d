/*
 * Sets the application's look in one call: the Fusion style, a dark palette with one blue accent,
 * the first installed font from a fixed list, and a style sheet for tool tips, horizontal sliders
 * and the three round playback buttons.
 */
#include "AppStyle.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QStyleFactory>

void ApplyAppStyle(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QPalette p;
    const QColor window(0x2b, 0x2d, 0x33), base(0x1e, 0x20, 0x24), text(0xe6, 0xe6, 0xe6);
    const QColor accent(0x3d, 0x8e, 0xd6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    // Alternate rows use the window colour, so they stand slightly lighter than the base colour.
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    // Only the disabled group is overridden, so greyed-out text stays distinct from the light text
    // used in every other state.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    app.setPalette(p);

    const QStringList families = QFontDatabase::families();
    // The first family in this list that is installed wins, at 9 points; with none installed the
    // application font stays as it was.
    for (const char* name : {"SimSun", "Noto Sans CJK SC", "Noto Sans CJK", "Noto Serif CJK SC"}) {
        if (families.contains(QLatin1String(name))) {
            QFont f{QString::fromLatin1(name)};
            f.setPointSize(9);
            app.setFont(f);
            break;
        }
    }
    // The 20px radius is half the 40x40 fixed size that roundButton gives Btn_Play, Btn_Lowplay
    // and Btn_Fastplay, which makes them circles; the selectors match those object names, so
    // renaming a button drops its style.
    app.setStyleSheet(QStringLiteral(
        "QToolTip { border: 1px solid #3d8ed6; }"
        "QSlider::groove:horizontal { height: 4px; background: #15171a; border-radius: 2px; }"
        "QSlider::handle:horizontal { width: 12px; margin: -5px 0; border-radius: 6px; background: #3d8ed6; }"
        "QPushButton#Btn_Play, QPushButton#Btn_Lowplay, QPushButton#Btn_Fastplay {"
        "  border-radius: 20px; border: 1px solid #4a4d55; background: #34373e; font-size: 14px; }"
        "QPushButton#Btn_Play:pressed, QPushButton#Btn_Lowplay:pressed, QPushButton#Btn_Fastplay:pressed {"
        "  background: #3d8ed6; }"));
}
