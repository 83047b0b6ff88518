#pragma once

class QApplication;

// The one application object of the tests that need widgets, made on first use so that
// listing the tests needs no display.
QApplication &application();
