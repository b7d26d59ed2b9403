#pragma once
// Report formulas, set by index as whole texts "Name = expression". The expression language is
// the small one the forms use: integers, texts in single or double quotes (a quote doubled inside
// its own kind of quotes stands for itself) and "+" between them. "+" adds when both sides are
// integers and joins texts otherwise ("!/E" + '"' gives the four characters !/E").

#include <QString>

namespace report {

struct Formula {
    QString name;   // empty for an empty formula text
    QString value;  // the expression's value as text
};

// Parses and evaluates one formula text. An empty (or blank) text is an empty formula and is
// valid. False with a Spanish description in `error` when the text is not "Name = expression".
bool evaluateFormula(const QString& text, Formula& out, QString* error = nullptr);

}  // namespace report
