#pragma once
// Failed checks show Qt texts as texts. Every test file of this program that compares Qt texts
// includes this header, so that all of them print QString the same way.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
