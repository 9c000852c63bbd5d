#pragma once

class QApplication;

// The program's look: Fusion with a dark palette, a small style sheet, and a
// Chinese font (SimSun when installed, else a Noto CJK font).
void ApplyAppStyle(QApplication& app);
