#pragma once

#include <string>
#include <vector>

class QApplication;

// The one application object of these tests (made by their main).
QApplication &application();

std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &bytes);
